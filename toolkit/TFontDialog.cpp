#include "TFontDialog.h"

#include <QFontDialog>

// Qt's own dialog everywhere, so that what it is shown and gives back is
// the same on every desktop.
bool TFontDialog::Run()
{
    QFontDialog dialog(Owner());
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setCurrentFont(FFont.ToDialogQFont());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    FFont.AssignDialogQFont(dialog.selectedFont());
    return true;
}
