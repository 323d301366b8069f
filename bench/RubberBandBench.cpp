// One rubber-band step on a 4K window: the NotXor outline of a 3000x1800
// rectangle drawn twice (erase, then draw), against a loop that inverts exactly
// the outline's pixels twice.

#include "PairTiming.h"
#include "ReferenceLoops.h"

namespace {

constexpr QRect band(420, 180, 3000, 1800);
constexpr TColor penColor = 0x336699;

void RubberBand(benchmark::State& state)
{
    const int width = int(state.range(0));
    const auto notXorOutline = [width](TCanvas& canvas) {
        canvas.Pen().SetMode(pmNotXor);
        canvas.Pen().SetWidth(width);
        canvas.Pen().SetColor(penColor);
        canvas.Brush().SetStyle(bsClear);
    };
    const auto outline = [](BenchSurface& surface) {
        surface.canvas.Rectangle(band.left(), band.top(), band.right() + 1, band.bottom() + 1);
    };
    const auto reference = [width](BenchSurface& surface) {
        invertOutline(surface, band, width, pixelOf(penColor));
    };
    runPaired(state, {.size = {3840, 2160},
                      .setup = notXorOutline,
                      .subject = outline,
                      .reference = reference,
                      .target = 3,
                      .samePixels = true,
                      .rounds = 2});
}

} // namespace

BENCHMARK(RubberBand)->ArgName("width")->Arg(1)->Arg(5)->Apply(surfaceTiming);
