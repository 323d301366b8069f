/*
 * Sums the seconds of a subject and its reference over paired runs and reports their ratio as
 * benchmark counters. Time measures both steps and feeds Add; Alternate only runs them and flips
 * the order for the next call; Report reads the totals, so it comes after the loop.
 */
#include "TPairClock.h"

#include <chrono>

double Timed(const std::function<void()>& step)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    step();
    // Keeps the compiler from moving the step's memory writes past the second clock reading.
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double TPairClock::Time(const std::function<void()>& subject,
                        const std::function<void()>& reference)
{
    double seconds = 0;
    double referenceSeconds = 0;
    Alternate([&] { seconds = Timed(subject); }, [&] { referenceSeconds = Timed(reference); });
    Add(seconds, referenceSeconds);
    return seconds;
}

void TPairClock::Alternate(const std::function<void()>& subject,
                           const std::function<void()>& reference)
{
    if (FReferenceFirst)
        reference();
    subject();
    if (!FReferenceFirst)
        reference();
    FReferenceFirst = !FReferenceFirst;
}

void TPairClock::Add(double subject, double reference)
{
    FSubjectTotal += subject;
    FReferenceTotal += reference;
}

void TPairClock::Report(benchmark::State& state, double target, int stepsPerIteration) const
{
    // kAvgIterations divides by the iterations: 0.006 s over 3 iterations of 2 steps gives 0.001
    // s.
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
