// StretchDraw of a 1000x1000 picture onto all of a 4K surface, upright and
// mirrored on both axes, against memset of the destination.

#include "PairTiming.h"
#include "ReferenceLoops.h"
#include "TBitmap.h"

namespace {

void StretchDraw(benchmark::State& state, TRect destination)
{
    TBitmap picture;
    picture.SetImage(gradientImage({1000, 1000}));
    const auto stretch = [&picture, destination](BenchSurface& surface) {
        surface.canvas.StretchDraw(destination, &picture);
    };
    runPaired(state, {.size = {3840, 2160},
                      .subject = stretch,
                      .reference = [](BenchSurface& surface) { fillBytes(surface, 0); },
                      .target = 4});
}

} // namespace

BENCHMARK_CAPTURE(StretchDraw, upright, TRect{0, 0, 3840, 2160})->Apply(surfaceTiming);
BENCHMARK_CAPTURE(StretchDraw, mirrored, TRect{3840, 2160, 0, 0})->Apply(surfaceTiming);
