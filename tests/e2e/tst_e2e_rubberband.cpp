// Rubber-band feedback in the real program on a real X server: a rectangle
// dragged with many real pointer moves shows its outline while the button is
// held, and once released the screen shows the committed rectangle alone.

#include "TXServer.h"

#include <TCanvas.h>
#include <ufrmDraw.h>

#include <QProcess>
#include <QTest>
#include <QThread>
#include <cmath>

using E2E::Aside;
using E2E::BetweenClicks;

namespace {

// The feedback outline from `from` to `to` on top of `surface`.
QImage WithOutline(const QImage& surface, QPoint from, QPoint to)
{
    QImage image = surface.copy();
    TCanvas canvas(&image);
    canvas.Pen().SetMode(pmNotXor);
    canvas.Brush().SetStyle(bsClear);
    canvas.Rectangle(from.x(), from.y(), to.x(), to.y());
    return image;
}

} // namespace

class tst_E2ERubberBand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void windowsWhereTheLayoutsPutThem();
    void feedbackFollowsThePointerAndLeavesOnlyTheRectangle();

private:
    QPoint OnOutput(QPoint client) const { return FX.Geometry(FWindows.Output).topLeft() + client; }
    QImage Output() const { return FX.Grab(FX.Geometry(FWindows.Output)); }
    // Presses at `from`, moves along a loop of many small steps around and
    // beyond the window, and ends the moves at `to`, the button still held.
    void DragAround(QPoint from, QPoint to);
    void Expect(const QImage& expected, const char* what);

    TXServer FX;
    QProcess FProgram;
    E2E::TPlenkWindows FWindows;
};

void tst_E2ERubberBand::initTestCase()
{
    const std::optional<E2E::TPlenkWindows> windows = E2E::StartPlenk(FProgram, FX);
    QVERIFY2(windows, "the three windows did not appear");
    FWindows = *windows;
}

void tst_E2ERubberBand::cleanupTestCase()
{
    E2E::StopPlenk(FProgram);
}

void tst_E2ERubberBand::windowsWhereTheLayoutsPutThem()
{
    QCOMPARE(FX.Geometry(FWindows.Output), QRect(4, 134, 465, 377));
    QCOMPARE(FX.Geometry(FWindows.Draw), QRect(475, 153, 320, 190));
}

void tst_E2ERubberBand::DragAround(QPoint from, QPoint to)
{
    FX.MoveTo(OnOutput(from));
    FX.Press(1);
    // Two turns of a spiral around the press point, reaching past the
    // window's left and top edges, then straight on to the end point.
    constexpr int Steps = 160;
    for (int i = 1; i <= Steps; ++i) {
        const double angle = 4 * M_PI * i / Steps;
        const double radius = 40 + 120.0 * i / Steps;
        FX.MoveTo(
            OnOutput(from + QPoint(int(radius * std::cos(angle)), int(radius * std::sin(angle)))));
        QThread::msleep(2);
    }
    for (int i = 1; i <= 40; ++i) {
        const QPoint last = from + QPoint(160, 0);
        FX.MoveTo(OnOutput(last + (to - last) * i / 40));
        QThread::msleep(2);
    }
}

void tst_E2ERubberBand::Expect(const QImage& expected, const char* what)
{
    const QString difference = FX.ShownDifference(FX.Geometry(FWindows.Output), expected);
    QVERIFY2(difference.isEmpty(),
             qPrintable(QString::fromUtf8(what) + QStringLiteral(": ") + difference));
}

void tst_E2ERubberBand::feedbackFollowsThePointerAndLeavesOnlyTheRectangle()
{
    // A click on the drawing window's first tab gives its tab bar the keyboard;
    // one step right per page reaches the Rectangle page. Then RubberBand is ticked.
    const QPoint draw = FX.Geometry(FWindows.Draw).topLeft();
    FX.Click(draw + QPoint(18, 22));
    QThread::msleep(BetweenClicks);
    QVERIFY(FX.Keys(QStringList(TfrmDraw::RectanglePage, QStringLiteral("Right"))));
    FX.Click(draw + QPoint(8 + 8, 112 + 8));
    FX.MoveTo(Aside);
    QThread::msleep(BetweenClicks);

    QImage surface = Output();
    TCanvas committed(&surface);
    surface.fill(Qt::white);
    Expect(surface, "the output window is not white at the start");

    const QPoint press(150, 140), release(330, 290);
    DragAround(press, release);
    Expect(WithOutline(surface, press, release),
           "the feedback outline is not where the pointer is");
    FX.Release(1);
    FX.MoveTo(Aside);
    committed.Rectangle(press.x(), press.y(), release.x(), release.y());
    Expect(surface, "more than the committed rectangle after the release");

    // Across the first rectangle, whose black outline the feedback inverts.
    const QPoint press2(250, 60), release2(420, 340);
    DragAround(press2, release2);
    Expect(WithOutline(surface, press2, release2), "the second feedback outline");
    FX.Release(1);
    FX.MoveTo(Aside);
    committed.Rectangle(press2.x(), press2.y(), release2.x(), release2.y());
    Expect(surface, "more than the two committed rectangles");
}

QTEST_GUILESS_MAIN(tst_E2ERubberBand)
#include "tst_e2e_rubberband.moc"
