#pragma once
// Exact integer arithmetic for the raster code: floor and ceiling division of 128-bit
// numerators, quotients that advance by a fixed step from one row to the next, the run of x
// that solves a linear inequality on each row, and integer square roots. Pixel rules decided
// with these never round.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Raster {

// Clipping lines and stretching pictures multiplies coordinate spans past 64 bits: a line from
// INT32_MIN to INT32_MAX spans 2^32 on each axis, and solving its steps for the clip bounds
// takes 2 * span * span, up to 2^65; a stretched picture's source index takes a target span
// of up to 2^33 times a picture side of up to 2^31. A double would round them.
__extension__ using TInt128 = __int128;
__extension__ using TUInt128 = unsigned __int128;

inline TInt128 FloorQuotient(TInt128 a, TInt128 b) // b > 0
{
    const TInt128 q = a / b;
    return q * b > a ? q - 1 : q;
}

inline std::int64_t FloorDiv(TInt128 a, TInt128 b) // b > 0, the quotient within 64 bits
{
    return std::int64_t(FloorQuotient(a, b));
}

// floor(a / b) with its remainder, 0 <= Rest < b.
struct TFloorDivision
{
    TInt128 Quotient;
    std::int64_t Rest;
};

inline TFloorDivision FloorDivide(TInt128 a, std::int64_t b) // b > 0
{
    const TInt128 q = FloorQuotient(a, b);
    return {q, std::int64_t(a - q * b)};
}

inline std::int64_t CeilDiv(TInt128 a, TInt128 b) // b > 0
{
    return -FloorDiv(-a, b);
}

// An inclusive range of x, empty while First > Last.
struct TSpan
{
    std::int64_t First = 1;
    std::int64_t Last = 0;
    bool Empty() const { return First > Last; }
    void Cover(const TSpan& other)
    {
        if (other.Empty())
            return;
        if (Empty()) {
            *this = other;
            return;
        }
        First = std::min(First, other.First);
        Last = std::max(Last, other.Last);
    }
};

// floor(n / d) for a numerator n that grows by step from one row to the next,
// its quotient held in TInt.
template <class TInt>
class TFloorSteps
{
public:
    TFloorSteps(TInt128 n, std::int64_t d, std::int64_t step) // d > 0
        : TFloorSteps(FloorDivide(n, d), FloorDivide(step, d), d)
    {
    }
    template <class TOther>
    explicit TFloorSteps(const TFloorSteps<TOther>& other)
        : FQuotient(TInt(other.FQuotient))
        , FRest(other.FRest)
        , FDivisor(other.FDivisor)
        , FStepQuotient(other.FStepQuotient)
        , FStepRest(other.FStepRest)
    {
    }

    TInt Value() const { return FQuotient; }
    // floor((n + c) / d) for a constant c = cq * d + cr, 0 <= cr < d.
    TInt Plus(TInt cq, std::int64_t cr) const { return FQuotient + cq + (FRest + cr >= FDivisor); }
    // n + step = (q + stepQ) * d + (rest + stepRest), and 0 <= rest + stepRest < 2d.
    // Without a branch: whether it carries follows the slope, not a pattern.
    void Next()
    {
        FRest += FStepRest;
        const bool carry = FRest >= FDivisor;
        FRest -= carry ? FDivisor : 0;
        FQuotient += FStepQuotient + carry;
    }
    // The largest quotient over the coming rows.
    TInt128 Reach(int rows) const
    {
        return (FQuotient < 0 ? -TInt128(FQuotient) : TInt128(FQuotient)) +
               TInt128(rows) * (std::abs(FStepQuotient) + 1);
    }

private:
    template <class>
    friend class TFloorSteps;

    TFloorSteps(TFloorDivision start, TFloorDivision step, std::int64_t d)
        : FQuotient(TInt(start.Quotient))
        , FRest(start.Rest)
        , FDivisor(d)
        , FStepQuotient(std::int64_t(step.Quotient))
        , FStepRest(step.Rest)
    {
    }

    TInt FQuotient;
    std::int64_t FRest, FDivisor, FStepQuotient, FStepRest;
};

// The x of each row with lo <= k*x + n <= hi, n growing by delta from one row
// to the next, clipped to 0 .. lastX. With k == 0 that is every x or none.
template <class TInt>
class TLinearSpan
{
public:
    TLinearSpan(std::int64_t k, TInt128 n, std::int64_t delta, TInt128 lo, TInt128 hi,
                std::int64_t lastX)
        : FAllOrNothing(k == 0)
        , FLastX(lastX)
        // With k < 0 the bounds swap; ceil(m / d) = floor((m + d - 1) / d).
        , FFirst(k > 0   ? lo - n + k - 1
                 : k < 0 ? n - hi - k - 1
                         : lo - n,
                 Divisor(k), k < 0 ? delta : -delta)
    {
        // The last x's numerator lies a constant above the first's (with k == 0,
        // lo - n <= 0 <= hi - n is asked of the two numerators themselves).
        const TFloorDivision gap = FloorDivide((hi - lo) - (Divisor(k) - 1), Divisor(k));
        FGapQuotient = TInt(gap.Quotient);
        FGapRest = gap.Rest;
    }
    template <class TOther>
    explicit TLinearSpan(const TLinearSpan<TOther>& other)
        : FAllOrNothing(other.FAllOrNothing)
        , FLastX(other.FLastX)
        , FFirst(other.FFirst)
        , FGapQuotient(TInt(other.FGapQuotient))
        , FGapRest(other.FGapRest)
    {
    }

    // Whether the bounds of the coming rows fit 64 bits, as they do unless the
    // line reaches far past the image.
    bool FitsInt64(int rows) const
    {
        constexpr TInt128 limit = TInt128(1) << 62;
        const TInt128 gap = FGapQuotient < 0 ? -TInt128(FGapQuotient) : TInt128(FGapQuotient);
        return FFirst.Reach(rows) < limit && gap < limit;
    }
    TSpan Span() const
    {
        const TInt first = FFirst.Value(), last = FFirst.Plus(FGapQuotient, FGapRest);
        if (FAllOrNothing)
            return first <= 0 && last >= 0 ? TSpan{0, FLastX} : TSpan{};
        // Clipped before they narrow the row: an empty range stays empty.
        return {std::int64_t(std::clamp<TInt>(first, 0, FLastX + 1)),
                std::int64_t(std::clamp<TInt>(last, -1, FLastX))};
    }
    void Next() { FFirst.Next(); }

private:
    template <class>
    friend class TLinearSpan;

    static std::int64_t Divisor(std::int64_t k) { return std::max<std::int64_t>(std::abs(k), 1); }

    bool FAllOrNothing;
    std::int64_t FLastX;
    TFloorSteps<TInt> FFirst;
    TInt FGapQuotient;
    std::int64_t FGapRest;
};

// The largest r >= 0 with r*r < m, for 0 < m < 2^127. The double's root is
// within 2^12 of it, one Newton step brings that within one, and the loops
// settle it exactly.
inline TInt128 RootBelow(TInt128 m)
{
    const TUInt128 u = TUInt128(m);
    TUInt128 r = TUInt128(std::sqrt(double(m)));
    if (r > 0)
        r = (r + u / r) / 2;
    while (r > 0 && r * r >= u)
        --r;
    while ((r + 1) * (r + 1) < u)
        ++r;
    return TInt128(r);
}

// The same for 0 < m < 2^62, where the double's root is already within one.
inline std::int64_t RootBelow(std::int64_t m)
{
    std::int64_t r = std::int64_t(std::sqrt(double(m)));
    while (r > 0 && r * r >= m)
        --r;
    while ((r + 1) * (r + 1) < m)
        ++r;
    return r;
}

} // namespace Raster
