#pragma once
// Times a canvas operation next to its reference in the same iterations, so
// that machine noise hits both alike; each repetition reports the reference's
// time per iteration ("ref", seconds), the ratio and the target it must meet.

#include "TBenchSurface.h"
#include "TPairClock.h"

#include <benchmark/benchmark.h>
#include <functional>

using TSurfaceOp = std::function<void(TBenchSurface&)>;
using TCanvasSetup = std::function<void(TCanvas&)>;

struct TPairedCase
{
    QSize Size = {};
    TCanvasSetup Setup = {};   // pen and brush, set once before timing
    TSurfaceOp Subject = {};   // one canvas figure
    TSurfaceOp Reference = {}; // the plain loop it is held against
    double Target = 0;         // largest acceptable ratio; 0 when only reported
    bool SamePixels = false;   // the reference changes exactly the subject's pixels
    int Rounds = 1;            // figures per timed step (a rubber band step draws two)
};

// Checks SamePixels first: a reference that does less than the canvas would
// flatter it, one that does more would hide a slow path.
void RunPaired(benchmark::State& state, const TPairedCase& paired);
// Times an operation that has no reference.
void RunAlone(benchmark::State& state, QSize size, const TCanvasSetup& setup, const TSurfaceOp& op);
