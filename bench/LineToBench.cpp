// NotXor LineTo across a 4K surface against a plain inversion of the same
// pixels: a Bresenham loop for width 1; for width 5 (reported, no target) the
// rows of the round-capped band, worked out before timing.

#include "PairTiming.h"
#include "ReferenceLoops.h"

#include <TColors.h>

namespace {

struct TLine
{
    QPoint From;
    QPoint To;
};

constexpr TColor PenColor = 0x336699;

void LineToNotXor(benchmark::State& state, TLine line)
{
    const int width = int(state.range(0));
    const auto notXorPen = [width](TCanvas& canvas) {
        canvas.Pen().SetMode(pmNotXor);
        canvas.Pen().SetWidth(width);
        canvas.Pen().SetColor(PenColor);
    };
    const auto stroke = [line](TBenchSurface& surface) {
        surface.Canvas.MoveTo(line.From.x(), line.From.y());
        surface.Canvas.LineTo(line.To.x(), line.To.y());
    };
    const QSize size(3840, 2160);
    const std::vector<TRowSpan> band = WideLineSpans(line.From, line.To, width, size);
    const quint32 pen = ToQColor(PenColor).rgb();
    const auto reference = [line, width, &band, pen](TBenchSurface& surface) {
        if (width <= 1)
            InvertBresenham(surface, line.From, line.To, pen);
        else
            InvertSpans(surface, band, pen);
    };
    RunPaired(state, {.Size = size,
                      .Setup = notXorPen,
                      .Subject = stroke,
                      .Reference = reference,
                      .Target = width <= 1 ? 3.0 : 0.0,
                      .SamePixels = true});
}

} // namespace

BENCHMARK_CAPTURE(LineToNotXor, diagonal, TLine{{0, 0}, {3839, 2159}})
    ->ArgName("width")
    ->Arg(1)
    ->Arg(5)
    ->Apply(SurfaceTiming);
BENCHMARK_CAPTURE(LineToNotXor, shallow, TLine{{0, 900}, {3839, 1260}})
    ->ArgName("width")
    ->Arg(1)
    ->Arg(5)
    ->Apply(SurfaceTiming);
