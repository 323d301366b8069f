#include "PairTiming.h"

#include <chrono>
#include <memory>
#include <string>

namespace {

// Allowed pixel disagreement between canvas and reference (rounding of wide
// line edges), as a fraction of the pixels the reference changes.
constexpr double PixelTolerance = 0.02;

double TimeRounds(TBenchSurface& surface, const TSurfaceOp& op, int rounds)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i)
        op(surface);
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::unique_ptr<TBenchSurface> Prepared(QSize size, const TCanvasSetup& setup)
{
    auto surface = std::make_unique<TBenchSurface>(size);
    if (setup)
        setup(surface->Canvas);
    return surface;
}

qsizetype DifferingPixels(const QImage& a, const QImage& b)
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

bool ReferenceMatches(benchmark::State& state, const TPairedCase& paired)
{
    const auto subject = Prepared(paired.Size, paired.Setup);
    const auto reference = Prepared(paired.Size, paired.Setup);
    const QImage background = reference->Image.copy();
    paired.Subject(*subject);
    paired.Reference(*reference);
    const qsizetype touched = DifferingPixels(background, reference->Image);
    const qsizetype differing = DifferingPixels(subject->Image, reference->Image);
    if (touched > 0 && double(differing) <= PixelTolerance * double(touched))
        return true;
    const std::string message = "the reference differs from the canvas in " +
                                std::to_string(differing) + " of its " + std::to_string(touched) +
                                " pixels";
    state.SkipWithError(message.c_str());
    return false;
}

} // namespace

void RunPaired(benchmark::State& state, const TPairedCase& paired)
{
    if (paired.SamePixels && !ReferenceMatches(state, paired))
        return;
    const auto surface = Prepared(paired.Size, paired.Setup);
    double subjectTotal = 0;
    double referenceTotal = 0;
    bool referenceFirst = false;
    for (auto _ : state) {
        // Alternate the order, so neither always finds the caches the other left.
        if (referenceFirst)
            referenceTotal += TimeRounds(*surface, paired.Reference, paired.Rounds);
        const double seconds = TimeRounds(*surface, paired.Subject, paired.Rounds);
        if (!referenceFirst)
            referenceTotal += TimeRounds(*surface, paired.Reference, paired.Rounds);
        referenceFirst = !referenceFirst;
        subjectTotal += seconds;
        state.SetIterationTime(seconds);
    }
    benchmark::DoNotOptimize(surface->Changes);
    state.counters["ref"] = benchmark::Counter(referenceTotal, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = subjectTotal / referenceTotal;
    if (paired.Target > 0)
        state.counters["target"] = paired.Target;
}

void RunAlone(benchmark::State& state, QSize size, const TCanvasSetup& setup, const TSurfaceOp& op)
{
    const auto surface = Prepared(size, setup);
    for (auto _ : state)
        state.SetIterationTime(TimeRounds(*surface, op, 1));
    benchmark::DoNotOptimize(surface->Changes);
}

void SurfaceTiming(benchmark::internal::Benchmark* family)
{
    family->UseManualTime()->Unit(benchmark::kMicrosecond);
}
