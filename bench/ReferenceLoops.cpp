/*
 * Inverts pixels with plain loops over 32-bit rows: rectangles directly, outlines as up to four
 * rectangles, thin lines by an integer error term and wide lines from row spans. WideLineSpans
 * does the geometry of a wide line through TCapsule beforehand, and InvertSpans then only writes
 * pixels. An inversion undoes itself when repeated with the same pen, so a figure must visit each
 * of its pixels exactly once.
 */
#include "ReferenceLoops.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

void FillBytes(TBenchSurface& surface, unsigned char value)
{
    std::memset(surface.Bits(), value, size_t(surface.Image.sizeInBytes()));
}

void InvertRect(TBenchSurface& surface, const QRect& area, quint32 pen)
{
    // Bounds in locals: the pixel stores could alias the rectangle's ints.
    const int left = area.left(), right = area.right(), bottom = area.bottom();
    const qsizetype stride = surface.Stride();
    // The stride counts pixels, not bytes, so it can be added to the row pointer as it is.
    quint32* row = surface.Bits() + area.top() * stride;
    for (int y = area.top(); y <= bottom; ++y, row += stride)
        for (int x = left; x <= right; ++x)
            row[x] = ~(pen ^ row[x]);
}

void InvertOutline(TBenchSurface& surface, const QRect& area, int width, quint32 pen)
{
    const int w = std::max(width, 1);
    // The corners belong to the top and bottom bars and the sides fill only the rows between, as a
    // corner inverted twice would be restored. A 10x8 area with width 2 gets bars on rows 0-1 and
    // 6-7 and sides on rows 2-5.
    const int sideHeight = area.height() - 2 * w;
    InvertRect(surface, QRect(area.left(), area.top(), area.width(), w), pen);
    InvertRect(surface, QRect(area.left(), area.bottom() - w + 1, area.width(), w), pen);
    if (sideHeight <= 0)
        return;
    InvertRect(surface, QRect(area.left(), area.top() + w, w, sideHeight), pen);
    InvertRect(surface, QRect(area.right() - w + 1, area.top() + w, w, sideHeight), pen);
}

void InvertBresenham(TBenchSurface& surface, QPoint a, QPoint b, quint32 pen)
{
    quint32* const bits = surface.Bits();
    const qsizetype stride = surface.Stride();
    const int dx = std::abs(b.x() - a.x());
    const int dy = -std::abs(b.y() - a.y());
    const int sx = a.x() < b.x() ? 1 : -1;
    const int sy = a.y() < b.y() ? 1 : -1;
    // From (0,0) to (4,2), dx is 4, dy is -2 and the error starts at 2; the loop visits (0,0),
    // (1,1), (2,1), (3,2) and (4,2).
    int error = dx + dy;
    for (int x = a.x(), y = a.y();;) {
        quint32& pixel = bits[y * stride + x];
        pixel = ~(pen ^ pixel);
        // Tested after the pixel is written, so the end point is included and a equal to b gives
        // one pixel.
        if (x == b.x() && y == b.y())
            return;
        // Taken once, before either step changes the error, so that both tests judge the same
        // position and a diagonal step stays possible.
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// An open interval of x; empty when Lo >= Hi.
struct TSpan
{
    // The reversed infinities make a default span empty and let Row widen it with min and max from
    // nothing.
    double Lo = Infinity;
    double Hi = -Infinity;
    bool Empty() const { return Lo >= Hi; }
};

TSpan Intersect(TSpan a, TSpan b)
{
    return {std::max(a.Lo, b.Lo), std::min(a.Hi, b.Hi)};
}

// x with lo < coefficient * x + offset < hi.
TSpan Solve(double coefficient, double offset, double lo, double hi)
{
    // Without x in the inequality the row lies wholly inside or wholly outside, and there is
    // nothing to divide by.
    if (coefficient == 0)
        return lo < offset && offset < hi ? TSpan{-Infinity, Infinity} : TSpan{};
    const double a = (lo - offset) / coefficient;
    const double b = (hi - offset) / coefficient;
    // A negative coefficient swaps the ends: 0 < -2x + 10 < 6 gives 5 and 2, so the span is 2 to
    // 5.
    return {std::min(a, b), std::max(a, b)};
}

TSpan DiscRow(QPoint centre, double radius, int y)
{
    const double dy = y - centre.y();
    const double reach = radius * radius - dy * dy;
    // A row that only touches the disc holds no point strictly inside; leaving here also keeps the
    // root's argument positive.
    if (reach <= 0)
        return {};
    const double half = std::sqrt(reach);
    return {centre.x() - half, centre.x() + half};
}

// The row cuts the capsule, a convex shape, in one span: the union of the cuts
// of the two end discs and of the band between them.
class TCapsule
{
public:
    TCapsule(QPoint a, QPoint b, double radius)
        : FA(a)
        , FB(b)
        , FRadius(radius)
        , FDx(b.x() - a.x())
        , FDy(b.y() - a.y())
        , FLength(std::hypot(FDx, FDy))
    {
    }

    TSpan Row(int y) const
    {
        const double ey = y - FA.y();
        // With ex = x - a.x: |ex*dy - ey*dx| < radius*length and 0 < ex*dx + ey*dy < length^2.
        const TSpan across = Solve(FDy, -ey * FDx, -FRadius * FLength, FRadius * FLength);
        const TSpan along = Solve(FDx, ey * FDy, 0, FLength * FLength);
        const TSpan band = Intersect(across, along);
        TSpan result;
        for (const TSpan& part : {TSpan{band.Lo + FA.x(), band.Hi + FA.x()},
                                  DiscRow(FA, FRadius, y), DiscRow(FB, FRadius, y)}) {
            if (part.Empty())
                continue;
            result.Lo = std::min(result.Lo, part.Lo);
            result.Hi = std::max(result.Hi, part.Hi);
        }
        return result;
    }

private:
    QPoint FA, FB;
    // FLength is initialised from FDx and FDy, so it must stay declared after them.
    double FRadius, FDx, FDy, FLength;
};

} // namespace

std::vector<TRowSpan> WideLineSpans(QPoint a, QPoint b, int width, QSize clip)
{
    const double radius = width / 2.0;
    const int reach = int(std::ceil(radius));
    const int top = std::max(std::min(a.y(), b.y()) - reach, 0);
    const int bottom = std::min(std::max(a.y(), b.y()) + reach, clip.height() - 1);
    const TCapsule capsule(a, b, radius);
    std::vector<TRowSpan> spans;
    for (int y = top; y <= bottom; ++y) {
        const TSpan span = capsule.Row(y);
        if (span.Empty())
            continue;
        // The ends are excluded, even when whole: a span from 2 to 5 gives columns 3 and 4, and
        // one from 2.3 to 5.7 gives 3 to 5.
        const int left = std::max(int(std::floor(span.Lo)) + 1, 0);
        const int right = std::min(int(std::ceil(span.Hi)) - 1, clip.width() - 1);
        // A span may fall between two columns or outside the clip; such rows are left out.
        if (left <= right)
            spans.push_back({y, left, right});
    }
    return spans;
}

void InvertSpans(TBenchSurface& surface, const std::vector<TRowSpan>& spans, quint32 pen)
{
    quint32* const bits = surface.Bits();
    const qsizetype stride = surface.Stride();
    for (const TRowSpan& span : spans) {
        // A local bound, as pixel stores could alias the span's ints.
        const int right = span.Right;
        quint32* row = bits + span.Y * stride;
        for (int x = span.Left; x <= right; ++x)
            row[x] = ~(pen ^ row[x]);
    }
}
