#include "ufrmApp.h"

TfrmApp::TfrmApp(TForm* owner)
    : TForm(owner)
    , ColorDialog1(this)
    , OpenDialog1(this)
    , FontDialog1(this)
{
    setupUi(this);
    OpenDialog1.SetTitle(QStringLiteral("Open"));
    TFont& font = FontDialog1.Font();
    font.SetName(QStringLiteral("helvetica"));
    font.SetHeight(12);
    font.SetColor(clBlack);
    font.SetPitch(fpVariable);
}

void TfrmApp::SetCanvas(TCanvas& surface)
{
    FCanvas = &surface;
}
