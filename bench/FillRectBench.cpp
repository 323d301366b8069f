// Full-surface FillRect against memset of the same buffer: a solid fill should
// run at memory speed, a hatch or a pattern bitmap at a small multiple of it, on
// a small window as well as on a 4K one.

#include "PairTiming.h"
#include "ReferenceLoops.h"
#include "TBitmap.h"

namespace {

QSize SurfaceSize(const benchmark::State& state)
{
    return {int(state.range(0)), int(state.range(1))};
}

void FillWhole(TBenchSurface& surface)
{
    surface.Canvas.FillRect(surface.Whole());
}

void MemsetWhite(TBenchSurface& surface)
{
    FillBytes(surface, 0xff);
}

void FillRectSolid(benchmark::State& state)
{
    const auto whiteSolid = [](TCanvas& canvas) {
        canvas.Brush().SetColor(clWhite);
        canvas.Brush().SetStyle(bsSolid);
    };
    RunPaired(state, {.Size = SurfaceSize(state),
                      .Setup = whiteSolid,
                      .Subject = FillWhole,
                      .Reference = MemsetWhite,
                      .Target = 1.2,
                      .SamePixels = true});
}

void FillRectDense4(benchmark::State& state)
{
    const auto dense4 = [](TCanvas& canvas) { canvas.Brush().SetStyle(bsDense4); };
    RunPaired(state, {.Size = SurfaceSize(state),
                      .Setup = dense4,
                      .Subject = FillWhole,
                      .Reference = MemsetWhite,
                      .Target = 4});
}

void FillRectPattern(benchmark::State& state)
{
    TBitmap pattern;
    pattern.SetImage(GradientImage({64, 64}));
    const auto patterned = [&pattern](TCanvas& canvas) { canvas.Brush().SetBitmap(&pattern); };
    RunPaired(state, {.Size = SurfaceSize(state),
                      .Setup = patterned,
                      .Subject = FillWhole,
                      .Reference = MemsetWhite,
                      .Target = 4});
}

} // namespace

BENCHMARK(FillRectSolid)->Args({3840, 2160})->Apply(SurfaceTiming);
BENCHMARK(FillRectDense4)->Args({465, 377})->Args({3840, 2160})->Apply(SurfaceTiming);
BENCHMARK(FillRectPattern)->Args({465, 377})->Args({3840, 2160})->Apply(SurfaceTiming);
