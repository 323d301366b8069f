#pragma once

#include "ui_frmDraw.h"

#include <TBitmap.h>
#include <TForm.h>
#include <TOpenDialog.h>
#include <TTimer.h>

#include <array>
#include <cstdint>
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

    // The current surface, none until the output window hands one over.
    TCanvas* CurrentCanvas() const { return FCanvas; }
    const TRect& ClipRect() const { return FClipRect; }
    // The drag state, read by the window tests.
    bool MouseDown() const { return FMouseDown; }
    TPoint StartPoint() const { return FStartPoint; }
    TPoint LastPoint() const { return FLastPoint; }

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

    // The wiggle animation: each timer step toggles between the flat and the
    // bump figure at FWigglePos, moving on 10 pixels every second step.
    void cmdWiggleClick(QObject* Sender);
    void Timer1Timer(QObject* Sender);
    void spinIntervalChanged(QObject* Sender, int NewValue);
    // Each draws its figure at FWigglePos with a thick NotXor pen, so a second
    // call at the same place erases it; the pen is left at the figure's end.
    void DrawFlat();
    void DrawBump();

    QWidget& FImage;
    TCanvas* FCanvas = nullptr;
    TRect FClipRect;
    TPoint FStartPoint;
    TPoint FLastPoint;
    bool FMouseDown = false;
    std::unique_ptr<TBitmap> FBitmap;
    bool FWiggling = false;
    std::uint8_t FWigglePhase = 0;
    TPoint FWigglePos;
};
