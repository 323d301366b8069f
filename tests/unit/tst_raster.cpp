// The pixel loops on every vector variant this CPU runs, each checked against pixels worked
// out here and against the baseline variant: fills of every kind in every pen mode, and
// stretches, at the lengths and offsets where a vector loop has a remainder.

#include "PixelRules.h"
#include "Raster.h"
#include "TestImages.h"

#include <Vectors.h>

#include <QTest>
#include <cmath>
#include <functional>

using Vectors::TVariant;

namespace {

// The variants this CPU runs, the baseline first.
QList<TVariant> RunningVariants()
{
    QList<TVariant> running;
    for (TVariant variant : Vectors::Variants)
        if (Vectors::Runs(variant))
            running.append(variant);
    return running;
}

const char* NameOf(TVariant variant)
{
    return Vectors::Name(variant).data();
}

// What `draw` makes of `before` when the loops run as `variant`.
QImage DrawnAs(TVariant variant, const QImage& before, const std::function<void(QImage&)>& draw)
{
    Vectors::Use(variant);
    QImage image = before.copy();
    draw(image);
    return image;
}

// Checks `draw` as `variant` against `expected` and against the baseline variant.
void Check(TVariant variant, const QImage& before, const std::function<void(QImage&)>& draw,
           const QImage& expected, const QString& what)
{
    const QImage drawn = DrawnAs(variant, before, draw);
    const QString worked = FirstDifference(drawn, expected);
    QVERIFY2(worked.isEmpty(), qPrintable(what + ": not the pixels worked out: " + worked));
    const QString baseline = FirstDifference(drawn, DrawnAs(TVariant::Baseline, before, draw));
    QVERIFY2(baseline.isEmpty(), qPrintable(what + ": not the baseline's pixels: " + baseline));
}

// Hatch rows of their own, so that each row of a fill shows whether it took its own.
constexpr std::array<std::uint8_t, 8> HatchRows{0x01, 0x82, 0x44, 0xFF, 0x00, 0x5A, 0xC3, 0x7E};

enum class TKind { Solid, Hatch, NarrowPattern, WidePattern };

// The fill of a kind, with the pattern it tiles when it has one.
struct TFillCase
{
    Raster::TFill Fill;
    QImage Pattern;

    explicit TFillCase(TKind kind)
        : Pattern(kind == TKind::NarrowPattern ? Noise(3, 2, 41)
                  : kind == TKind::WidePattern ? Noise(37, 5, 43)
                                               : QImage())
    {
        constexpr Raster::TPixel color = 0xFF35A0C3;
        switch (kind) {
        case TKind::Solid: Fill = {Raster::TFillKind::Solid, color}; break;
        case TKind::Hatch: Fill = {Raster::TFillKind::Hatch, color, &HatchRows}; break;
        default: Fill = {Raster::TFillKind::Pattern, 0, nullptr, &Pattern};
        }
    }

    // What the fill puts on pixel (x, y) of `before` in `mode`; hatch gaps keep theirs.
    QRgb At(int x, int y, const QImage& before, TPenMode mode) const
    {
        const QRgb pixel = before.pixel(x, y);
        switch (Fill.Kind) {
        case Raster::TFillKind::Hatch:
            if (!((HatchRows[std::size_t(y % 8)] >> (x % 8)) & 1))
                return pixel;
            [[fallthrough]];
        case Raster::TFillKind::Solid: return ModeResult(mode, Fill.Color, pixel);
        default:
            return ModeResult(mode, Pattern.pixel(x % Pattern.width(), y % Pattern.height()),
                              pixel);
        }
    }

    QImage Expected(const QImage& before, const QRect& rect, TPenMode mode) const
    {
        QImage expected = before.copy();
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                expected.setPixel(x, y, At(x, y, before, mode));
        return expected;
    }
};

// x / y rounded down, for the small numbers of the stretch cases.
int Floor(qint64 x, qint64 y)
{
    return int(std::floor(double(x) / double(y)));
}

} // namespace

class tst_Raster : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void fills_data();
    void fills();
    void fillsOfWholeRows_data();
    void fillsOfWholeRows();
    void stretches_data();
    void stretches();
};

void tst_Raster::initTestCase()
{
    QStringList running;
    for (TVariant variant : RunningVariants())
        running.append(NameOf(variant));
    qInfo("variants this CPU runs: %s", qPrintable(running.join(QStringLiteral(", "))));
}

void tst_Raster::cleanup()
{
    Vectors::Use(Vectors::Widest());
}

void tst_Raster::fills_data()
{
    QTest::addColumn<TVariant>("variant");
    QTest::addColumn<TKind>("kind");
    QTest::addColumn<int>("mode");
    constexpr std::pair<TKind, const char*> kinds[] = {{TKind::Solid, "solid"},
                                                       {TKind::Hatch, "hatch"},
                                                       {TKind::NarrowPattern, "narrow pattern"},
                                                       {TKind::WidePattern, "wide pattern"}};
    for (TVariant variant : RunningVariants())
        for (auto [kind, name] : kinds)
            for (int mode = 0; mode < 16; ++mode)
                QTest::addRow("%s %s %s", NameOf(variant), name, PenModeNames[mode].data())
                    << variant << kind << mode;
}

// Every length up to sixty pixels, each remainder of the widest vectors a few times over,
// at several starts.
void tst_Raster::fills()
{
    QFETCH(TVariant, variant);
    QFETCH(TKind, kind);
    QFETCH(int, mode);
    const TFillCase fill(kind);
    const QImage before = Noise(120, 12, 7);
    for (int left : {0, 1, 5, 13})
        for (int width = 1; left + width <= 60; ++width) {
            const QRect rect(left, 2, width, 9);
            const auto draw = [&](QImage& image) {
                Raster::FillRect(image, rect, fill.Fill, TPenMode(mode));
            };
            Check(variant, before, draw, fill.Expected(before, rect, TPenMode(mode)),
                  QStringLiteral("left %1, width %2").arg(left).arg(width));
            if (QTest::currentTestFailed())
                return;
        }
}

void tst_Raster::fillsOfWholeRows_data()
{
    QTest::addColumn<TVariant>("variant");
    QTest::addColumn<int>("mode");
    for (TVariant variant : RunningVariants())
        for (int mode = 0; mode < 16; ++mode)
            QTest::addRow("%s %s", NameOf(variant), PenModeNames[mode].data()) << variant << mode;
}

// Rows as wide as the image make one run; from 64 KiB on it takes another path.
void tst_Raster::fillsOfWholeRows()
{
    QFETCH(TVariant, variant);
    QFETCH(int, mode);
    const TFillCase fill(TKind::Solid);
    const QImage before = Noise(256, 67, 9);
    for (int rows : {1, 2, 62, 63, 64, 65}) {
        const QRect rect(0, 1, before.width(), rows);
        const auto draw = [&](QImage& image) {
            Raster::FillRect(image, rect, fill.Fill, TPenMode(mode));
        };
        Check(variant, before, draw, fill.Expected(before, rect, TPenMode(mode)),
              QStringLiteral("%1 rows").arg(rows));
        if (QTest::currentTestFailed())
            return;
    }
}

void tst_Raster::stretches_data()
{
    QTest::addColumn<TVariant>("variant");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QList<int>>("r"); // Left, Top, Right, Bottom
    // clang-format off
    const std::pair<const char*, std::pair<QSize, QList<int>>> cases[] = {
        {"enlarged", {{7, 5}, {3, 1, 103, 11}}},
        {"enlarged, mirrored", {{7, 5}, {103, 11, 3, 1}}},
        {"enlarged from a row narrower than a vector", {{3, 2}, {0, 0, 101, 4}}},
        {"same size", {{37, 3}, {5, 2, 42, 5}}},
        {"a little larger", {{40, 3}, {1, 0, 44, 9}}},
        {"a little smaller, mirrored", {{47, 4}, {44, 6, 1, 0}}},
        {"reduced", {{110, 6}, {2, 1, 25, 4}}},
        {"cut at both sides", {{9, 4}, {-50, -3, 170, 14}}},
        {"cut at both sides, mirrored", {{9, 4}, {170, 14, -50, -3}}},
    };
    // clang-format on
    for (TVariant variant : RunningVariants())
        for (const auto& [name, stretch] : cases)
            QTest::addRow("%s %s", NameOf(variant), name)
                << variant << stretch.first << stretch.second;
}

// Each target pixel's centre mapped onto the picture, nearest neighbour, at the case's target
// width and up to forty pixels wider.
void tst_Raster::stretches()
{
    QFETCH(TVariant, variant);
    QFETCH(QSize, picture);
    QFETCH(QList<int>, r);
    const QImage source = Noise(picture.width(), picture.height(), 11);
    const QImage before = Noise(120, 12, 13);
    for (int longer = 0; longer <= 40; ++longer) {
        const TRect rect{r[0], r[1], r[2] + (r[2] > r[0] ? longer : -longer), r[3]};
        const qint64 w = qint64(rect.Right) - rect.Left, h = qint64(rect.Bottom) - rect.Top;
        QImage expected = before.copy();
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x) {
                const int sx = Floor((2 * (x - qint64(rect.Left)) + 1) * source.width(), 2 * w);
                const int sy = Floor((2 * (y - qint64(rect.Top)) + 1) * source.height(), 2 * h);
                if (sx >= 0 && sx < source.width() && sy >= 0 && sy < source.height())
                    expected.setPixel(x, y, source.pixel(sx, sy));
            }
        const auto draw = [&](QImage& image) { Raster::Stretch(image, rect, source); };
        Check(variant, before, draw, expected, QStringLiteral("%1 longer").arg(longer));
        if (QTest::currentTestFailed())
            return;
    }
}

QTEST_GUILESS_MAIN(tst_Raster)
#include "tst_raster.moc"
