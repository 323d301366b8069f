#pragma once
// Times a canvas operation next to its reference in the same iterations, so
// that machine noise hits both alike; each repetition reports the reference's
// time per iteration ("ref", seconds), the ratio and the target it must meet.

#include "BenchSurface.h"

#include <benchmark/benchmark.h>
#include <functional>

using SurfaceOp = std::function<void(BenchSurface&)>;
using CanvasSetup = std::function<void(TCanvas&)>;

struct PairedCase
{
    QSize size = {};
    CanvasSetup setup = {};   // pen and brush, set once before timing
    SurfaceOp subject = {};   // one canvas figure
    SurfaceOp reference = {}; // the plain loop it is held against
    double target = 0;        // largest acceptable ratio; 0 when only reported
    bool samePixels = false;  // the reference changes exactly the subject's pixels
    int rounds = 1;           // figures per timed step (a rubber band step draws two)
};

// Checks samePixels first: a reference that does less than the canvas would
// flatter it, one that does more would hide a slow path.
void runPaired(benchmark::State& state, const PairedCase& paired);
// Times an operation that has no reference.
void runAlone(benchmark::State& state, QSize size, const CanvasSetup& setup, const SurfaceOp& op);

// Registration options of every surface benchmark: manual time, microseconds.
void surfaceTiming(benchmark::internal::Benchmark* family);
