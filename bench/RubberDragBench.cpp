// A whole rubber-band drag through the drawing window: a press, 500 moves and
// the release reach StartDraw, MoveDraw and EndDraw, each under the handler
// guard as the output window's handlers call them, with the window surface's
// flushes painted after each move as the event loop would.
//
// RubberDragMoves: the moves' drawing (both figures of each step and the flush
// requests at the handler's end) against plain loops that invert the same pixels.
// RubberDragScale: the whole drag with its paints on a 3840x2160 window against
// the same drag on the 465x377 one: the cost of a move must not follow the
// window's size.
//
// Runs on Qt's offscreen platform unless the caller chose another.

#include "PixelChecks.h"
#include "ReferenceLoops.h"
#include "TBenchSurface.h"
#include "TPairClock.h"
#include "TSurfaceForm.h"

#include <TColors.h>
#include <TForm.h>
#include <TGuard.h>
#include <ufrmDraw.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr TColor PenColor = 0x336699;
constexpr QSize Small(465, 377);
constexpr QSize Large(3840, 2160);
constexpr int Moves = 500;
constexpr QPoint PressPoint(40, 30);

// The pointer of move i: a Lissajous loop inside the small window, the same
// on every window size, keeping the rectangle wider and taller than two
// widths of the widest pen.
QPoint Pointer(int i)
{
    const double t = 2 * M_PI * i / Moves;
    return {int(std::lround(270 + 160 * std::sin(3 * t))),
            int(std::lround(220 + 120 * std::sin(2 * t)))};
}

// The drawing window on the Line or Rectangle page with RubberBand ticked,
// drawing on a shown window surface of one size with a NotXor-ready pen.
class TDragRig
{
public:
    TDragRig(QSize size, int page, int width)
        : FSurface(TForm::Create<TSurfaceForm>(nullptr))
        , FDraw(TForm::Create<TfrmDraw>(nullptr, *FSurface)) // Show Image stays unticked
    {
        FSurface->resize(size);
        FSurface->Show();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        // White as the output window starts, not the window colour.
        TCanvas& canvas = FSurface->Canvas();
        canvas.FillRect({0, 0, size.width(), size.height()});
        canvas.Pen().SetColor(PenColor);
        canvas.Pen().SetWidth(width);
        FDraw->SetCanvas(canvas);
        FDraw->SetClipRect({0, 0, size.width(), size.height()});
        FDraw->PageControl1->setCurrentIndex(page);
        FDraw->chkRubber->setChecked(true);
    }
    ~TDragRig()
    {
        FDraw->Free();
        FSurface->Free();
    }
    TDragRig(const TDragRig&) = delete;
    TDragRig& operator=(const TDragRig&) = delete;

    void Press()
    {
        RunGuarded([&] { FDraw->StartDraw(FSurface, mbLeft, {}, PressPoint.x(), PressPoint.y()); });
    }
    void Move(int i)
    {
        const QPoint at = Pointer(i);
        RunGuarded([&] { FDraw->MoveDraw(FSurface, {}, at.x(), at.y()); });
    }
    void Release()
    {
        const QPoint at = Pointer(Moves - 1);
        RunGuarded([&] { FDraw->EndDraw(FSurface, mbLeft, {}, at.x(), at.y()); });
    }
    // The whole drag, each step's paint done before the next step.
    void Drag()
    {
        Press();
        QCoreApplication::sendPostedEvents();
        for (int i = 0; i < Moves; ++i) {
            Move(i);
            QCoreApplication::sendPostedEvents();
        }
        Release();
        QCoreApplication::sendPostedEvents();
    }
    const QImage& Pixels() const { return FSurface->SurfaceImage(); }

private:
    TSurfaceForm* FSurface;
    TfrmDraw* FDraw;
};

// Plain loops inverting, per move, the previous feedback figure and the new one.
class TReferenceDrag
{
public:
    TReferenceDrag(QSize size, int page, int width)
        : FSurface(size, 0xffffffff)
        , FLine(page == TfrmDraw::LinePage)
        , FWidth(width)
    {
        for (int i = -1; i < Moves; ++i) {
            const QPoint to = i < 0 ? PressPoint : Pointer(i);
            FRects.push_back(
                QRect(QPoint(std::min(PressPoint.x(), to.x()), std::min(PressPoint.y(), to.y())),
                      QPoint(std::max(PressPoint.x(), to.x()) - 1,
                             std::max(PressPoint.y(), to.y()) - 1)));
            FEnds.push_back(to);
            if (FLine && width > 1)
                FSpans.push_back(WideLineSpans(PressPoint, to, width, size));
        }
    }

    // Move i: figure i - 1 (the zero-size one before the first move) erased,
    // figure i drawn.
    void Move(int i)
    {
        Invert(std::size_t(i));
        Invert(std::size_t(i + 1));
    }
    const QImage& Pixels() const { return FSurface.Image; }

private:
    void Invert(std::size_t figure)
    {
        if (!FLine) {
            // A zero-size rectangle covers no pixel.
            if (!FRects[figure].isEmpty())
                InvertOutline(FSurface, FRects[figure], FWidth, FPen);
        } else if (FWidth > 1) {
            InvertSpans(FSurface, FSpans[figure], FPen);
        } else {
            InvertBresenham(FSurface, PressPoint, FEnds[figure], FPen);
        }
    }

    TBenchSurface FSurface;
    bool FLine;
    int FWidth;
    quint32 FPen = ToQColor(PenColor).rgb();
    std::vector<QRect> FRects;
    std::vector<QPoint> FEnds;
    std::vector<std::vector<TRowSpan>> FSpans;
};

// Before timing: after the same moves, the canvas and the reference have
// changed the same pixels of a white surface.
bool ReferenceMatches(benchmark::State& state, QSize size, int page, int width)
{
    TDragRig rig(size, page, width);
    TReferenceDrag reference(size, page, width);
    const QImage white = reference.Pixels().copy();
    rig.Press();
    for (int i = 0; i < Moves; ++i) {
        rig.Move(i);
        reference.Move(i);
        QCoreApplication::sendPostedEvents();
    }
    return SameChange(state, white, rig.Pixels(), reference.Pixels());
}

// Time per move of the drag's moves, the paints in between untimed.
void RubberDragMoves(benchmark::State& state)
{
    const int page = int(state.range(0));
    const QSize size = state.range(1) ? Large : Small;
    const int width = int(state.range(2));
    if (!ReferenceMatches(state, size, page, width))
        return;
    TDragRig rig(size, page, width);
    TReferenceDrag reference(size, page, width);
    TPairClock clock;
    for (auto _ : state) {
        double seconds = 0;
        rig.Press();
        for (int i = 0; i < Moves; ++i) {
            seconds += clock.Time([&] { rig.Move(i); }, [&] { reference.Move(i); });
            QCoreApplication::sendPostedEvents();
        }
        rig.Release();
        QCoreApplication::sendPostedEvents();
        state.SetIterationTime(seconds / Moves);
    }
    clock.Report(state, 3, Moves);
}

// Time per move of the whole drag with its paints, 4K against the small window.
void RubberDragScale(benchmark::State& state)
{
    const int page = int(state.range(0));
    const int width = int(state.range(1));
    TDragRig big(Large, page, width);
    TDragRig little(Small, page, width);
    TPairClock clock;
    for (auto _ : state)
        state.SetIterationTime(clock.Time([&] { big.Drag(); }, [&] { little.Drag(); }) / Moves);
    clock.Report(state, 2, Moves);
}

} // namespace

// An iteration is a whole drag, timed per move: a fixed count of drags, as
// the minimum time would count moves and ask for hundreds of thousands.
BENCHMARK(RubberDragMoves)
    ->ArgNames({"page", "4k", "width"})
    ->ArgsProduct({{TfrmDraw::LinePage, TfrmDraw::RectanglePage}, {0, 1}, {1, 20}})
    ->Iterations(40)
    ->Apply(SurfaceTiming);
BENCHMARK(RubberDragScale)
    ->ArgNames({"page", "width"})
    ->ArgsProduct({{TfrmDraw::LinePage, TfrmDraw::RectanglePage}, {1, 20}})
    ->Iterations(20)
    ->Apply(SurfaceTiming);
