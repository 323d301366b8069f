#include "ReferenceLoops.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

void fillBytes(BenchSurface& surface, unsigned char value)
{
    std::memset(surface.bits(), value, size_t(surface.image.sizeInBytes()));
}

void invertRect(BenchSurface& surface, const QRect& area, quint32 pen)
{
    // Bounds in locals: the pixel stores could alias the rectangle's ints.
    const int left = area.left(), right = area.right(), bottom = area.bottom();
    const qsizetype stride = surface.stride();
    quint32* row = surface.bits() + area.top() * stride;
    for (int y = area.top(); y <= bottom; ++y, row += stride)
        for (int x = left; x <= right; ++x)
            row[x] = ~(pen ^ row[x]);
}

void invertOutline(BenchSurface& surface, const QRect& area, int width, quint32 pen)
{
    const int w = std::max(width, 1);
    const int sideHeight = area.height() - 2 * w;
    invertRect(surface, QRect(area.left(), area.top(), area.width(), w), pen);
    invertRect(surface, QRect(area.left(), area.bottom() - w + 1, area.width(), w), pen);
    if (sideHeight <= 0)
        return;
    invertRect(surface, QRect(area.left(), area.top() + w, w, sideHeight), pen);
    invertRect(surface, QRect(area.right() - w + 1, area.top() + w, w, sideHeight), pen);
}

void invertBresenham(BenchSurface& surface, QPoint a, QPoint b, quint32 pen)
{
    quint32* const bits = surface.bits();
    const qsizetype stride = surface.stride();
    const int dx = std::abs(b.x() - a.x());
    const int dy = -std::abs(b.y() - a.y());
    const int sx = a.x() < b.x() ? 1 : -1;
    const int sy = a.y() < b.y() ? 1 : -1;
    int error = dx + dy;
    for (int x = a.x(), y = a.y();;) {
        quint32& pixel = bits[y * stride + x];
        pixel = ~(pen ^ pixel);
        if (x == b.x() && y == b.y())
            return;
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

constexpr double infinity = std::numeric_limits<double>::infinity();

// An open interval of x; empty when lo >= hi.
struct Span
{
    double lo = infinity;
    double hi = -infinity;
    bool empty() const { return lo >= hi; }
};

Span intersect(Span a, Span b)
{
    return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)};
}

// x with lo < coefficient * x + offset < hi.
Span solve(double coefficient, double offset, double lo, double hi)
{
    if (coefficient == 0)
        return lo < offset && offset < hi ? Span{-infinity, infinity} : Span{};
    const double a = (lo - offset) / coefficient;
    const double b = (hi - offset) / coefficient;
    return {std::min(a, b), std::max(a, b)};
}

Span discRow(QPoint centre, double radius, int y)
{
    const double dy = y - centre.y();
    const double reach = radius * radius - dy * dy;
    if (reach <= 0)
        return {};
    const double half = std::sqrt(reach);
    return {centre.x() - half, centre.x() + half};
}

// The row cuts the capsule, a convex shape, in one span: the union of the cuts
// of the two end discs and of the band between them.
class Capsule
{
public:
    Capsule(QPoint a, QPoint b, double radius)
        : a(a)
        , b(b)
        , radius(radius)
        , dx(b.x() - a.x())
        , dy(b.y() - a.y())
        , length(std::hypot(dx, dy))
    {
    }

    Span row(int y) const
    {
        const double ey = y - a.y();
        // With ex = x - a.x: |ex*dy - ey*dx| < radius*length and 0 < ex*dx + ey*dy < length^2.
        const Span across = solve(dy, -ey * dx, -radius * length, radius * length);
        const Span along = solve(dx, ey * dy, 0, length * length);
        const Span band = intersect(across, along);
        Span result;
        for (const Span& part : {Span{band.lo + a.x(), band.hi + a.x()}, discRow(a, radius, y),
                                 discRow(b, radius, y)}) {
            if (part.empty())
                continue;
            result.lo = std::min(result.lo, part.lo);
            result.hi = std::max(result.hi, part.hi);
        }
        return result;
    }

private:
    QPoint a, b;
    double radius, dx, dy, length;
};

} // namespace

std::vector<RowSpan> wideLineSpans(QPoint a, QPoint b, int width, QSize clip)
{
    const double radius = width / 2.0;
    const int reach = int(std::ceil(radius));
    const int top = std::max(std::min(a.y(), b.y()) - reach, 0);
    const int bottom = std::min(std::max(a.y(), b.y()) + reach, clip.height() - 1);
    const Capsule capsule(a, b, radius);
    std::vector<RowSpan> spans;
    for (int y = top; y <= bottom; ++y) {
        const Span span = capsule.row(y);
        if (span.empty())
            continue;
        const int left = std::max(int(std::floor(span.lo)) + 1, 0);
        const int right = std::min(int(std::ceil(span.hi)) - 1, clip.width() - 1);
        if (left <= right)
            spans.push_back({y, left, right});
    }
    return spans;
}

void invertSpans(BenchSurface& surface, const std::vector<RowSpan>& spans, quint32 pen)
{
    quint32* const bits = surface.bits();
    const qsizetype stride = surface.stride();
    for (const RowSpan& span : spans) {
        const int right = span.right;
        quint32* row = bits + span.y * stride;
        for (int x = span.left; x <= right; ++x)
            row[x] = ~(pen ^ row[x]);
    }
}
