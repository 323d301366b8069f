// NotXor LineTo across a 4K surface against a plain inversion of the same
// pixels: a Bresenham loop for width 1; for width 5 (reported, no target) the
// rows of the round-capped band, worked out before timing.

#include "PairTiming.h"
#include "ReferenceLoops.h"

namespace {

struct Line
{
    QPoint from;
    QPoint to;
};

constexpr TColor penColor = 0x336699;

void LineToNotXor(benchmark::State& state, Line line)
{
    const int width = int(state.range(0));
    const auto notXorPen = [width](TCanvas& canvas) {
        canvas.Pen().SetMode(pmNotXor);
        canvas.Pen().SetWidth(width);
        canvas.Pen().SetColor(penColor);
    };
    const auto stroke = [line](BenchSurface& surface) {
        surface.canvas.MoveTo(line.from.x(), line.from.y());
        surface.canvas.LineTo(line.to.x(), line.to.y());
    };
    const QSize size(3840, 2160);
    const std::vector<RowSpan> band = wideLineSpans(line.from, line.to, width, size);
    const auto reference = [line, width, &band](BenchSurface& surface) {
        if (width <= 1)
            invertBresenham(surface, line.from, line.to, pixelOf(penColor));
        else
            invertSpans(surface, band, pixelOf(penColor));
    };
    runPaired(state, {.size = size,
                      .setup = notXorPen,
                      .subject = stroke,
                      .reference = reference,
                      .target = width <= 1 ? 3.0 : 0.0,
                      .samePixels = true});
}

} // namespace

BENCHMARK_CAPTURE(LineToNotXor, diagonal, Line{{0, 0}, {3839, 2159}})
    ->ArgName("width")
    ->Arg(1)
    ->Arg(5)
    ->Apply(surfaceTiming);
BENCHMARK_CAPTURE(LineToNotXor, shallow, Line{{0, 900}, {3839, 1260}})
    ->ArgName("width")
    ->Arg(1)
    ->Arg(5)
    ->Apply(surfaceTiming);
