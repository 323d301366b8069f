#pragma once
// Pixel work behind TCanvas: span fills (RasterFill.cpp), line rasterising
// (RasterLine.cpp) and picture copies (RasterCopy.cpp), each clipped to the image
// before any pixel is visited. The pen-mode kernels they share are in RasterKernels.h.

#include "TGraphics.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cstdint>

class TBrush;

namespace Raster {

using TPixel = std::uint32_t;

// The opaque RGB32 pixel of a colour (see ToQColor).
TPixel ToPixel(TColor color);

// --- fills ---

// What a fill puts on a pixel: one colour, a colour through an 8x8 hatch mask
// (gaps untouched), or a tiled picture.
enum class TFillKind : std::uint8_t { None, Solid, Hatch, Pattern };
struct TFill
{
    TFillKind Kind = TFillKind::None;
    TPixel Color = 0;
    const std::array<std::uint8_t, 8>* Hatch = nullptr;
    const QImage* Pattern = nullptr;
};
TFill SolidFill(TColor color);
TFill BrushFill(const TBrush& brush);

// Combines the fill into every pixel of rect (already inside the image).
void FillRect(QImage& image, const QRect& rect, const TFill& fill, TPenMode mode);

// --- lines ---

// On/off pattern of a pen style, in units of `unit` pixels; starts "on".
class TDash
{
public:
    TDash(TPenStyle style, int unit);
    bool Solid() const { return FPeriod == 0; }
    bool On(std::int64_t pos) const
    {
        return FPeriod == 0 || FOn[std::size_t(((pos < 0 ? -pos : pos) / FUnit) % FPeriod)];
    }

    // Calls f(a, b) for each run a..b of "on" pixels within first..last, the
    // pattern starting at origin.
    template <class F>
    void ForEachRun(std::int64_t origin, int first, int last, F f) const
    {
        int runStart = -1;
        for (std::int64_t i = first; i <= last;) {
            const std::int64_t unitEnd = origin + ((i - origin) / FUnit + 1) * FUnit - 1;
            const int end = int(std::min<std::int64_t>(unitEnd, last));
            if (On(i - origin)) {
                if (runStart < 0)
                    runStart = int(i);
            } else if (runStart >= 0) {
                f(runStart, int(i) - 1);
                runStart = -1;
            }
            i = std::int64_t(end) + 1;
        }
        if (runStart >= 0)
            f(runStart, last);
    }

private:
    std::array<bool, 16> FOn{};
    std::int64_t FUnit;
    std::int64_t FPeriod = 0; // in units; 0 for a solid pen
};

// Collects touched rows top to bottom or bottom to top, and gives them back as
// a region of bounding boxes of bands of rows: few rectangles, close to the pixels.
// A region is built row by row (Add) or band by band (AddBand), not both.
class TRegionBuilder
{
public:
    static constexpr int BandRows = 16;
    // Rows from y to the end of its band, y included, going down (step 1) or up (-1).
    static int RowsLeftInBand(int y, int step)
    {
        return step > 0 ? BandRows - y % BandRows : y % BandRows + 1;
    }

    void Add(int y, int x0, int x1) // columns x0 .. x1-1 of row y
    {
        if (y / BandRows != FBand) {
            Flush();
            FBand = y / BandRows;
            FTop = FBottom = y;
            FLeft = x0;
            FRight = x1;
            return;
        }
        FTop = std::min(FTop, y);
        FBottom = std::max(FBottom, y);
        FLeft = std::min(FLeft, x0);
        FRight = std::max(FRight, x1);
    }
    // The box of one band spanned by two of its pixels, as a monotone run of
    // single pixels (a thin line) is between its first and last pixel there.
    void AddBand(TPoint a, TPoint b)
    {
        FRects.append(QRect(QPoint(std::min(a.X, b.X), std::min(a.Y, b.Y)),
                            QPoint(std::max(a.X, b.X), std::max(a.Y, b.Y))));
    }
    QRegion Take();

private:
    void Flush();

    // Enough for a line across a window of 1000 rows without the heap.
    QVarLengthArray<QRect, 64> FRects;
    int FBand = -1;
    int FTop = 0, FBottom = 0, FLeft = 0, FRight = 0;
};

struct TLinePen
{
    TPixel Color;
    TPenMode Mode;
    int Width; // <= 1: one pixel wide
    const TDash& Dash;
};

// The pen line from a to b, both ends included; see TCanvas for the pixel rule.
void Line(QImage& image, TPoint a, TPoint b, const TLinePen& pen, TRegionBuilder& touched);

// --- copies ---

// Copies src with its top-left at (x, y); returns the rectangle written.
QRect Blit(QImage& image, int x, int y, const QImage& src);

// Nearest-neighbour copy of src mapping its top-left to (r.Left, r.Top) and its
// bottom-right to (r.Right, r.Bottom); negative extents mirror. Returns the
// rectangle written.
QRect Stretch(QImage& image, const TRect& r, const QImage& src);

} // namespace Raster
