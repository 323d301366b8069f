#pragma once
// The checks a benchmark makes before it times anything: that the code under
// test and its reference do the same work.

#include <QImage>
#include <benchmark/benchmark.h>
#include <string>

// Marks the benchmark failed with the message; false.
bool Fail(benchmark::State& state, const std::string& message);
// Pixels whose colours differ (all of them when the sizes differ).
qsizetype DifferingPixels(const QImage& a, const QImage& b);
// Whether the reference changed pixels of `before` and the subject's result
// differs from the reference's in at most a small share of those (the
// rounding of wide line edges); else the benchmark fails.
bool SameChange(benchmark::State& state, const QImage& before, const QImage& subject,
                const QImage& reference);
