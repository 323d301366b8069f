#include "Raster.h"

#include "TBrush.h"
#include "TColors.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Raster {

namespace {

// The clip arithmetic below multiplies coordinate spans, which go past 64 bits: a line from
// INT32_MIN to INT32_MAX spans 2^32 on each axis, and solving its steps for the clip bounds
// takes 2 * span * span, up to 2^65; a stretched picture's source index takes a target span
// of up to 2^33 times a picture side of up to 2^31. A double would round them.
__extension__ using Int128 = __int128;

constexpr Pixel Alpha = 0xFF000000u;

// The sixteen pen modes, with P the pen colour and S the pixel.
template <TPenMode M>
constexpr Pixel Apply(Pixel P, Pixel S)
{
    switch (M) {
    case pmBlack: return 0;
    case pmWhite: return ~Pixel(0);
    case pmNop: return S;
    case pmNot: return ~S;
    case pmCopy: return P;
    case pmNotCopy: return ~P;
    case pmMergePenNot: return ~P | S;
    case pmMaskPenNot: return ~P & S;
    case pmMergeNotPen: return P | ~S;
    case pmMaskNotPen: return P & ~S;
    case pmMerge: return P | S;
    case pmNotMerge: return ~(P | S);
    case pmMask: return P & S;
    case pmNotMask: return ~(P & S);
    case pmXor: return P ^ S;
    case pmNotXor: return ~(P ^ S);
    }
}

template <TPenMode M>
constexpr Pixel Combine(Pixel P, Pixel S)
{
    return Apply<M>(P, S) | Alpha;
}

template <TPenMode M>
using ModeTag = std::integral_constant<TPenMode, M>;

// Calls f with the pen mode as a compile-time constant, so that every inner
// loop is specialised for its mode.
template <class F>
void WithMode(TPenMode mode, F&& f)
{
    switch (mode) {
    case pmBlack: return f(ModeTag<pmBlack>{});
    case pmWhite: return f(ModeTag<pmWhite>{});
    case pmNop: return f(ModeTag<pmNop>{});
    case pmNot: return f(ModeTag<pmNot>{});
    case pmCopy: return f(ModeTag<pmCopy>{});
    case pmNotCopy: return f(ModeTag<pmNotCopy>{});
    case pmMergePenNot: return f(ModeTag<pmMergePenNot>{});
    case pmMaskPenNot: return f(ModeTag<pmMaskPenNot>{});
    case pmMergeNotPen: return f(ModeTag<pmMergeNotPen>{});
    case pmMaskNotPen: return f(ModeTag<pmMaskNotPen>{});
    case pmMerge: return f(ModeTag<pmMerge>{});
    case pmNotMerge: return f(ModeTag<pmNotMerge>{});
    case pmMask: return f(ModeTag<pmMask>{});
    case pmNotMask: return f(ModeTag<pmNotMask>{});
    case pmXor: return f(ModeTag<pmXor>{});
    case pmNotXor: return f(ModeTag<pmNotXor>{});
    }
}

// The image's pixel rows, taken once per operation: taking bits() detaches a
// shared image, which is worth doing once, not once per pixel.
class Pixels
{
public:
    explicit Pixels(QImage& image)
        : FBits(image.bits())
        , FStride(image.bytesPerLine())
    {
    }
    Pixel* Row(int y) const { return reinterpret_cast<Pixel*>(FBits + y * FStride); }

private:
    uchar* FBits;
    qsizetype FStride;
};

template <TPenMode M>
void SolidRow(Pixel* p, int n, Pixel P)
{
    if constexpr (M == pmNop) {
        return;
    } else if constexpr (M == pmCopy || M == pmNotCopy || M == pmBlack || M == pmWhite) {
        std::fill_n(p, n, Combine<M>(P, 0));
    } else {
        for (int i = 0; i < n; ++i)
            p[i] = Combine<M>(P, p[i]);
    }
}

template <TPenMode M>
void HatchRow(Pixel* p, int x0, int n, Pixel P, std::uint8_t bits)
{
    // mask[k] covers pixels x0 + k, x0 + k + 8, ...: the inner loop has fixed
    // masks, which keeps it vectorised.
    std::array<Pixel, 8> mask;
    for (int k = 0; k < 8; ++k)
        mask[k] = (bits >> ((x0 + k) & 7)) & 1 ? ~Pixel(0) : 0;
    const auto put = [&](Pixel& q, Pixel m) { q = (q & ~m) | (Combine<M>(P, q) & m); };
    int i = 0;
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 8; ++k)
            put(p[i + k], mask[k]);
    for (; i < n; ++i)
        put(p[i], mask[i & 7]);
}

template <TPenMode M>
void PatternRow(Pixel* p, int x0, int n, const Pixel* src, int width)
{
    int j = x0 % width;
    if constexpr (M == pmCopy) {
        while (n > 0) {
            const int run = std::min(n, width - j);
            std::memcpy(p, src + j, std::size_t(run) * sizeof(Pixel));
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
            QPainter(&cell).fillRect(cell.rect(),
                                     QBrush(Qt::black, qtStyle[s - int(bsHorizontal)]));
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    if ((cell.pixel(x, y) & 0xFFFFFF) == 0)
                        bits[s][y] |= std::uint8_t(1u << x);
        }
        return bits;
    }();
    return table[std::size_t(style)];
}

std::int64_t FloorDiv(Int128 a, Int128 b) // b > 0
{
    Int128 q = a / b;
    if (a % b != 0 && a < 0)
        --q;
    return std::int64_t(q);
}

std::int64_t CeilDiv(Int128 a, Int128 b) // b > 0
{
    return -FloorDiv(-a, b);
}

} // namespace

Pixel ToPixel(TColor color)
{
    return ToQColor(color).rgb() | Alpha;
}

Fill SolidFill(TColor color)
{
    return {Fill::Kind::Solid, ToPixel(color)};
}

Fill BrushFill(const TBrush& brush)
{
    if (brush.HasPattern())
        return {Fill::Kind::Pattern, 0, nullptr, &brush.Pattern()};
    switch (brush.Style()) {
    case bsSolid: return SolidFill(brush.Color());
    case bsClear: return {};
    default: return {Fill::Kind::Hatch, ToPixel(brush.Color()), &HatchBits(brush.Style())};
    }
}

void FillRect(QImage& image, const QRect& rect, const Fill& fill, TPenMode mode)
{
    if (rect.isEmpty() || fill.kind == Fill::Kind::None)
        return;
    const int x0 = rect.left(), n = rect.width(), top = rect.top(), bottom = rect.bottom();
    const Pixels pixels(image);
    WithMode(mode, [&]<TPenMode M>(ModeTag<M>) {
        switch (fill.kind) {
        case Fill::Kind::Solid:
            for (int y = top; y <= bottom; ++y)
                SolidRow<M>(pixels.Row(y) + x0, n, fill.color);
            break;
        case Fill::Kind::Hatch:
            for (int y = top; y <= bottom; ++y)
                HatchRow<M>(pixels.Row(y) + x0, x0, n, fill.color, (*fill.hatch)[y & 7]);
            break;
        case Fill::Kind::Pattern: {
            const QImage& pat = *fill.pattern;
            for (int y = top; y <= bottom; ++y) {
                const auto* src =
                    reinterpret_cast<const Pixel*>(pat.constScanLine(y % pat.height()));
                PatternRow<M>(pixels.Row(y) + x0, x0, n, src, pat.width());
            }
            break;
        }
        case Fill::Kind::None: break;
        }
    });
}

Dash::Dash(TPenStyle style, int unit)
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

void RegionBuilder::Flush()
{
    if (FBand >= 0)
        FRects.emplace_back(FLeft, FTop, FRight - FLeft, FBottom - FTop + 1);
}

QRegion RegionBuilder::Take()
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
template <class Plot>
void ThinLine(const QImage& image, TPoint a, TPoint b, Plot plot)
{
    const std::int64_t dx = std::int64_t(b.X) - a.X, dy = std::int64_t(b.Y) - a.Y;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const std::int64_t major0 = xMajor ? a.X : a.Y, minor0 = xMajor ? a.Y : a.X;
    const std::int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
    const std::int64_t majorSize = xMajor ? image.width() : image.height();
    const std::int64_t minorSize = xMajor ? image.height() : image.width();
    const std::int64_t sMajor = dMajor < 0 ? -1 : 1, sMinor = dMinor < 0 ? -1 : 1;
    const std::int64_t B = std::abs(dMajor), A = std::abs(dMinor);

    // Step i puts the major coordinate at major0 + sMajor*i, and the minor one at
    // minor0 + sMinor*q(i), q(i) = floor((2*i*A + B) / (2*B)): i*A/B rounded, halves up.
    // The steps inside the image are those whose major coordinate lies in [0, majorSize)
    // and whose q(i) lies in [qLo, qHi], the minor range [0, minorSize) counted from minor0
    // in the direction sMinor. q never falls as i grows, so that too is a range of i:
    //   q(i) >= qLo      <=>  2*i*A + B >= 2*B*qLo      <=>  i >= ceil((2*B*qLo - B) / (2*A))
    //   q(i) <= qHi      <=>  2*i*A + B <  2*B*(qHi+1)  <=>  i <  ceil((2*B*(qHi+1) - B) / (2*A))
    // With A == 0 (a horizontal or vertical line) q stays 0, and with B == 0 (one point) there
    // is one step: each is inside or not as a whole.
    std::int64_t lo = 0, hi = B;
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
    if (B == 0) {
        if (qLo > 0 || qHi < 0)
            return;
    } else if (A > 0) {
        keepMajor(CeilDiv(Int128(2) * B * qLo - B, Int128(2) * A),
                  CeilDiv(Int128(2) * B * (qHi + 1) - B, Int128(2) * A) - 1);
    } else if (qLo > 0 || qHi < 0) {
        return;
    }
    if (lo > hi)
        return;

    const std::int64_t twoB = 2 * std::max<std::int64_t>(B, 1), twoA = 2 * A;
    const Int128 num = Int128(2) * lo * A + B;
    const std::int64_t q = std::int64_t(num / twoB), rem = std::int64_t(num % twoB);
    // Everything inside the clip fits an int from here on.
    const auto walk = [&](auto xMajorTag) {
        int major = int(major0 + sMajor * lo), minor = int(minor0 + sMinor * q);
        const int stepMajor = int(sMajor), stepMinor = int(sMinor);
        std::int64_t r = rem;
        for (std::int64_t i = lo; i <= hi; ++i, major += stepMajor) {
            if constexpr (decltype(xMajorTag)::value)
                plot(major, minor, i);
            else
                plot(minor, major, i);
            r += twoA;
            if (r >= twoB) {
                r -= twoB;
                minor += stepMinor;
            }
        }
    };
    if (xMajor)
        walk(std::true_type{});
    else
        walk(std::false_type{});
}

// An open interval of x, grown by covering others; empty while lo >= hi.
struct Interval
{
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void Cover(double l, double h)
    {
        if (l < h) {
            lo = std::min(lo, l);
            hi = std::max(hi, h);
        }
    }
};

// Points closer than r to the segment from a to b, for a pen of width 2r with
// round caps. The terms that do not change from row to row are worked out once.
struct Capsule
{
    Capsule(double ax, double ay, double bx, double by, double r)
        : ax(ax)
        , ay(ay)
        , bx(bx)
        , by(by)
        , r(r)
        , len(std::hypot(bx - ax, by - ay))
    {
        if (len > 0) {
            ux = (bx - ax) / len;
            uy = (by - ay) / len;
            invUx = ux != 0 ? 1 / ux : 0;
            invUy = uy != 0 ? 1 / uy : 0;
        }
    }

    double ax, ay, bx, by, r, len;
    double ux = 0, uy = 0;       // unit vector along the segment
    double invUx = 0, invUy = 0; // their inverses, 0 where they are 0

    void CoverDisc(Interval& out, double cx, double cy, double py) const
    {
        const double d = py - cy, h2 = r * r - d * d;
        if (h2 > 0) {
            const double h = std::sqrt(h2);
            out.Cover(cx - h, cx + h);
        }
    }

    // Narrows [l, h] to the x with lo <= k*x + c <= hi, given 1/k; k == 0 keeps
    // all or nothing.
    static void Restrict(double& l, double& h, double invK, double c, double lo, double hi)
    {
        if (invK == 0) {
            if (!(c >= lo && c <= hi))
                h = l;
            return;
        }
        double x1 = (lo - c) * invK, x2 = (hi - c) * invK;
        if (x1 > x2)
            std::swap(x1, x2);
        l = std::max(l, x1);
        h = std::min(h, x2);
    }

    // The x extent of the capsule on the horizontal line at height py.
    Interval At(double py) const
    {
        Interval out;
        CoverDisc(out, ax, ay, py);
        CoverDisc(out, bx, by, py);
        if (len > 0) {
            // Along the segment 0 <= s <= len, across it -r < t < r, both linear in x.
            double l = -std::numeric_limits<double>::infinity();
            double h = std::numeric_limits<double>::infinity();
            const double ey = py - ay;
            Restrict(l, h, invUx, ey * uy - ax * ux, 0, len);
            Restrict(l, h, invUy, -ey * ux - ax * uy, -r, r);
            out.Cover(l, h);
        }
        return out;
    }

    // Distance along the segment of the point (x, py), clamped to its ends.
    double Along(double x, double py) const
    {
        return std::clamp((x - ax) * ux + (py - ay) * uy, 0.0, len);
    }
};

template <class Plot>
void WideLine(const QImage& image, TPoint a, TPoint b, int width, Plot plotRow)
{
    const double offset = width % 2 ? 0.5 : 0.0;
    const Capsule c(a.X + offset, a.Y + offset, b.X + offset, b.Y + offset, width / 2.0);
    const double top = std::min(c.ay, c.by) - c.r, bottom = std::max(c.ay, c.by) + c.r;
    const int y0 = int(std::clamp(std::floor(top) - 1, 0.0, double(image.height())));
    const int y1 = int(std::clamp(std::ceil(bottom) + 1, 0.0, double(image.height() - 1)));
    for (int y = y0; y <= y1; ++y) {
        const Interval in = c.At(y + 0.5);
        if (!(in.lo < in.hi))
            continue;
        // Pixel x is covered when its centre x + 0.5 lies inside the interval.
        const double first = std::floor(in.lo - 0.5) + 1, last = std::ceil(in.hi - 0.5) - 1;
        const int x0 = int(std::max(first, 0.0));
        const int x1 = int(std::min(last, double(image.width() - 1)));
        if (x0 <= x1)
            plotRow(y, x0, x1 + 1, c);
    }
}

} // namespace

void Line(QImage& image, TPoint a, TPoint b, const LinePen& pen, RegionBuilder& touched)
{
    const Pixels pixels(image);
    const Dash& dash = pen.dash;
    WithMode(pen.mode, [&]<TPenMode M>(ModeTag<M>) {
        const auto plot = [&](int x, int y) {
            Pixel& p = pixels.Row(y)[x];
            p = Combine<M>(pen.color, p);
            touched.AddPixel(x, y);
        };
        if (pen.width <= 1 && dash.Solid()) {
            ThinLine(image, a, b, [&](int x, int y, std::int64_t) { plot(x, y); });
        } else if (pen.width <= 1) {
            ThinLine(image, a, b, [&](int x, int y, std::int64_t i) {
                if (dash.On(i))
                    plot(x, y);
            });
        } else {
            WideLine(image, a, b, pen.width, [&](int y, int x0, int x1, const Capsule& c) {
                Pixel* row = pixels.Row(y);
                touched.Add(y, x0, x1);
                if (dash.Solid()) {
                    SolidRow<M>(row + x0, x1 - x0, pen.color);
                    return;
                }
                for (int x = x0; x < x1; ++x)
                    if (dash.On(std::int64_t(c.Along(x + 0.5, y + 0.5))))
                        row[x] = Combine<M>(pen.color, row[x]);
            });
        }
    });
}

namespace {

// The clipped range of pixel indices between two edges given in either order.
bool Span(std::int64_t e1, std::int64_t e2, int size, int& first, int& last)
{
    first = int(std::max<std::int64_t>(std::min(e1, e2), 0));
    last = int(std::min<std::int64_t>(std::max(e1, e2), size) - 1);
    return first <= last;
}

} // namespace

QRect Blit(QImage& image, int x, int y, const QImage& src)
{
    int x0, x1, y0, y1;
    if (!Span(x, std::int64_t(x) + src.width(), image.width(), x0, x1) ||
        !Span(y, std::int64_t(y) + src.height(), image.height(), y0, y1))
        return {};
    const Pixels pixels(image);
    for (int row = y0; row <= y1; ++row) {
        const auto* from = reinterpret_cast<const Pixel*>(src.constScanLine(row - y)) + (x0 - x);
        std::memcpy(pixels.Row(row) + x0, from, std::size_t(x1 - x0 + 1) * sizeof(Pixel));
    }
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

namespace {

// For each target coordinate first..last (clipped), the source index that the
// centre of that target pixel falls on, mapping [origin, origin+extent) onto
// [0, size); extent may be negative.
std::vector<int> NearestMap(std::int64_t origin, std::int64_t extent, int size, int first, int last)
{
    std::vector<int> map;
    map.reserve(std::size_t(std::max(0, last - first + 1)));
    for (std::int64_t t = first; t <= last; ++t) {
        const Int128 num = Int128(2 * (t - origin) + 1) * size;
        const std::int64_t s = FloorDiv(extent > 0 ? num : -num, Int128(2) * std::abs(extent));
        map.push_back(int(std::clamp<std::int64_t>(s, 0, size - 1)));
    }
    return map;
}

} // namespace

QRect Stretch(QImage& image, const TRect& r, const QImage& src)
{
    const std::int64_t w = std::int64_t(r.Right) - r.Left, h = std::int64_t(r.Bottom) - r.Top;
    int x0, x1, y0, y1;
    if (w == 0 || h == 0 || !Span(r.Left, r.Right, image.width(), x0, x1) ||
        !Span(r.Top, r.Bottom, image.height(), y0, y1))
        return {};
    const std::vector<int> xs = NearestMap(r.Left, w, src.width(), x0, x1);
    const std::vector<int> ys = NearestMap(r.Top, h, src.height(), y0, y1);
    const Pixels pixels(image);
    for (int y = y0; y <= y1; ++y) {
        const auto* from =
            reinterpret_cast<const Pixel*>(src.constScanLine(ys[std::size_t(y - y0)]));
        Pixel* to = pixels.Row(y) + x0;
        for (std::size_t i = 0; i < xs.size(); ++i)
            to[i] = from[xs[i]];
    }
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

} // namespace Raster
