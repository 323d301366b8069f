// Full-surface FillRect against memset of the same buffer: a solid fill should
// run at memory speed, a hatch or a pattern bitmap at a small multiple of it, on
// a small window as well as on a 4K one.

#include "PairTiming.h"
#include "ReferenceLoops.h"
#include "TBitmap.h"

namespace {

QSize surfaceSize(const benchmark::State& state)
{
    return {int(state.range(0)), int(state.range(1))};
}

void fillWhole(BenchSurface& surface)
{
    surface.canvas.FillRect(surface.whole());
}

void memsetWhite(BenchSurface& surface)
{
    fillBytes(surface, 0xff);
}

void FillRectSolid(benchmark::State& state)
{
    const auto whiteSolid = [](TCanvas& canvas) {
        canvas.Brush().SetColor(clWhite);
        canvas.Brush().SetStyle(bsSolid);
    };
    runPaired(state, {.size = surfaceSize(state),
                      .setup = whiteSolid,
                      .subject = fillWhole,
                      .reference = memsetWhite,
                      .target = 1.2,
                      .samePixels = true});
}

void FillRectDense4(benchmark::State& state)
{
    const auto dense4 = [](TCanvas& canvas) { canvas.Brush().SetStyle(bsDense4); };
    runPaired(state, {.size = surfaceSize(state),
                      .setup = dense4,
                      .subject = fillWhole,
                      .reference = memsetWhite,
                      .target = 4});
}

void FillRectPattern(benchmark::State& state)
{
    TBitmap pattern;
    pattern.SetImage(gradientImage({64, 64}));
    const auto patterned = [&pattern](TCanvas& canvas) { canvas.Brush().SetBitmap(&pattern); };
    runPaired(state, {.size = surfaceSize(state),
                      .setup = patterned,
                      .subject = fillWhole,
                      .reference = memsetWhite,
                      .target = 4});
}

} // namespace

BENCHMARK(FillRectSolid)->Args({3840, 2160})->Apply(surfaceTiming);
BENCHMARK(FillRectDense4)->Args({465, 377})->Args({3840, 2160})->Apply(surfaceTiming);
BENCHMARK(FillRectPattern)->Args({465, 377})->Args({3840, 2160})->Apply(surfaceTiming);
