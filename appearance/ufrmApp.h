#pragma once

#include "ui_frmApp.h"

#include <TColorDialog.h>
#include <TFontDialog.h>
#include <TForm.h>
#include <TOpenDialog.h>

// The appearance window: shows and edits the pen, brush and font of the
// current surface.
class TfrmApp : public TForm, public Ui::frmApp
{
    Q_OBJECT

public:
    explicit TfrmApp(TForm* owner);

    TColorDialog ColorDialog1;
    TOpenDialog OpenDialog1;
    TFontDialog FontDialog1;

    // Called by the output window with each newly chosen surface.
    void SetCanvas(TCanvas& surface);
    TCanvas* CurrentCanvas() const { return FCanvas; }

private:
    TCanvas* FCanvas = nullptr;
};
