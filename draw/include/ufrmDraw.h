#pragma once

#include "TWiggle.h"
#include "ui_frmDraw.h"

#include <TBitmap.h>
#include <TForm.h>
#include <TOpenDialog.h>
#include <TTimer.h>

#include <QtGlobal>
#include <array>
#include <memory>

// The drawing window: turns the presses, moves and releases that the output
// window passes on into figures of the active page's tool on the current
// surface, and reports the pen position after each release. Its owner hands it
// the image that "Show Image" shows and hides.
class TfrmDraw : public TForm, public Ui::frmDraw
{
    Q_OBJECT

public:
    // The pages of PageControl1 in layout order: the active page's index
    // chooses the tool (no active page: -1).
    enum TPage : int { PointPage, LinePage, RectanglePage, BitmapPage, TextPage, AnimatePage };
    static constexpr int PageCount = AnimatePage + 1;

    TfrmDraw(TForm* owner, QWidget& image);

    TOpenDialog OpenDialog1;
    TTimer Timer1;

    // Called by the output window.
    void SetCanvas(TCanvas& surface);
    void SetClipRect(const TRect& rect);
    void StartDraw(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void MoveDraw(QObject* Sender, TShiftState Shift, int X, int Y);
    void EndDraw(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

    // The current surface. The output window hands its own over in its
    // FormCreate, before the event loop runs, so no handler of this window
    // can run without one; until then this is null.
    TCanvas* CurrentCanvas() const { return FCanvas; }
    const TRect& ClipRect() const { return FClipRect; }
    // The drag and animation state, read by the window tests.
    bool MouseDown() const { return FMouseDown; }
    TPoint StartPoint() const { return FStartPoint; }
    TPoint LastPoint() const { return FLastPoint; }
    const TWiggle& Wiggle() const { return FWiggle; }

private:
    // One row per page, in page order: the feedback step on each move while a
    // button is held and the rubber band is ticked, and the commit at the
    // release. An empty entry does nothing.
    struct TTool
    {
        void (TfrmDraw::*Feedback)(int X, int Y, bool Redraw);
        void (TfrmDraw::*Commit)(int X, int Y);
    };
    static const std::array<TTool, PageCount> Tools;

    void BindEvents();
    const TTool* ActiveTool() const;
    // The current surface, which every handler but Clear takes for granted:
    // the output window hands one over before any event can arrive.
    TCanvas& Surface() const
    {
        Q_ASSERT_X(FCanvas, "TfrmDraw", "no surface handed over");
        return *FCanvas;
    }

    void FormCreate(QObject* Sender);
    void FormDestroy(QObject* Sender);
    void Button1Click(QObject* Sender);
    void chkImageClick(QObject* Sender);

    void DrawAt(int X, int Y);
    void DrawPoint(int X, int Y);
    void DrawLine(int X, int Y);
    void DrawRectangle(int X, int Y);
    void DrawBitmap(int X, int Y);
    void DrawText(int X, int Y);
    void cmdFileNameClick(QObject* Sender);

    // Rubber-band steps: remove the figure from FStartPoint to FLastPoint by
    // drawing it again in pmNotXor, draw the new one to (X, Y) when Redraw.
    void RubberLine(int X, int Y, bool Redraw);
    void RubberRect(int X, int Y, bool Redraw);

    // The wiggle animation on the current surface: the button and the timer
    // move it on, and the timer runs while it does.
    void cmdWiggleClick(QObject* Sender);
    void Timer1Timer(QObject* Sender);
    void spinIntervalChanged(QObject* Sender, int NewValue);
    void TakeWiggle(TWiggle::TInput input);

    QWidget& FImage;
    TCanvas* FCanvas = nullptr;
    TRect FClipRect;
    TPoint FStartPoint;
    TPoint FLastPoint;
    bool FMouseDown = false;
    std::unique_ptr<TBitmap> FBitmap;
    TWiggle FWiggle;
};
