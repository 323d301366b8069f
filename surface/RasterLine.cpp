// Lines: dash patterns, thin Bresenham lines and wide round-capped ones, clipped before
// any pixel is visited, and the region they touched.

#include "Raster.h"
#include "RasterKernels.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
        FRects.emplace_back(FLeft, FTop, FRight - FLeft, FBottom - FTop + 1);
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
            r += twoRise;
            if (r >= twoRun) {
                r -= twoRun;
                minor += stepMinor;
            }
        }
    };
    if (xMajor)
        walk(std::true_type{});
    else
        walk(std::false_type{});
}

// An open interval of x, grown by covering others; empty while Lo >= Hi.
struct TInterval
{
    double Lo = std::numeric_limits<double>::infinity();
    double Hi = -std::numeric_limits<double>::infinity();
    void Cover(double l, double h)
    {
        if (l < h) {
            Lo = std::min(Lo, l);
            Hi = std::max(Hi, h);
        }
    }
};

// Points closer than r to the segment from a to b, for a pen of width 2r with
// round caps. The terms that do not change from row to row are worked out once.
struct TCapsule
{
    TCapsule(double ax, double ay, double bx, double by, double r)
        : Ax(ax)
        , Ay(ay)
        , Bx(bx)
        , By(by)
        , R(r)
        , Len(std::hypot(bx - ax, by - ay))
    {
        if (Len > 0) {
            Ux = (bx - ax) / Len;
            Uy = (by - ay) / Len;
            InvUx = Ux != 0 ? 1 / Ux : 0;
            InvUy = Uy != 0 ? 1 / Uy : 0;
        }
    }

    double Ax, Ay, Bx, By, R, Len;
    double Ux = 0, Uy = 0;       // unit vector along the segment
    double InvUx = 0, InvUy = 0; // their inverses, 0 where they are 0

    void CoverDisc(TInterval& out, double cx, double cy, double py) const
    {
        const double d = py - cy, h2 = R * R - d * d;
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
    TInterval At(double py) const
    {
        TInterval out;
        CoverDisc(out, Ax, Ay, py);
        CoverDisc(out, Bx, By, py);
        if (Len > 0) {
            // Along the segment 0 <= s <= Len, across it -R < t < R, both linear in x.
            double l = -std::numeric_limits<double>::infinity();
            double h = std::numeric_limits<double>::infinity();
            const double ey = py - Ay;
            Restrict(l, h, InvUx, ey * Uy - Ax * Ux, 0, Len);
            Restrict(l, h, InvUy, -ey * Ux - Ax * Uy, -R, R);
            out.Cover(l, h);
        }
        return out;
    }

    // Distance along the segment of the point (x, py), clamped to its ends.
    double Along(double x, double py) const
    {
        return std::clamp((x - Ax) * Ux + (py - Ay) * Uy, 0.0, Len);
    }
};

template <class Plot>
void WideLine(const QImage& image, TPoint a, TPoint b, int width, Plot plotRow)
{
    const double offset = width % 2 ? 0.5 : 0.0;
    const TCapsule c(a.X + offset, a.Y + offset, b.X + offset, b.Y + offset, width / 2.0);
    const double top = std::min(c.Ay, c.By) - c.R, bottom = std::max(c.Ay, c.By) + c.R;
    const int y0 = int(std::clamp(std::floor(top) - 1, 0.0, double(image.height())));
    const int y1 = int(std::clamp(std::ceil(bottom) + 1, 0.0, double(image.height() - 1)));
    for (int y = y0; y <= y1; ++y) {
        const TInterval in = c.At(y + 0.5);
        if (!(in.Lo < in.Hi))
            continue;
        // Pixel x is covered when its centre x + 0.5 lies inside the interval.
        const double first = std::floor(in.Lo - 0.5) + 1, last = std::ceil(in.Hi - 0.5) - 1;
        const int x0 = int(std::max(first, 0.0));
        const int x1 = int(std::min(last, double(image.width() - 1)));
        if (x0 <= x1)
            plotRow(y, x0, x1 + 1, c);
    }
}

} // namespace

void Line(QImage& image, TPoint a, TPoint b, const TLinePen& pen, TRegionBuilder& touched)
{
    const TPixels pixels(image);
    const TDash& dash = pen.Dash;
    WithMode(pen.Mode, [&]<TPenMode M>(TModeTag<M>) {
        const auto plot = [&](int x, int y) {
            TPixel& p = pixels.Row(y)[x];
            p = Combine<M>(pen.Color, p);
            touched.AddPixel(x, y);
        };
        if (pen.Width <= 1 && dash.Solid()) {
            ThinLine(image, a, b, [&](int x, int y, std::int64_t) { plot(x, y); });
        } else if (pen.Width <= 1) {
            ThinLine(image, a, b, [&](int x, int y, std::int64_t i) {
                if (dash.On(i))
                    plot(x, y);
            });
        } else {
            WideLine(image, a, b, pen.Width, [&](int y, int x0, int x1, const TCapsule& c) {
                TPixel* row = pixels.Row(y);
                touched.Add(y, x0, x1);
                if (dash.Solid()) {
                    SolidRow<M>(row + x0, x1 - x0, pen.Color);
                    return;
                }
                for (int x = x0; x < x1; ++x)
                    if (dash.On(std::int64_t(c.Along(x + 0.5, y + 0.5))))
                        row[x] = Combine<M>(pen.Color, row[x]);
            });
        }
    });
}

} // namespace Raster
