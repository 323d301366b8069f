#include "TFontDialog.h"

#include <QFontDialog>

bool TFontDialog::Run()
{
    QFontDialog dialog(FFont.ToQFont(), Owner());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    FFont.AssignQFont(dialog.selectedFont());
    return true;
}
