/*
 * Routes the events of two drawing surfaces, the form's own canvas and that of Image1, to the
 * drawing window and the appearance window. Both surfaces share one set of mouse handlers, which
 * tell them apart by Sender. FormCreate makes the tool windows and selects the first surface; the
 * other handlers use FDrawForm unchecked, so none of them may run before it.
 */
#include "ufrmOutput.h"

#include "ufrmApp.h"
#include "ufrmDraw.h"

TfrmOutput* frmOutput = nullptr;

TfrmOutput::TfrmOutput(TForm* owner)
    : TForm(owner)
{
    setupUi(this);
    BindEvents();
}

void TfrmOutput::BindEvents()
{
    OnCreate = Handler(&TfrmOutput::FormCreate);
    OnDestroy = Handler(&TfrmOutput::FormDestroy);
    OnPaint = Handler(&TfrmOutput::FormPaint);
    OnClick = Image1->OnClick = Handler(&TfrmOutput::FormClick);
    OnMouseDown = Image1->OnMouseDown = Handler(&TfrmOutput::FormMouseDown);
    OnMouseMove = Image1->OnMouseMove = Handler(&TfrmOutput::FormMouseMove);
    OnMouseUp = Image1->OnMouseUp = Handler(&TfrmOutput::FormMouseUp);
}

TfrmOutput::TSurface TfrmOutput::SurfaceOf(QObject* Sender)
{
    if (Sender == Image1)
        return {&Image1->Canvas(), {0, 0, Image1->ClientWidth(), Image1->ClientHeight()}};
    return {&Canvas(), {0, 0, ClientWidth(), ClientHeight()}};
}

void TfrmOutput::FormCreate(QObject* /*Sender*/)
{
    FDrawForm = TForm::Create<TfrmDraw>(this, *Image1);
    FDrawForm->Show();
    FAppForm = TForm::Create<TfrmApp>(this);
    FAppForm->Show();
    // The form is not Image1, so SurfaceOf falls through to the form's own canvas and that becomes
    // the first surface.
    FormClick(this);
}

void TfrmOutput::FormDestroy(QObject* /*Sender*/)
{
    FDrawForm->Close();
    FAppForm->Close();
}

void TfrmOutput::FormClick(QObject* Sender)
{
    const TSurface surface = SurfaceOf(Sender);
    // Without this return, a click on the current surface would reach TfrmApp::SetCanvas, which
    // empties Edit3 and so takes the bitmap off the brush.
    if (surface.Canvas == FDrawForm->CurrentCanvas())
        return;
    FDrawForm->SetCanvas(*surface.Canvas);
    FDrawForm->SetClipRect(surface.Rect);
    FAppForm->SetCanvas(*surface.Canvas);
    FDrawForm->StatusBar1->SetPanelText(0, Sender == Image1 ? QStringLiteral("Drawing on Image")
                                                            : QStringLiteral("Drawing on Form"));
}

void TfrmOutput::FormMouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                               int Y)
{
    FDrawForm->StartDraw(Sender, Button, Shift, X, Y);
}

void TfrmOutput::FormMouseMove(QObject* Sender, TShiftState Shift, int X, int Y)
{
    // Coordinates are shown only for the current surface, but the move is passed on from either
    // one.
    if (SurfaceOf(Sender).Canvas == FDrawForm->CurrentCanvas())
        FDrawForm->StatusBar1->SetPanelText(1, QStringLiteral("X: %1, Y: %2").arg(X).arg(Y));
    FDrawForm->MoveDraw(Sender, Shift, X, Y);
}

void TfrmOutput::FormMouseUp(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    FDrawForm->EndDraw(Sender, Button, Shift, X, Y);
}

void TfrmOutput::FormPaint(QObject* /*Sender*/)
{
    FDrawForm->BringToFront();
    FAppForm->BringToFront();
}
