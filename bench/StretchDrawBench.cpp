// StretchDraw of a 1000x1000 picture onto all of a 4K surface, upright and
// mirrored on both axes, against memset of the destination.

#include "PairTiming.h"
#include "ReferenceLoops.h"
#include "TBitmap.h"

namespace {

void StretchDraw(benchmark::State& state, TRect destination)
{
    TBitmap picture;
    picture.SetImage(GradientImage({1000, 1000}));
    const auto stretch = [&picture, destination](TBenchSurface& surface) {
        surface.Canvas.StretchDraw(destination, &picture);
    };
    RunPaired(state, {.Size = {3840, 2160},
                      .Subject = stretch,
                      .Reference = [](TBenchSurface& surface) { FillBytes(surface, 0); },
                      .Target = 4});
}

} // namespace

BENCHMARK_CAPTURE(StretchDraw, upright, TRect{0, 0, 3840, 2160})->Apply(SurfaceTiming);
BENCHMARK_CAPTURE(StretchDraw, mirrored, TRect{3840, 2160, 0, 0})->Apply(SurfaceTiming);
