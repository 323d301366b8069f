// The wiggle animation in the real program on a real X server: started and
// stopped with real clicks, watched in screenshots of the output window.

#include "TXServer.h"

#include <TCanvas.h>
#include <ufrmDraw.h>

#include <QProcess>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <climits>
#include <optional>

using E2E::Aside;
using E2E::BetweenClicks;
using E2E::WaitFor;

namespace {

// The output window is 377 high: the figure lies on row 188, its bump reaching
// 10 rows higher, the thick pen 2 rows beyond either.
constexpr int Row = 188;
constexpr int Top = Row - 12;
constexpr int Bottom = Row + 2;
// Centres of the Wiggle button and of the interval's text on the Animate! page,
// in the drawing window, as the layout places them.
const QPoint WiggleButton{55, 63};
const QPoint IntervalText{225, 63};

// Where a screenshot differs from the surface before the start: the figure.
struct TFigureSeen
{
    int Left = INT_MAX;
    int Right = -1;
    int Top = INT_MAX;
    int Bottom = -1;
    bool OnRow = false;
    int Thickest = 0; // longest run of differing pixels in one column

    static std::optional<TFigureSeen> Find(const QImage& shot, const QImage& before)
    {
        TFigureSeen seen;
        for (int x = 0; x < shot.width(); ++x) {
            int run = 0;
            for (int y = 0; y < shot.height(); ++y) {
                if (shot.pixel(x, y) == before.pixel(x, y)) {
                    run = 0;
                    continue;
                }
                seen.Left = std::min(seen.Left, x);
                seen.Right = std::max(seen.Right, x);
                seen.Top = std::min(seen.Top, y);
                seen.Bottom = std::max(seen.Bottom, y);
                seen.OnRow = seen.OnRow || y == Row;
                seen.Thickest = std::max(seen.Thickest, ++run);
            }
        }
        if (seen.Right < 0)
            return std::nullopt;
        return seen;
    }
    QString Text() const
    {
        return QStringLiteral("columns %1-%2, rows %3-%4, %5 thick")
            .arg(Left)
            .arg(Right)
            .arg(Top)
            .arg(Bottom)
            .arg(Thickest);
    }
};

} // namespace

class tst_E2EWiggle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void creepsAlongTheMiddleRowAndStopLeavesTheSurface();
    void intervalZeroStillTakesTheStopClick();

private:
    QRect OutputClient() const { return FX.Geometry(FWindows.Output); }
    QImage Output() const { return FX.Grab(OutputClient()); }
    void Click(QPoint screen);
    void ClickOnDraw(QPoint client) { Click(FX.Geometry(FWindows.Draw).topLeft() + client); }
    // Waits until the output window shows `expected`.
    void ExpectOutput(const QImage& expected);

    TXServer FX;
    QProcess FProgram;
    E2E::TPlenkWindows FWindows;
    // The output window before each start: a few points on the figure's path.
    QImage FBefore;
};

void tst_E2EWiggle::initTestCase()
{
    const std::optional<E2E::TPlenkWindows> windows = E2E::StartPlenk(FProgram, FX);
    QVERIFY2(windows, "the three windows did not appear");
    FWindows = *windows;
    QCOMPARE(OutputClient().size(), QSize(465, 377));

    // The Point page is active at start: a few points where the figure passes.
    FBefore = White(OutputClient().size());
    TCanvas points(&FBefore);
    for (const QPoint p :
         {QPoint(20, Row), QPoint(21, Row - 1), QPoint(45, Row - 6), QPoint(60, Row + 2)}) {
        Click(OutputClient().topLeft() + p);
        points.PlotPoint(p.x(), p.y());
    }
    ExpectOutput(FBefore);

    const std::optional<QPoint> tab = E2E::PageTab(FX, FWindows.Draw, TfrmDraw::AnimatePage);
    QVERIFY2(tab, "the tab labels were not found");
    Click(*tab);
}

void tst_E2EWiggle::cleanupTestCase()
{
    E2E::StopPlenk(FProgram);
}

void tst_E2EWiggle::Click(QPoint screen)
{
    FX.Click(screen);
    FX.MoveTo(Aside);
    QThread::msleep(BetweenClicks);
}

void tst_E2EWiggle::ExpectOutput(const QImage& expected)
{
    QCOMPARE(FX.ShownDifference(OutputClient(), expected), QString());
}

// At the first interval, 100 ms, the figure moves 10 pixels every 200 ms.
void tst_E2EWiggle::creepsAlongTheMiddleRowAndStopLeavesTheSurface()
{
    FX.Click(FX.Geometry(FWindows.Draw).topLeft() + WiggleButton);
    FX.MoveTo(Aside);
    int lastLeft = -1;
    for (int shot = 0; shot < 4; ++shot) {
        // Each shot waits for the figure further right than the last one saw
        // it: a program kept from running for a while only takes longer.
        std::optional<TFigureSeen> seen;
        QVERIFY2(WaitFor(
                     [&] {
                         seen = TFigureSeen::Find(Output(), FBefore);
                         return seen && seen->Left > lastLeft;
                     },
                     10000),
                 seen ? qPrintable(seen->Text()) : "no figure on the output window");
        QVERIFY2(seen->Top >= Top && seen->Bottom <= Bottom && seen->OnRow,
                 qPrintable(seen->Text()));
        QVERIFY2(seen->Thickest >= 5, qPrintable(seen->Text()));
        lastLeft = seen->Left;
    }

    ClickOnDraw(WiggleButton);
    ExpectOutput(FBefore);
    // Stopped for good: nothing comes back.
    QThread::msleep(500);
    QCOMPARE(FirstDifference(Output(), FBefore), QString());
}

// At interval 0 the steps run as fast as the event loop allows; the screen
// still follows them, and a click still reaches the Stop button.
void tst_E2EWiggle::intervalZeroStillTakesTheStopClick()
{
    ClickOnDraw(IntervalText);
    QVERIFY(FX.Keys({"ctrl+a", "0"}));
    ClickOnDraw(WiggleButton);

    std::optional<TFigureSeen> seen;
    QVERIFY2(WaitFor([&] { return (seen = TFigureSeen::Find(Output(), FBefore)).has_value(); }),
             "no figure on the output window");
    int moves = 0;
    QVERIFY2(WaitFor(
                 [&] {
                     const std::optional<TFigureSeen> next = TFigureSeen::Find(Output(), FBefore);
                     moves += next && next->Left != seen->Left;
                     if (next)
                         seen = next;
                     return moves >= 3;
                 },
                 10000),
             "the figure does not move on the screen");
    QVERIFY2(seen->Top >= Top && seen->Bottom <= Bottom, qPrintable(seen->Text()));

    ClickOnDraw(WiggleButton);
    ExpectOutput(FBefore);
    QThread::msleep(500);
    QCOMPARE(Output(), FBefore);
}

QTEST_GUILESS_MAIN(tst_E2EWiggle)
#include "tst_e2e_wiggle.moc"
