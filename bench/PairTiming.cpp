#include "PairTiming.h"

#include <chrono>
#include <memory>
#include <string>

namespace {

// Allowed pixel disagreement between canvas and reference (rounding of wide
// line edges), as a fraction of the pixels the reference changes.
constexpr double pixelTolerance = 0.02;

double timeRounds(BenchSurface& surface, const SurfaceOp& op, int rounds)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i)
        op(surface);
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::unique_ptr<BenchSurface> prepared(QSize size, const CanvasSetup& setup)
{
    auto surface = std::make_unique<BenchSurface>(size);
    if (setup)
        setup(surface->canvas);
    return surface;
}

qsizetype differingPixels(const QImage& a, const QImage& b)
{
    const int width = a.width(), height = a.height();
    qsizetype count = 0;
    for (int y = 0; y < height; ++y) {
        const auto* rowA = reinterpret_cast<const quint32*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const quint32*>(b.constScanLine(y));
        for (int x = 0; x < width; ++x)
            count += rowA[x] != rowB[x];
    }
    return count;
}

bool referenceMatches(benchmark::State& state, const PairedCase& paired)
{
    const auto subject = prepared(paired.size, paired.setup);
    const auto reference = prepared(paired.size, paired.setup);
    const QImage background = reference->image.copy();
    paired.subject(*subject);
    paired.reference(*reference);
    const qsizetype touched = differingPixels(background, reference->image);
    const qsizetype differing = differingPixels(subject->image, reference->image);
    if (touched > 0 && double(differing) <= pixelTolerance * double(touched))
        return true;
    const std::string message = "the reference differs from the canvas in " +
                                std::to_string(differing) + " of its " + std::to_string(touched) +
                                " pixels";
    state.SkipWithError(message.c_str());
    return false;
}

} // namespace

void runPaired(benchmark::State& state, const PairedCase& paired)
{
    if (paired.samePixels && !referenceMatches(state, paired))
        return;
    const auto surface = prepared(paired.size, paired.setup);
    double subjectTotal = 0;
    double referenceTotal = 0;
    bool referenceFirst = false;
    for (auto _ : state) {
        // Alternate the order, so neither always finds the caches the other left.
        if (referenceFirst)
            referenceTotal += timeRounds(*surface, paired.reference, paired.rounds);
        const double seconds = timeRounds(*surface, paired.subject, paired.rounds);
        if (!referenceFirst)
            referenceTotal += timeRounds(*surface, paired.reference, paired.rounds);
        referenceFirst = !referenceFirst;
        subjectTotal += seconds;
        state.SetIterationTime(seconds);
    }
    benchmark::DoNotOptimize(surface->changes);
    state.counters["ref"] = benchmark::Counter(referenceTotal, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = subjectTotal / referenceTotal;
    if (paired.target > 0)
        state.counters["target"] = paired.target;
}

void runAlone(benchmark::State& state, QSize size, const CanvasSetup& setup, const SurfaceOp& op)
{
    const auto surface = prepared(size, setup);
    for (auto _ : state)
        state.SetIterationTime(timeRounds(*surface, op, 1));
    benchmark::DoNotOptimize(surface->changes);
}

void surfaceTiming(benchmark::internal::Benchmark* family)
{
    family->UseManualTime()->Unit(benchmark::kMicrosecond);
}
