/*
 * Runs a canvas operation, alone or beside its reference, as benchmark iterations whose times are
 * set by hand. Surfaces are prepared outside the timed steps. RunPaired can first compare the
 * pixels both operations change, on two fresh surfaces, and then times both on a third one that
 * they share.
 */
#include "PairTiming.h"

#include "PixelChecks.h"

#include <memory>

namespace {

// The rounds of the op, as one timed step.
std::function<void()> Rounds(TBenchSurface& surface, const TSurfaceOp& op, int rounds)
{
    // Surface and operation are held by reference, so both must outlive the returned function; the
    // callers use it up within one statement.
    return [&surface, &op, rounds] {
        for (int i = 0; i < rounds; ++i)
            op(surface);
    };
}

std::unique_ptr<TBenchSurface> Prepared(QSize size, const TCanvasSetup& setup)
{
    auto surface = std::make_unique<TBenchSurface>(size);
    if (setup)
        setup(surface->Canvas);
    return surface;
}

bool ReferenceMatches(benchmark::State& state, const TPairedCase& paired)
{
    const auto subject = Prepared(paired.Size, paired.Setup);
    const auto reference = Prepared(paired.Size, paired.Setup);
    // A deep copy, taken after the setup and before either operation draws.
    const QImage background = reference->Image.copy();
    paired.Subject(*subject);
    paired.Reference(*reference);
    return SameChange(state, background, subject->Image, reference->Image);
}

} // namespace

void RunPaired(benchmark::State& state, const TPairedCase& paired)
{
    if (paired.SamePixels && !ReferenceMatches(state, paired))
        return;
    const auto surface = Prepared(paired.Size, paired.Setup);
    TPairClock clock;
    for (auto _ : state) {
        state.SetIterationTime(clock.Time(Rounds(*surface, paired.Subject, paired.Rounds),
                                          Rounds(*surface, paired.Reference, paired.Rounds)));
    }
    benchmark::DoNotOptimize(surface->Changes);
    clock.Report(state, paired.Target);
}

void RunAlone(benchmark::State& state, QSize size, const TCanvasSetup& setup, const TSurfaceOp& op)
{
    const auto surface = Prepared(size, setup);
    for (auto _ : state)
        state.SetIterationTime(Timed(Rounds(*surface, op, 1)));
    benchmark::DoNotOptimize(surface->Changes);
}
