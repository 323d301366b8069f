/*
 * Runs a modal colour dialog that starts at FColor and leaves it untouched on cancel.
 */
#include "TColorDialog.h"

#include <TColors.h>

#include <QColorDialog>

bool TColorDialog::Run()
{
    QColorDialog dialog(ToQColor(FColor), Owner());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    FColor = FromQColor(dialog.selectedColor());
    return true;
}
