/*
 * Lets the user pick one existing file, starting from the current file name, and changes that name
 * only when a choice is accepted.
 */
#include "TOpenDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

bool TOpenDialog::Run()
{
    QFileDialog dialog(Owner(), FTitle);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!FFileName.isEmpty()) {
        const QFileInfo preset(FFileName);
        // The name is preset even when its folder is gone.
        if (preset.dir().exists())
            dialog.setDirectory(preset.dir());
        dialog.selectFile(preset.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FFileName = dialog.selectedFiles().constFirst();
    return true;
}
