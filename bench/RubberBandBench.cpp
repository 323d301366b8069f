// One rubber-band step on a 4K window: the NotXor outline of a 3000x1800
// rectangle drawn twice (erase, then draw), against a loop that inverts exactly
// the outline's pixels twice.

#include "PairTiming.h"
#include "ReferenceLoops.h"

#include <TColors.h>

namespace {

constexpr QRect Band(420, 180, 3000, 1800);
constexpr TColor PenColor = 0x336699;

void RubberBand(benchmark::State& state)
{
    const int width = int(state.range(0));
    const auto notXorOutline = [width](TCanvas& canvas) {
        canvas.Pen().SetMode(pmNotXor);
        canvas.Pen().SetWidth(width);
        canvas.Pen().SetColor(PenColor);
        canvas.Brush().SetStyle(bsClear);
    };
    const auto outline = [](TBenchSurface& surface) {
        surface.Canvas.Rectangle(Band.left(), Band.top(), Band.right() + 1, Band.bottom() + 1);
    };
    const quint32 pen = ToQColor(PenColor).rgb();
    const auto reference = [width, pen](TBenchSurface& surface) {
        InvertOutline(surface, Band, width, pen);
    };
    RunPaired(state, {.Size = {3840, 2160},
                      .Setup = notXorOutline,
                      .Subject = outline,
                      .Reference = reference,
                      .Target = 3,
                      .SamePixels = true,
                      .Rounds = 2});
}

} // namespace

BENCHMARK(RubberBand)->ArgName("width")->Arg(1)->Arg(5)->Apply(SurfaceTiming);
