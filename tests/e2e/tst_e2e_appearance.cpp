// The appearance window in the real program on a real X server: where it
// stands, and a pen mode picked in its list with real input reaching the next
// figures drawn with the real pointer.

#include "TXServer.h"

#include <TCanvas.h>
#include <ufrmDraw.h>

#include <QProcess>
#include <QTest>
#include <QThread>

using E2E::Aside;
using E2E::BetweenClicks;
using E2E::WaitFor;

namespace {

} // namespace

class tst_E2EAppearance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void windowsWhereTheLayoutsPutThem();
    void notXorFromTheModeListRestoresTheSecondTime();

private:
    void Drag(QPoint from, QPoint to);
    QImage Output() const { return FX.Grab(FX.Geometry(FWindows.Output)); }
    // Where ComboBox2 is on the screen, found from the "Mode:" label beside it.
    QPoint ModeList();

    TXServer FX;
    QProcess FProgram;
    E2E::TPlenkWindows FWindows;
};

void tst_E2EAppearance::initTestCase()
{
    const std::optional<E2E::TPlenkWindows> windows = E2E::StartPlenk(FProgram, FX);
    QVERIFY2(windows, "the three windows did not appear");
    FWindows = *windows;
}

void tst_E2EAppearance::cleanupTestCase()
{
    E2E::StopPlenk(FProgram);
}

void tst_E2EAppearance::Drag(QPoint from, QPoint to)
{
    const QPoint origin = FX.Geometry(FWindows.Output).topLeft();
    FX.MoveTo(origin + from);
    FX.Press(1);
    FX.MoveTo(origin + (from + to) / 2);
    FX.MoveTo(origin + to);
    FX.Release(1);
    FX.MoveTo(Aside);
    QThread::msleep(BetweenClicks);
}

// The labels of the Pen page stand in one column left of the controls, below
// the "Pen" tab: Colour, Width, Style, Mode, 32 pixels apart. The page's top
// depends on the tab bar's height, which the font decides.
QPoint tst_E2EAppearance::ModeList()
{
    const QRect window = FX.Geometry(FWindows.App);
    const QImage labels =
        FX.Grab(QRect(window.topLeft() + QPoint(16, 0), QSize(34, window.height())));
    // A label's rows lie less than 4 apart.
    const std::vector<int> rows = E2E::DarkRunCentres(labels, E2E::TLines::Rows, 4);
    if (rows.size() < 5 || std::abs(rows.back() - rows[rows.size() - 2] - 32) > 2)
        return {};
    // The label is 104..121 on the page, the list 104..129, 56..196.
    return window.topLeft() + QPoint(8 + 56 + 70, rows.back() + 4);
}

void tst_E2EAppearance::windowsWhereTheLayoutsPutThem()
{
    QCOMPARE(FX.Geometry(FWindows.Output), QRect(4, 134, 465, 377));
    QCOMPARE(FX.Geometry(FWindows.Draw), QRect(475, 153, 320, 190));
    QCOMPARE(FX.Geometry(FWindows.App), QRect(476, 371, 319, 186));
}

void tst_E2EAppearance::notXorFromTheModeListRestoresTheSecondTime()
{
    // The mode list opens with a click; End and Return pick its last entry.
    QPoint list;
    QVERIFY2(WaitFor([&] { return !(list = ModeList()).isNull(); }, 10000),
             "the labels of the Pen page were not found");
    FX.Click(list);
    QThread::msleep(BetweenClicks);
    QVERIFY(FX.Keys({"End", "Return"}));
    FX.MoveTo(Aside);

    // A click on the drawing window's first tab gives its tab bar the keyboard;
    // one step right per page reaches the Rectangle page.
    FX.Click(FX.Geometry(FWindows.Draw).topLeft() + QPoint(18, 22));
    QThread::msleep(BetweenClicks);
    QVERIFY(FX.Keys(QStringList(TfrmDraw::RectanglePage, QStringLiteral("Right"))));
    FX.MoveTo(Aside);
    QThread::msleep(BetweenClicks);

    const QImage before = Output();
    QImage once = before;
    TCanvas expected(&once);
    expected.Pen().SetMode(pmNotXor);
    expected.Rectangle(40, 50, 220, 190);

    const QRect output = FX.Geometry(FWindows.Output);
    // The first rectangle is the NotXor outline,
    Drag({40, 50}, {220, 190});
    QCOMPARE(FX.ShownDifference(output, once), QString());
    // and the second gives back the pixels.
    Drag({40, 50}, {220, 190});
    QCOMPARE(FX.ShownDifference(output, before), QString());
}

QTEST_GUILESS_MAIN(tst_E2EAppearance)
#include "tst_e2e_appearance.moc"
