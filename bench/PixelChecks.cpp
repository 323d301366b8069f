/*
 * Counts pixels whose colours differ and turns too large a mismatch into a benchmark error.
 * SameChange compares the reference with the starting image and with the subject, then hands both
 * counts to Fail for the message.
 */
#include "PixelChecks.h"

namespace {

// Allowed disagreement between subject and reference, as a fraction of the
// pixels the reference changes.
constexpr double PixelTolerance = 0.02;

} // namespace

bool Fail(benchmark::State& state, const std::string& message)
{
    state.SkipWithError(message.c_str());
    return false;
}

qsizetype DifferingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return qsizetype(a.width()) * a.height();
    qsizetype count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        // The mask drops the top byte, so unused alpha bits cannot make equal colours differ.
        for (int x = 0; x < a.width(); ++x)
            count += ((rowA[x] ^ rowB[x]) & 0xffffffu) != 0;
    }
    return count;
}

bool SameChange(benchmark::State& state, const QImage& before, const QImage& subject,
                const QImage& reference)
{
    const qsizetype touched = DifferingPixels(before, reference);
    const qsizetype differing = DifferingPixels(subject, reference);
    // A reference that changed nothing fails as well. With 1000 pixels touched, 20 may differ; 21
    // fail.
    if (touched > 0 && double(differing) <= PixelTolerance * double(touched))
        return true;
    return Fail(state, "the reference differs from the code under test in " +
                           std::to_string(differing) + " of its " + std::to_string(touched) +
                           " pixels");
}
