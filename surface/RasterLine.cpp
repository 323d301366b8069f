// Lines: dash patterns, thin Bresenham lines and wide round-capped ones, clipped before
// any pixel is visited, and the region they touched.

#include "ExactArithmetic.h"
#include "Raster.h"
#include "RasterKernels.h"

#include <algorithm>
#include <cmath>

namespace Raster {

TDash::TDash(TPenStyle style, int unit)
    : FUnit(std::max(unit, 1))
{
    // Lengths in units: on, off, on, off ...
    static constexpr std::array<std::array<int, 6>, 4> patterns{{
        {6, 2, 0, 0, 0, 0},
        {2, 2, 0, 0, 0, 0},
        {6, 2, 2, 2, 0, 0},
        {6, 2, 2, 2, 2, 2},
    }};
    if (style == psSolid || style == psClear)
        return;
    bool on = true;
    for (int len : patterns[std::size_t(style) - std::size_t(psDash)]) {
        for (int k = 0; k < len; ++k)
            FOn[std::size_t(FPeriod++)] = on;
        on = !on;
    }
}

void TRegionBuilder::Flush()
{
    if (FBand >= 0)
        FRects.append(QRect(FLeft, FTop, FRight - FLeft, FBottom - FTop + 1));
}

QRegion TRegionBuilder::Take()
{
    Flush();
    if (FRects.size() > 1 && FRects.front().top() > FRects.back().top())
        std::reverse(FRects.begin(), FRects.end());
    QRegion region;
    region.setRects(FRects.data(), int(FRects.size()));
    FRects.clear();
    FBand = -1;
    return region;
}

namespace {

// Bresenham pixels from a to b, both included, visiting only those inside the
// image: the step range is solved from the clip bounds, never walked to.
// plot(pixel, i) combines step i's pixel (or skips it, for a dash); touched gets
// each band of rows as the box of its first and last step, which bound the
// band's pixels as the line is monotone on both axes.
template <class Plot>
void ThinLine(const TPixels& pixels, QSize size, TPoint a, TPoint b, Plot plot,
              TRegionBuilder& touched)
{
    const std::int64_t dx = std::int64_t(b.X) - a.X, dy = std::int64_t(b.Y) - a.Y;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const std::int64_t major0 = xMajor ? a.X : a.Y, minor0 = xMajor ? a.Y : a.X;
    const std::int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
    const std::int64_t majorSize = xMajor ? size.width() : size.height();
    const std::int64_t minorSize = xMajor ? size.height() : size.width();
    const std::int64_t sMajor = dMajor < 0 ? -1 : 1, sMinor = dMinor < 0 ? -1 : 1;
    const std::int64_t run = std::abs(dMajor), rise = std::abs(dMinor);

    // Step i puts the major coordinate at major0 + sMajor*i and the minor one at
    // minor0 + sMinor*q(i), where
    //   q(i) = floor((2*i*rise + run) / (2*run)),
    // i*rise/run rounded with halves up. The steps inside the image are those whose major
    // coordinate lies in [0, majorSize) and whose q(i) lies in [qLo, qHi], the minor range
    // [0, minorSize) counted from minor0 in the direction sMinor. q never falls as i grows,
    // so that too is a range of i:
    //   q(i) >= qLo  <=>  2*i*rise + run >= 2*run*qLo
    //                <=>  i >= ceil((2*run*qLo - run) / (2*rise))
    //   q(i) <= qHi  <=>  2*i*rise + run < 2*run*(qHi+1)
    //                <=>  i <= ceil((2*run*(qHi+1) - run) / (2*rise)) - 1
    // With rise == 0 (a horizontal or vertical line) q stays 0, and with run == 0 (one
    // point) there is one step: each is inside or not as a whole.
    std::int64_t lo = 0, hi = run;
    const auto keepMajor = [&](std::int64_t first, std::int64_t last) {
        lo = std::max(lo, first);
        hi = std::min(hi, last);
    };
    if (sMajor > 0)
        keepMajor(-major0, majorSize - 1 - major0);
    else
        keepMajor(major0 - (majorSize - 1), major0);
    const std::int64_t qLo = sMinor > 0 ? -minor0 : minor0 - (minorSize - 1);
    const std::int64_t qHi = sMinor > 0 ? minorSize - 1 - minor0 : minor0;
    if (run == 0) {
        if (qLo > 0 || qHi < 0)
            return;
    } else if (rise > 0) {
        keepMajor(CeilDiv(TInt128(2) * run * qLo - run, TInt128(2) * rise),
                  CeilDiv(TInt128(2) * run * (qHi + 1) - run, TInt128(2) * rise) - 1);
    } else if (qLo > 0 || qHi < 0) {
        return;
    }
    if (lo > hi)
        return;

    const std::int64_t twoRun = 2 * std::max<std::int64_t>(run, 1), twoRise = 2 * rise;
    const TInt128 num = TInt128(2) * lo * rise + run;
    const std::int64_t q = std::int64_t(num / twoRun), rem = std::int64_t(num % twoRun);
    // Everything inside the clip fits an int from here on. The walk steps a
    // pointer through the pixels, and counts the rows left in the builder's band
    // instead of looking at each pixel's row.
    const auto walk = [&](auto xMajorTag) {
        constexpr bool alongX = decltype(xMajorTag)::value;
        const auto at = [](std::int64_t major, int minor) {
            return alongX ? TPoint{int(major), minor} : TPoint{minor, int(major)};
        };
        const int stepMajor = int(sMajor), stepMinor = int(sMinor);
        int minor = int(minor0 + sMinor * q);
        TPoint first = at(major0 + sMajor * lo, minor);
        TPixel* p = pixels.Row(first.Y) + first.X;
        const qsizetype stride = pixels.Stride();
        const qsizetype majorStep = alongX ? stepMajor : stepMajor * stride;
        const qsizetype minorStep = alongX ? stepMinor * stride : stepMinor;
        int rowsLeft = TRegionBuilder::RowsLeftInBand(first.Y, alongX ? stepMinor : stepMajor);
        std::int64_t r = rem;
        for (std::int64_t i = lo; i < hi; ++i) {
            plot(*p, i);
            const int lastMinor = minor;
            p += majorStep;
            r += twoRise;
            bool nextRow = !alongX;
            if (r >= twoRun) {
                r -= twoRun;
                p += minorStep;
                minor += stepMinor;
                nextRow = true;
            }
            if (nextRow && --rowsLeft == 0) {
                touched.AddBand(first, at(major0 + sMajor * i, lastMinor));
                first = at(major0 + sMajor * (i + 1), minor);
                rowsLeft = TRegionBuilder::BandRows;
            }
        }
        plot(*p, hi);
        touched.AddBand(first, at(major0 + sMajor * hi, minor));
    };
    if (xMajor)
        walk(std::true_type{});
    else
        walk(std::false_type{});
}

// Wide lines are decided in doubled coordinates, where the pixel centres
// (2x+1, 2y+1), the pen's end points and its radius (the width) are all
// integers: every test of the pixel rule is then exact, and from one row to the
// next each bound of a row's span moves by a fixed fraction, which is kept as
// quotient and remainder (TLinearSpan) instead of being divided out again.

// The x of a row inside a disc of radius w around (cx, cy): (2x+1-cx)^2 + ey^2 < w^2,
// ey the row's centre minus cy.
TSpan DiscSpan(std::int64_t cx, std::int64_t w, std::int64_t ey)
{
    if (ey <= -w || ey >= w)
        return {};
    // 2x+1-cx within [-r, r]; halves floored by the shift.
    const std::int64_t r = RootBelow(w * w - ey * ey);
    return {(cx - r) >> 1, (cx - 1 + r) >> 1};
}

// Columns X0 .. X1-1 of row Y.
struct TRowSpan
{
    int Y, X0, X1;
};
// Enough for a wide line across a window of 500 rows without the heap.
using TRowSpans = QVarLengthArray<TRowSpan, 512>;

// The rows y0 .. y1 of a wide line: the band's spans, widened by the end discs
// of radius w around (ax, ay) and (ax + 2dx, ay + 2dy).
//
// A row at least w from both ends' rows (2y+1 outside (ay - w, ay + w) and the
// same for the other end) meets neither disc, and the points of the band's
// across strip whose projection is exactly an end lie within w of that end, so
// not on this row: the along test is the same for its whole across span. That
// span holds the centre line's point of the row, which lies between the ends
// when the row does. Such rows take the across span as it is.
template <class TInt>
void WideRows(int y0, int y1, std::int64_t lastX, TLinearSpan<TInt> along, TLinearSpan<TInt> across,
              std::int64_t w, std::int64_t ax, std::int64_t ay, std::int64_t dx, std::int64_t dy,
              TRowSpans& spans)
{
    const bool band = dx != 0 || dy != 0;
    const std::int64_t middleFrom = std::min(ay, ay + 2 * dy) + w;
    const std::int64_t middleTo = std::max(ay, ay + 2 * dy) - w;
    for (int y = y0; y <= y1; ++y, along.Next(), across.Next()) {
        const std::int64_t py = 2 * std::int64_t(y) + 1;
        TSpan span;
        if (py >= middleFrom && py <= middleTo) {
            span = across.Span();
        } else {
            if (band) {
                const TSpan a = along.Span(), c = across.Span();
                span = {std::max(a.First, c.First), std::min(a.Last, c.Last)};
            }
            span.Cover(DiscSpan(ax, w, py - ay));
            span.Cover(DiscSpan(ax + 2 * dx, w, py - ay - 2 * dy));
        }
        const std::int64_t x0 = std::max<std::int64_t>(span.First, 0);
        const std::int64_t x1 = std::min(span.Last, lastX);
        if (!span.Empty() && x0 <= x1)
            spans.append({y, int(x0), int(x1) + 1});
    }
}

// The spans of the pixels whose centres lie closer than width/2 to the segment
// a-b: the union of the discs at both ends and the band along the segment
// between them. Worked out apart from the pen mode, which only the pixel loops need.
void WideSpans(const QImage& image, TPoint a, TPoint b, int width, TRowSpans& spans)
{
    const std::int64_t w = width;
    // Odd widths centre the pen on the pixel's centre, even ones on its top-left corner.
    const std::int64_t ax = 2 * std::int64_t(a.X) + w % 2, ay = 2 * std::int64_t(a.Y) + w % 2;
    const std::int64_t dx = std::int64_t(b.X) - a.X, dy = std::int64_t(b.Y) - a.Y;
    const std::int64_t reach = w / 2 + 1, lastX = image.width() - 1;
    const int y0 = int(std::clamp<std::int64_t>(std::min(a.Y, b.Y) - reach, 0, image.height()));
    const int y1 = int(std::clamp<std::int64_t>(std::max(a.Y, b.Y) + reach, 0, image.height() - 1));
    if (y0 > y1)
        return;

    // With e = (2x+1-ax, 2y+1-ay) and d = (dx, dy), the band is
    //   0 <= e.d <= 2|d|^2   (along: between the ends, which lie at 0 and 2d)
    //   |e x d| < w|d|       (across: the distance e x d / |d| below the radius)
    // and since e x d is an integer, the second is |e x d| <= s with s*s < w*w*|d|^2.
    // Each is linear in x with the row's term growing by 2dy (along) or -2dx (across).
    const TInt128 length2 = TInt128(dx) * dx + TInt128(dy) * dy;
    const bool band = length2 > 0;
    const TInt128 s = band ? RootBelow(TInt128(w) * w * length2) : 0;
    const TInt128 ex0 = 1 - ax, ey0 = 2 * TInt128(y0) + 1 - ay;
    const TLinearSpan<TInt128> along(2 * dx, ex0 * dx + ey0 * dy, 2 * dy, 0, 2 * length2, lastX);
    const TLinearSpan<TInt128> across(2 * dy, ex0 * dy - ey0 * dx, -2 * dx, -s, s, lastX);
    const int rows = y1 - y0 + 1;
    if (along.FitsInt64(rows) && across.FitsInt64(rows)) {
        WideRows(y0, y1, lastX, TLinearSpan<std::int64_t>(along), TLinearSpan<std::int64_t>(across),
                 w, ax, ay, dx, dy, spans);
    } else {
        WideRows(y0, y1, lastX, along, across, w, ax, ay, dx, dy, spans);
    }
}

// Distance along the pen's segment of a point, clamped to its ends: where a
// wide line's dash pattern stands at a pixel centre.
//
// The one value of the line code in doubles. It is a length along the segment,
// a projection onto a direction whose length is a square root: exactly, it
// would cost a 128-bit division and an integer square root per pixel, where
// the doubles cost two multiplications. They give it to a few millionths of a
// pixel even with the ends 2^32 apart, so only a pixel centre that close to a
// dash boundary can take the state of the dash next to it. Nothing else rests
// on it: which pixels the pen covers is decided exactly (WideSpans), each of
// them is combined once whatever its dash says, and the same line gives the
// same positions again, so a NotXor dash still takes itself away.
class TAlong
{
public:
    TAlong(TPoint a, TPoint b, int width)
        : FAx(a.X + Offset(width))
        , FAy(a.Y + Offset(width))
    {
        const double bx = b.X + Offset(width), by = b.Y + Offset(width);
        FLength = std::hypot(bx - FAx, by - FAy);
        if (FLength > 0) {
            FUx = (bx - FAx) / FLength;
            FUy = (by - FAy) / FLength;
        }
    }
    double At(double x, double y) const
    {
        return std::clamp((x - FAx) * FUx + (y - FAy) * FUy, 0.0, FLength);
    }

private:
    static double Offset(int width) { return width % 2 ? 0.5 : 0.0; }

    double FAx, FAy;
    double FLength = 0;
    double FUx = 0, FUy = 0; // unit vector along the segment
};

void ThinPenLine(QImage& image, TPoint a, TPoint b, const TLinePen& pen, TRegionBuilder& touched)
{
    const TPixels pixels(image);
    const TDash& dash = pen.Dash;
    WithMode(pen.Mode, [&]<TPenMode M>(TModeTag<M>) {
        // The colour by value: a pixel store could alias the pen's.
        const auto combine = [color = pen.Color](TPixel& p) { p = Combine<M>(color, p); };
        if (dash.Solid()) {
            ThinLine(
                pixels, image.size(), a, b, [combine](TPixel& p, std::int64_t) { combine(p); },
                touched);
        } else {
            ThinLine(
                pixels, image.size(), a, b,
                [combine, &dash](TPixel& p, std::int64_t i) {
                    if (dash.On(i))
                        combine(p);
                },
                touched);
        }
    });
}

// The pen combined into the spans of the wide line a-b; the loops compiled per vector variant.
void CombineSpans(const TPixels& pixels, const TRowSpans& spans, TPoint a, TPoint b,
                  const TLinePen& pen)
{
    if (pen.Dash.Solid()) {
        WithMode(pen.Mode, [&]<TPenMode M>(TModeTag<M>) {
            for (const TRowSpan& span : spans)
                SolidRow<M>(pixels.Row(span.Y) + span.X0, span.X1 - span.X0, pen.Color);
        });
        return;
    }
    const TAlong along(a, b, pen.Width);
    WithMode(pen.Mode, [&]<TPenMode M>(TModeTag<M>) {
        for (const TRowSpan& span : spans) {
            TPixel* row = pixels.Row(span.Y);
            for (int x = span.X0; x < span.X1; ++x)
                if (pen.Dash.On(std::int64_t(along.At(x + 0.5, span.Y + 0.5))))
                    row[x] = Combine<M>(pen.Color, row[x]);
        }
    });
}

void WidePenLine(QImage& image, TPoint a, TPoint b, const TLinePen& pen, TRegionBuilder& touched)
{
    TRowSpans spans;
    WideSpans(image, a, b, pen.Width, spans);
    for (const TRowSpan& span : spans)
        touched.Add(span.Y, span.X0, span.X1);
    Vectors::Run<CombineSpans>(TPixels(image), spans, a, b, pen);
}

} // namespace

void Line(QImage& image, TPoint a, TPoint b, const TLinePen& pen, TRegionBuilder& touched)
{
    if (pen.Width <= 1)
        ThinPenLine(image, a, b, pen, touched);
    else
        WidePenLine(image, a, b, pen, touched);
}

} // namespace Raster
