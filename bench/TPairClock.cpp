#include "TPairClock.h"

#include <chrono>

double Timed(const std::function<void()>& step)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    step();
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double TPairClock::Time(const std::function<void()>& subject,
                        const std::function<void()>& reference)
{
    if (FReferenceFirst)
        FReferenceTotal += Timed(reference);
    const double seconds = Timed(subject);
    if (!FReferenceFirst)
        FReferenceTotal += Timed(reference);
    FReferenceFirst = !FReferenceFirst;
    FSubjectTotal += seconds;
    return seconds;
}

void TPairClock::Report(benchmark::State& state, double target, int stepsPerIteration) const
{
    state.counters["ref"] =
        benchmark::Counter(FReferenceTotal / stepsPerIteration, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = FSubjectTotal / FReferenceTotal;
    if (target > 0)
        state.counters["target"] = target;
}

void SurfaceTiming(benchmark::internal::Benchmark* family)
{
    family->UseManualTime()->Unit(benchmark::kMicrosecond);
}
