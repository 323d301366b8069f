#pragma once
// Times a step of the code under test next to a step of its reference in the
// same iterations, so that machine noise hits both alike.

#include <benchmark/benchmark.h>
#include <functional>

// The seconds one step takes.
double Timed(const std::function<void()>& step);

class TPairClock
{
public:
    // Runs one step of each, in the other order than the call before, so that
    // neither always finds the caches the other left. Returns the subject's
    // seconds.
    double Time(const std::function<void()>& subject, const std::function<void()>& reference);
    // The same order for steps that measure something other than their own
    // time; the measurements then go in through Add.
    void Alternate(const std::function<void()>& subject, const std::function<void()>& reference);
    void Add(double subject, double reference);

    // The reference's time per step of an iteration ("ref", seconds), the ratio
    // and, when there is one, the target the ratio must meet.
    void Report(benchmark::State& state, double target, int stepsPerIteration = 1) const;

private:
    bool FReferenceFirst = false;
    double FSubjectTotal = 0;
    double FReferenceTotal = 0;
};

// Registration options of every paired benchmark: manual time, microseconds.
void SurfaceTiming(benchmark::internal::Benchmark* family);
