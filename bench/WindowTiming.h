#pragma once
// What the benchmarks on a real X window share: Qt's own X connection, the
// screen check and the paired timing of a step against the X server's own
// drawing.

#include "PixelChecks.h"

#include <QSize>
#include <benchmark/benchmark.h>
#include <functional>

struct _XDisplay;

// Qt's Xlib display: a round trip on it follows every request Qt's
// connection has sent.
_XDisplay* QtDisplay();

// Whether the screen holds a window of this size at its top-left.
bool ScreenHolds(benchmark::State& state, QSize size);

// One step of each per iteration, in alternating order so that neither always
// finds the state the other left; the events the steps caused are handled
// between iterations, untimed. Reports the reference's time ("ref"), the
// ratio and the target.
void RunWindowPair(benchmark::State& state, const std::function<void()>& subject,
                   const std::function<void()>& reference, double target);
