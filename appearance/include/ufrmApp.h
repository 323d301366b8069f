#pragma once

#include "ui_frmApp.h"

#include <TBitmap.h>
#include <TColorDialog.h>
#include <TFontDialog.h>
#include <TForm.h>
#include <TOpenDialog.h>

#include <QtGlobal>
#include <memory>

// The appearance window: shows and edits the pen, brush and font of the
// current surface. It keeps no attributes of its own; every control writes
// straight into the surface.
class TfrmApp : public TForm, public Ui::frmApp
{
    Q_OBJECT

public:
    explicit TfrmApp(TForm* owner);

    // One colour dialog serves the three colour buttons.
    TColorDialog ColorDialog1;
    TOpenDialog OpenDialog1;
    TFontDialog FontDialog1;

    // Called by the output window with each newly chosen surface, the first
    // time in its FormCreate, before the event loop runs: no handler of this
    // window can run without one. Until then CurrentCanvas is null.
    void SetCanvas(TCanvas& surface);
    TCanvas* CurrentCanvas() const { return FCanvas; }

private:
    void BindEvents();
    // The current surface, which every handler takes for granted.
    TCanvas& Surface() const
    {
        Q_ASSERT_X(FCanvas, "TfrmApp", "no surface handed over");
        return *FCanvas;
    }
    // Runs ColorDialog1 on the attribute's colour; a confirmed choice goes into
    // the attribute and its swatch.
    template <class Attribute>
    void EditColour(Attribute& attribute, QLineEdit* swatch);

    void FormCreate(QObject* Sender);
    void FormDestroy(QObject* Sender);
    void cmdColourClick(QObject* Sender);
    void SpinEdit1Changed(QObject* Sender, int NewValue);
    void ComboBox1Change(QObject* Sender);
    void ComboBox2Change(QObject* Sender);
    void cmdBrushColourClick(QObject* Sender);
    void ComboBox3Change(QObject* Sender);
    void Edit3Change(QObject* Sender);
    void cmdBrushBitmapClick(QObject* Sender);
    void cmdFontClick(QObject* Sender);
    void Button1Click(QObject* Sender);

    // Not owned: the output window or its image owns the surface.
    TCanvas* FCanvas = nullptr;
    // Only the source of brush patterns; a brush keeps its own copy.
    std::unique_ptr<TBitmap> FBitmap;
};
