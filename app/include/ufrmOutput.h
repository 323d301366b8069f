#pragma once

#include "ui_frmOutput.h"

#include <TForm.h>

class TfrmApp;
class TfrmDraw;

// The output window, the main form: offers the window surface and Image1's
// surface, chooses the current one on a click, hands it to both tool windows
// and passes every mouse event on to the drawing window.
class TfrmOutput : public TForm, public Ui::frmOutput
{
    Q_OBJECT

public:
    explicit TfrmOutput(TForm* owner);

    TfrmDraw* DrawForm() const { return FDrawForm; }
    TfrmApp* AppForm() const { return FAppForm; }

private:
    struct TSurface
    {
        TCanvas* Canvas;
        TRect Rect;
    };

    void BindEvents();
    // The surface of the control that sent an event, with its rectangle now.
    TSurface SurfaceOf(QObject* Sender);

    void FormCreate(QObject* Sender);
    void FormDestroy(QObject* Sender);
    void FormClick(QObject* Sender);
    void FormMouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormMouseMove(QObject* Sender, TShiftState Shift, int X, int Y);
    void FormMouseUp(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormPaint(QObject* Sender);

    TfrmDraw* FDrawForm = nullptr;
    TfrmApp* FAppForm = nullptr;
};

extern TfrmOutput* frmOutput;
