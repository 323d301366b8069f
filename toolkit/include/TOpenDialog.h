#pragma once

#include "TCommonDialog.h"

#include <QString>

// Open-file dialog for one existing file, no filter.
class TOpenDialog : public TCommonDialog<TOpenDialog>
{
public:
    using TCommonDialog::TCommonDialog;

    QString Title() const { return FTitle; }
    void SetTitle(const QString& title) { FTitle = title; }
    // Preset: the dialog opens in its directory, when that exists, and proposes
    // its file part. Read back: the full path of the chosen file.
    QString FileName() const { return FFileName; }
    void SetFileName(const QString& fileName) { FFileName = fileName; }

private:
    friend class TCommonDialog<TOpenDialog>;
    bool Run();

    QString FTitle;
    QString FFileName;
};
