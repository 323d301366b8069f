// The exact integer arithmetic under the line and picture code, on values worked out by hand:
// both signs, exact multiples and their neighbours, the spans of lines between INT32_MIN and
// INT32_MAX, and numbers past 64 bits up to the edge of 128.

#include "ExactArithmetic.h"

#include <QTest>
#include <climits>
#include <optional>

using Raster::TInt128;

Q_DECLARE_METATYPE(TInt128)

namespace {

constexpr TInt128 Pow2(int exponent)
{
    return TInt128(1) << exponent;
}

// The line from INT32_MIN to INT32_MAX runs this many steps along each axis.
constexpr TInt128 FullSpan = TInt128(INT32_MAX) - INT32_MIN;

// Decimal, so that a failed comparison of 128-bit numbers shows them.
QString Text(TInt128 value)
{
    if (value == 0)
        return QStringLiteral("0");
    const bool negative = value < 0;
    QString digits;
    for (; value != 0; value /= 10)
        digits.prepend(QChar(u'0' + int(negative ? -(value % 10) : value % 10)));
    return negative ? u'-' + digits : digits;
}

bool FitsInt64(TInt128 value)
{
    return value >= INT64_MIN && value <= INT64_MAX;
}

QString SpanText(const Raster::TSpan& span)
{
    return span.Empty() ? QStringLiteral("empty")
                        : QStringLiteral("%1..%2").arg(span.First).arg(span.Last);
}

// Steps the 128-bit `wide` from row to row, and where the rows fit 64 bits a copy of it in
// 64 bits beside it; each row must show as `rows` says, written by `shown`.
template <template <class> class TRows, class TShown>
void CheckRows(TRows<TInt128> wide, bool fits, const QStringList& rows, TShown shown)
{
    std::optional<TRows<std::int64_t>> narrow;
    if (fits)
        narrow.emplace(wide);
    for (const QString& row : rows) {
        QCOMPARE(shown(wide), row);
        wide.Next();
        if (narrow) {
            QCOMPARE(shown(*narrow), row);
            narrow->Next();
        }
    }
}

} // namespace

class tst_ExactArithmetic : public QObject
{
    Q_OBJECT

private slots:
    void floorDivision_data();
    void floorDivision();
    void ceilDivision_data();
    void ceilDivision();
    void floorSteps_data();
    void floorSteps();
    void floorStepsPlusAConstant();
    void linearSpans_data();
    void linearSpans();
    void rootBelow_data();
    void rootBelow();
};

void tst_ExactArithmetic::floorDivision_data()
{
    QTest::addColumn<TInt128>("a");
    QTest::addColumn<TInt128>("b");
    QTest::addColumn<TInt128>("floor");
    QTest::addColumn<TInt128>("rest");
    // clang-format off
    QTest::newRow("positive") << TInt128(7) << TInt128(2) << TInt128(3) << TInt128(1);
    QTest::newRow("negative") << TInt128(-7) << TInt128(2) << TInt128(-4) << TInt128(1);
    QTest::newRow("negative multiple") << TInt128(-8) << TInt128(2) << TInt128(-4) << TInt128(0);
    QTest::newRow("negative multiple of 3") << TInt128(-6) << TInt128(3) << TInt128(-2) << TInt128(0);
    QTest::newRow("minus one") << TInt128(-1) << TInt128(5) << TInt128(-1) << TInt128(4);
    QTest::newRow("zero") << TInt128(0) << TInt128(5) << TInt128(0) << TInt128(0);
    // Half a step before INT32_MIN, in doubled coordinates.
    QTest::newRow("INT32_MIN, doubled, less one, halved")
        << 2 * TInt128(INT32_MIN) - 1 << TInt128(2) << TInt128(-2147483649LL) << TInt128(1);
    // -2^65 = 5 * -7378697629483820647 + 3
    QTest::newRow("-2^65 by 5")
        << -Pow2(65) << TInt128(5) << TInt128(-7378697629483820647LL) << TInt128(3);
    QTest::newRow("above a multiple past 2^64")
        << -Pow2(100) + 1 << Pow2(50) << -Pow2(50) << TInt128(1);
    QTest::newRow("below a multiple past 2^64")
        << -Pow2(100) - 1 << Pow2(50) << -Pow2(50) - 1 << Pow2(50) - 1;
    // -2^64 - 1 = 2 * -INT64_MAX - 3 = -3 * INT64_MAX + (INT64_MAX - 3)
    QTest::newRow("by INT64_MAX")
        << -Pow2(64) - 1 << TInt128(INT64_MAX) << TInt128(-3) << TInt128(INT64_MAX - 3);
    QTest::newRow("one above the 128-bit minimum, halved")
        << -(Pow2(126) - 1) * 2 - 1 << TInt128(2) << -Pow2(126) << TInt128(1);
    // clang-format on
}

// floor(a / b) with 0 <= rest < b, also where the truncating division rounds up.
void tst_ExactArithmetic::floorDivision()
{
    QFETCH(TInt128, a);
    QFETCH(TInt128, b);
    QFETCH(TInt128, floor);
    QFETCH(TInt128, rest);
    QCOMPARE(Text(Raster::FloorQuotient(a, b)), Text(floor));
    const Raster::TFloorDivision division = Raster::FloorDivide(a, std::int64_t(b));
    QCOMPARE(Text(division.Quotient), Text(floor));
    QCOMPARE(Text(division.Rest), Text(rest));
    if (FitsInt64(floor))
        QCOMPARE(Text(Raster::FloorDiv(a, b)), Text(floor));
}

void tst_ExactArithmetic::ceilDivision_data()
{
    QTest::addColumn<TInt128>("a");
    QTest::addColumn<TInt128>("b");
    QTest::addColumn<qint64>("ceil");
    // clang-format off
    QTest::newRow("positive") << TInt128(7) << TInt128(2) << qint64(4);
    QTest::newRow("negative") << TInt128(-7) << TInt128(2) << qint64(-3);
    QTest::newRow("multiple") << TInt128(6) << TInt128(3) << qint64(2);
    QTest::newRow("negative multiple") << TInt128(-6) << TInt128(3) << qint64(-2);
    QTest::newRow("zero") << TInt128(0) << TInt128(7) << qint64(0);
    QTest::newRow("a small part") << TInt128(1) << Pow2(40) << qint64(1);
    QTest::newRow("a small negative part") << TInt128(-1) << Pow2(40) << qint64(0);
    // The first step of the line from INT32_MIN to INT32_MAX at the clip bound qLo = 2^31:
    // (2 * run * qLo - run) / (2 * rise) with run = rise = FullSpan is FullSpan^2, past
    // 2^63, over 2 * FullSpan, which is 2^31 - 1/2.
    QTest::newRow("line across the int32 range")
        << FullSpan * FullSpan << 2 * FullSpan << qint64(2147483648LL);
    QTest::newRow("line across the int32 range, negative")
        << -FullSpan * FullSpan << 2 * FullSpan << qint64(-2147483647LL);
    // clang-format on
}

void tst_ExactArithmetic::ceilDivision()
{
    QFETCH(TInt128, a);
    QFETCH(TInt128, b);
    QFETCH(qint64, ceil);
    QCOMPARE(Raster::CeilDiv(a, b), ceil);
}

void tst_ExactArithmetic::floorSteps_data()
{
    QTest::addColumn<TInt128>("n");
    QTest::addColumn<qint64>("d");
    QTest::addColumn<qint64>("step");
    QTest::addColumn<QStringList>("floors"); // of n, n + step, n + 2 * step, ...
    QTest::addColumn<bool>("fits");          // in 64 bits
    // clang-format off
    QTest::newRow("rising from below zero")
        << TInt128(-7) << qint64(3) << qint64(5) << QStringList{"-3", "-1", "1", "2", "4"} << true;
    QTest::newRow("falling")
        << TInt128(-7) << qint64(3) << qint64(-4) << QStringList{"-3", "-4", "-5", "-7"} << true;
    QTest::newRow("a step of exactly the divisor")
        << TInt128(-1) << qint64(4) << qint64(4) << QStringList{"-1", "0", "1"} << true;
    // 2^64 = 3 * 6148914691236517205 + 1; 2^64 + 2 * (2^62 + 1) = 3 * 2^63 + 2.
    QTest::newRow("past 2^63")
        << Pow2(64) << qint64(3) << qint64(Pow2(62) + 1)
        << QStringList{"6148914691236517205", "7686143364045646507", "9223372036854775808"}
        << false;
    // clang-format on
}

// A numerator growing by a fixed step keeps its floor exact from row to row, and in 64 bits
// as long as the quotients fit.
void tst_ExactArithmetic::floorSteps()
{
    QFETCH(TInt128, n);
    QFETCH(qint64, d);
    QFETCH(qint64, step);
    QFETCH(QStringList, floors);
    QFETCH(bool, fits);
    CheckRows(Raster::TFloorSteps<TInt128>(n, d, step), fits, floors,
              [](const auto& steps) { return Text(steps.Value()); });
}

// floor((n + c) / d) for c = cq * d + cr: with n = -7 and d = 3 the rest is 2, so cr = 1
// carries into the quotient and cr = 0 does not.
void tst_ExactArithmetic::floorStepsPlusAConstant()
{
    const Raster::TFloorSteps<std::int64_t> steps(-7, 3, 1);
    QCOMPARE(steps.Plus(0, 0), -3);
    QCOMPARE(steps.Plus(0, 1), -2);
    QCOMPARE(steps.Plus(1, 2), -1);
    QCOMPARE(steps.Plus(-1, 2), -3);
}

void tst_ExactArithmetic::linearSpans_data()
{
    QTest::addColumn<qint64>("k");
    QTest::addColumn<TInt128>("n");
    QTest::addColumn<qint64>("delta");
    QTest::addColumn<TInt128>("lo");
    QTest::addColumn<TInt128>("hi");
    QTest::addColumn<qint64>("lastX");
    QTest::addColumn<QStringList>("spans"); // of the rows in turn
    QTest::addColumn<bool>("fits");         // in 64 bits
    // clang-format off
    // 0 <= 2x - 5 <= 10, then 2x - 1, then 2x + 3, clipped at 0.
    QTest::newRow("rising")
        << qint64(2) << TInt128(-5) << qint64(4) << TInt128(0) << TInt128(10) << qint64(100)
        << QStringList{"3..7", "1..5", "0..3"} << true;
    // -4 <= -3x + 20 <= 5, then -3x + 21.
    QTest::newRow("falling")
        << qint64(-3) << TInt128(20) << qint64(1) << TInt128(-4) << TInt128(5) << qint64(100)
        << QStringList{"5..8", "6..8"} << true;
    QTest::newRow("no slope: all or nothing")
        << qint64(0) << TInt128(3) << qint64(3) << TInt128(0) << TInt128(5) << qint64(100)
        << QStringList{"0..100", "empty"} << true;
    QTest::newRow("clipped at the last x")
        << qint64(1) << TInt128(-50) << qint64(0) << TInt128(0) << TInt128(1000) << qint64(99)
        << QStringList{"50..99"} << true;
    QTest::newRow("right of the image")
        << qint64(1) << TInt128(-500) << qint64(0) << TInt128(0) << TInt128(100) << qint64(99)
        << QStringList{"empty"} << true;
    QTest::newRow("left of the image")
        << qint64(1) << TInt128(500) << qint64(0) << TInt128(0) << TInt128(100) << qint64(99)
        << QStringList{"empty"} << true;
    // 0 <= 2^33 x - 2^70 <= 2^34: x from 2^37 to 2^37 + 2.
    QTest::newRow("bounds past 64 bits")
        << qint64(Pow2(33)) << -Pow2(70) << qint64(0) << TInt128(0) << Pow2(34)
        << qint64(Pow2(38)) << QStringList{"137438953472..137438953474"} << true;
    QTest::newRow("quotients past 64 bits")
        << qint64(1) << -Pow2(100) << qint64(0) << TInt128(0) << TInt128(10) << qint64(99)
        << QStringList{"empty"} << false;
    // clang-format on
}

// The x of each row with lo <= k*x + n <= hi, clipped to 0 .. lastX, in 128 bits and, where
// the bounds fit, in 64.
void tst_ExactArithmetic::linearSpans()
{
    QFETCH(qint64, k);
    QFETCH(TInt128, n);
    QFETCH(qint64, delta);
    QFETCH(TInt128, lo);
    QFETCH(TInt128, hi);
    QFETCH(qint64, lastX);
    QFETCH(QStringList, spans);
    QFETCH(bool, fits);
    const Raster::TLinearSpan<TInt128> wide(k, n, delta, lo, hi, lastX);
    QCOMPARE(wide.FitsInt64(int(spans.size())), fits);
    CheckRows(wide, fits, spans, [](const auto& rows) { return SpanText(rows.Span()); });
}

void tst_ExactArithmetic::rootBelow_data()
{
    QTest::addColumn<TInt128>("m");
    QTest::addColumn<TInt128>("root"); // the largest r with r * r < m
    // clang-format off
    QTest::newRow("1") << TInt128(1) << TInt128(0);
    QTest::newRow("2") << TInt128(2) << TInt128(1);
    QTest::newRow("a square") << TInt128(4) << TInt128(1);
    QTest::newRow("above a square") << TInt128(5) << TInt128(2);
    QTest::newRow("10^12") << TInt128(1'000'000'000'000) << TInt128(999'999);
    QTest::newRow("10^12 + 1") << TInt128(1'000'000'000'001) << TInt128(1'000'000);
    // (2^31)^2 = 2^62, and (2^31 - 1)^2 = 2^62 - 2^32 + 1.
    QTest::newRow("below 2^62") << Pow2(62) - 1 << Pow2(31) - 1;
    QTest::newRow("2^126") << Pow2(126) << Pow2(63) - 1;
    QTest::newRow("2^126 + 1") << Pow2(126) + 1 << Pow2(63);
    QTest::newRow("(2^63 + 5)^2") << (Pow2(63) + 5) * (Pow2(63) + 5) << Pow2(63) + 4;
    QTest::newRow("(2^63 + 5)^2 + 1") << (Pow2(63) + 5) * (Pow2(63) + 5) + 1 << Pow2(63) + 5;
    // 13043817825332782212^2 is 2^127 less 9119501915260492784; the next square is past 2^127.
    QTest::newRow("2^127 - 1") << TInt128(~Raster::TUInt128(0) >> 1)
                               << TInt128(13043817825332782212ULL);
    // clang-format on
}

// Integer square roots below m, the 64-bit one where m is below 2^62.
void tst_ExactArithmetic::rootBelow()
{
    QFETCH(TInt128, m);
    QFETCH(TInt128, root);
    QCOMPARE(Text(Raster::RootBelow(m)), Text(root));
    if (m < Pow2(62))
        QCOMPARE(Text(Raster::RootBelow(std::int64_t(m))), Text(root));
}

QTEST_APPLESS_MAIN(tst_ExactArithmetic)
#include "tst_exactarithmetic.moc"
