// Copies: a picture at its own size, and stretched or mirrored into a rectangle.

#include "ExactArithmetic.h"
#include "Raster.h"
#include "RasterKernels.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Raster {

namespace {

// The clipped range of pixel indices between two edges given in either order.
bool Span(std::int64_t e1, std::int64_t e2, int size, int& first, int& last)
{
    first = int(std::max<std::int64_t>(std::min(e1, e2), 0));
    last = int(std::min<std::int64_t>(std::max(e1, e2), size) - 1);
    return first <= last;
}

// For each target coordinate first..last (clipped), the source index that the
// centre of that target pixel falls on, mapping [origin, origin+extent) onto
// [0, size); extent may be negative.
std::vector<int> NearestMap(std::int64_t origin, std::int64_t extent, int size, int first, int last)
{
    std::vector<int> map;
    map.reserve(std::size_t(std::max(0, last - first + 1)));
    for (std::int64_t t = first; t <= last; ++t) {
        const TInt128 num = TInt128(2 * (t - origin) + 1) * size;
        const std::int64_t s = FloorDiv(extent > 0 ? num : -num, TInt128(2) * std::abs(extent));
        map.push_back(int(std::clamp<std::int64_t>(s, 0, size - 1)));
    }
    return map;
}

// One row of a stretch: to[i] = from[xs[i]] for the n target pixels, from a source row of
// fromWidth pixels.
using TStretchRow = void(TPixel* to, const TPixel* from, int fromWidth, const int* xs, int n);

void StretchRow(TPixel* to, const TPixel* from, int, const int* xs, int n)
{
    for (int i = 0; i < n; ++i)
        to[i] = from[xs[i]];
}

#if defined(__x86_64__)
// Vectorised by the compiler, the row is a gather, slower than the plain loop. Sixteen target
// pixels whose sources lie among sixteen neighbours, as in an enlargement, are one permute of
// those neighbours instead; a block that spreads wider takes the plain loop.
[[gnu::target(PLENK_AVX512_TARGET)]] void StretchRowAvx512(TPixel* to, const TPixel* from,
                                                           int fromWidth, const int* xs, int n)
{
    constexpr int lanes = 16;
    int i = 0;
    for (; i + lanes <= n; i += lanes) {
        // xs is monotone: its ends bound the block.
        const int first = std::min(xs[i], xs[i + lanes - 1]);
        if (std::max(xs[i], xs[i + lanes - 1]) - first >= lanes) {
            StretchRow(to + i, from, fromWidth, xs + i, lanes);
            continue;
        }
        // Not past the row's end.
        const auto inRow = __mmask16((1u << std::min(lanes, fromWidth - first)) - 1);
        const __m512i sources = _mm512_maskz_loadu_epi32(inRow, from + first);
        const __m512i index =
            _mm512_sub_epi32(_mm512_loadu_si512(xs + i), _mm512_set1_epi32(first));
        // All lanes kept; the plain form trips GCC 12's -Wmaybe-uninitialized in its header.
        _mm512_storeu_si512(to + i, _mm512_maskz_permutexvar_epi32(0xFFFF, index, sources));
    }
    StretchRow(to + i, from, fromWidth, xs + i, n - i);
}

constexpr std::array<TStretchRow*, Vectors::Variants.size()> StretchRows{StretchRow, StretchRow,
                                                                         StretchRowAvx512};
#else
constexpr std::array<TStretchRow*, Vectors::Variants.size()> StretchRows{StretchRow, StretchRow,
                                                                         StretchRow};
#endif

} // namespace

QRect Blit(QImage& image, int x, int y, const QImage& src)
{
    int x0, x1, y0, y1;
    if (!Span(x, std::int64_t(x) + src.width(), image.width(), x0, x1) ||
        !Span(y, std::int64_t(y) + src.height(), image.height(), y0, y1))
        return {};
    const TPixels pixels(image);
    for (int row = y0; row <= y1; ++row) {
        const auto* from = reinterpret_cast<const TPixel*>(src.constScanLine(row - y)) + (x0 - x);
        std::memcpy(pixels.Row(row) + x0, from, std::size_t(x1 - x0 + 1) * sizeof(TPixel));
    }
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

QRect Stretch(QImage& image, const TRect& r, const QImage& src)
{
    const std::int64_t w = std::int64_t(r.Right) - r.Left, h = std::int64_t(r.Bottom) - r.Top;
    int x0, x1, y0, y1;
    if (w == 0 || h == 0 || !Span(r.Left, r.Right, image.width(), x0, x1) ||
        !Span(r.Top, r.Bottom, image.height(), y0, y1))
        return {};
    const std::vector<int> xs = NearestMap(r.Left, w, src.width(), x0, x1);
    const std::vector<int> ys = NearestMap(r.Top, h, src.height(), y0, y1);
    const TPixels pixels(image);
    TStretchRow* const stretchRow = Vectors::Pick(StretchRows);
    for (int y = y0; y <= y1; ++y) {
        TPixel* to = pixels.Row(y) + x0;
        const std::size_t row = std::size_t(y - y0);
        // An enlarged picture repeats its rows: a copy of the row above is a plain copy.
        if (row > 0 && ys[row] == ys[row - 1]) {
            std::memcpy(to, to - pixels.Stride(), xs.size() * sizeof(TPixel));
            continue;
        }
        const auto* from = reinterpret_cast<const TPixel*>(src.constScanLine(ys[row]));
        stretchRow(to, from, src.width(), xs.data(), int(xs.size()));
    }
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

} // namespace Raster
