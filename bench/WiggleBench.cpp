// The wiggle animation at interval 0: one step through the real event loop, in
// the program's own windows on an output window of 465x377 and of 3840x2160,
// the step's figures drawn, flushed and painted. Held against the bare cost of
// the step's figures (the flat and the bump, three thick NotXor lines) on a
// plain canvas of the same size. Only the touched area is flushed, so the step
// costs the same on both sizes and meets the same target.

#include "PairTiming.h"
#include "TRunningWiggle.h"

#include <QGuiApplication>

namespace {

// A step may cost the loop's round and the paint of its figures, a few times
// the bare figures; a flush of the whole surface would cost tens of times more
// on 465x377 and thousands on 3840x2160. On a real X server the server's own
// work dominates (bench_WindowFlush times that path): there the figures are
// only reported.
constexpr double Target = 10;

void DrawFigures(TCanvas& canvas, int x, int y)
{
    canvas.MoveTo(x, y);
    canvas.LineTo(x + 40, y);
    canvas.MoveTo(x, y);
    canvas.LineTo(x + 15, y - 10);
    canvas.LineTo(x + 30, y);
}

void WiggleStep(benchmark::State& state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    TRunningWiggle wiggle(QRect(QPoint(4, 134), size));
    const auto thickInvertingPen = [](TCanvas& canvas) {
        canvas.Pen().SetWidth(5);
        canvas.Pen().SetColor(clBlack);
        canvas.Pen().SetMode(pmNotXor);
    };
    // Along the middle row as the animation goes, wrapping at the right edge.
    int x = 0;
    const auto bare = [&x, size](TBenchSurface& surface) {
        DrawFigures(surface.Canvas, x, size.height() / 2);
        x = x + 10 > size.width() ? 0 : x + 10;
    };
    double stepSeconds = 0;
    const auto step = [&wiggle, &stepSeconds](TBenchSurface&) {
        stepSeconds += Timed([&wiggle] { wiggle.Step(); });
    };
    RunPaired(state, {.Size = size,
                      .Setup = thickInvertingPen,
                      .Subject = step,
                      .Reference = bare,
                      .Target = QGuiApplication::platformName() == u"offscreen" ? Target : 0});
    state.counters["steps/s"] = double(state.iterations()) / stepSeconds;
}

} // namespace

BENCHMARK(WiggleStep)
    ->ArgNames({"w", "h"})
    ->Args({465, 377})
    ->Args({3840, 2160})
    ->Apply(SurfaceTiming);
