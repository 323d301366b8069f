// Fills: solid, hatched and patterned spans in any pen mode.

#include "Raster.h"
#include "RasterKernels.h"
#include "TBrush.h"
#include "TColors.h"

#include <QPainter>
#include <array>
#include <cstring>

namespace Raster {

namespace {

// p already points at column x0, so x0 serves only to set the phase: the hatch is anchored to the
// image's column 0, and neighbouring fills join without a seam. With x0 = 3, mask[0] tests bit 3
// and mask[5] wraps round to bit 0.
template <TPenMode M>
void HatchRow(TPixel* p, int x0, int n, TPixel P, std::uint8_t bits)
{
    // mask[k] covers pixels x0 + k, x0 + k + 8, ...: the inner loop has fixed
    // masks, which keeps it vectorised.
    std::array<TPixel, 8> mask;
    for (int k = 0; k < 8; ++k)
        mask[k] = (bits >> ((x0 + k) & 7)) & 1 ? ~TPixel(0) : 0;
    // Without a branch: a full mask takes the combined pixel, a zero mask gives q back unchanged.
    const auto put = [&](TPixel& q, TPixel m) { q = (q & ~m) | (Combine<M>(P, q) & m); };
    int i = 0;
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 8; ++k)
            put(p[i + k], mask[k]);
    // i is a multiple of 8 here, so i & 7 carries on the same phase for the last few pixels.
    for (; i < n; ++i)
        put(p[i], mask[i & 7]);
}

// Tiles src from the image's column 0, whatever column the row starts at. With width 5, x0 = 7 and
// n = 6, j starts at 2: pmCopy copies three pixels up to the tile's end, then three from its
// start.
template <TPenMode M>
void PatternRow(TPixel* p, int x0, int n, const TPixel* src, int width)
{
    int j = x0 % width;
    if constexpr (M == pmCopy) {
        while (n > 0) {
            const int run = std::min(n, width - j);
            std::memcpy(p, src + j, std::size_t(run) * sizeof(TPixel));
            p += run;
            n -= run;
            j = 0;
        }
    } else {
        for (int i = 0; i < n; ++i) {
            p[i] = Combine<M>(src[j], p[i]);
            if (++j == width)
                j = 0;
        }
    }
}

// Qt's own 8x8 hatch and density patterns, read back once from its raster engine.
const std::array<std::uint8_t, 8>& HatchBits(TBrushStyle style)
{
    // Built on the first call and kept for the whole run, so the references handed out stay valid.
    static const auto table = [] {
        std::array<std::array<std::uint8_t, 8>, 15> bits{};
        for (int s = int(bsHorizontal); s <= int(bsDense7); ++s) {
            static constexpr Qt::BrushStyle qtStyle[] = {
                Qt::HorPattern,    Qt::VerPattern,       Qt::FDiagPattern,  Qt::BDiagPattern,
                Qt::CrossPattern,  Qt::DiagCrossPattern, Qt::Dense1Pattern, Qt::Dense2Pattern,
                Qt::Dense3Pattern, Qt::Dense4Pattern,    Qt::Dense5Pattern, Qt::Dense6Pattern,
                Qt::Dense7Pattern};
            QImage cell(8, 8, QImage::Format_RGB32);
            cell.fill(Qt::white);
            // The painter is a temporary: it ends with this statement, before the cell's pixels
            // are read below.
            QPainter(&cell).fillRect(cell.rect(),
                                     QBrush(Qt::black, qtStyle[s - int(bsHorizontal)]));
            // Bit x stands for column x, lowest bit leftmost, the order in which HatchRow shifts
            // them out.
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    if ((cell.pixel(x, y) & 0xFFFFFF) == 0)
                        bits[s][y] |= std::uint8_t(1u << x);
        }
        return bits;
    }();
    return table[std::size_t(style)];
}

// The pixel loops of FillRect, compiled per vector variant.
void FillRows(const TPixels& pixels, const QRect& rect, const TFill& fill, TPenMode mode)
{
    const int x0 = rect.left(), n = rect.width(), top = rect.top(), bottom = rect.bottom();
    WithMode(mode, [&]<TPenMode M>(TModeTag<M>) {
        switch (fill.Kind) {
        case TFillKind::Solid:
            // Rows as wide as the image follow one another: one run, to the string store.
            if (n == pixels.Stride()) {
                // A rectangle inside the image and as wide as its stride must start at column 0,
                // so x0 is not added. The count is widened before multiplying, as an int product
                // could overflow.
                SolidRow<M>(pixels.Row(top), qsizetype(n) * rect.height(), fill.Color);
                break;
            }
            for (int y = top; y <= bottom; ++y)
                SolidRow<M>(pixels.Row(y) + x0, n, fill.Color);
            break;
        case TFillKind::Hatch:
            for (int y = top; y <= bottom; ++y)
                HatchRow<M>(pixels.Row(y) + x0, x0, n, fill.Color, (*fill.Hatch)[y & 7]);
            break;
        case TFillKind::Pattern: {
            const QImage& pat = *fill.Pattern;
            for (int y = top; y <= bottom; ++y) {
                const auto* src =
                    reinterpret_cast<const TPixel*>(pat.constScanLine(y % pat.height()));
                PatternRow<M>(pixels.Row(y) + x0, x0, n, src, pat.width());
            }
            break;
        }
        case TFillKind::None: break;
        }
    });
}

} // namespace

TPixel ToPixel(TColor color)
{
    return ToQColor(color).rgb() | Alpha;
}

TFill SolidFill(TColor color)
{
    return {TFillKind::Solid, ToPixel(color)};
}

// A pattern takes precedence over the style. The fill points at the brush's picture without
// copying it, so that picture must outlive the fill.
TFill BrushFill(const TBrush& brush)
{
    if (brush.HasPattern())
        return {TFillKind::Pattern, 0, nullptr, &brush.Pattern()};
    switch (brush.Style()) {
    case bsSolid: return SolidFill(brush.Color());
    case bsClear: return {};
    default: return {TFillKind::Hatch, ToPixel(brush.Color()), &HatchBits(brush.Style())};
    }
}

void FillRect(QImage& image, const QRect& rect, const TFill& fill, TPenMode mode)
{
    // Leaving here also avoids TPixels, whose bits() call would detach a shared image for nothing.
    if (rect.isEmpty() || fill.Kind == TFillKind::None)
        return;
    Vectors::Run<FillRows>(TPixels(image), rect, fill, mode);
}

} // namespace Raster
