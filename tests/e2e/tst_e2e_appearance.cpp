// The appearance window in the real program on a real X server: where it
// stands, and a pen mode picked in its list with real input reaching the next
// figures drawn with the real pointer.

#include "TXServer.h"

#include <TCanvas.h>

#include <QProcess>
#include <QTest>
#include <QThread>

using E2E::WaitFor;

namespace {

// Longer than any double-click interval, so that two clicks stay two clicks.
constexpr int BetweenClicks = 600;
const QPoint Aside{1200, 1000};

// Rows, top to bottom, in which the strip has dark pixels, merged into runs:
// the centre of each run.
std::vector<int> InkRows(const QImage& strip)
{
    std::vector<int> centres;
    int first = -1;
    int last = -1;
    for (int y = 0; y < strip.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < strip.width() && !ink; ++x)
            ink = qGray(strip.pixel(x, y)) < 100;
        if (!ink)
            continue;
        if (first >= 0 && y > last + 3) {
            centres.push_back((first + last) / 2);
            first = -1;
        }
        if (first < 0)
            first = y;
        last = y;
    }
    if (first >= 0)
        centres.push_back((first + last) / 2);
    return centres;
}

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
    QImage Output() const { return FX.Grab(FX.Geometry(FOutput)); }
    // Where ComboBox2 is on the screen, found from the "Mode:" label beside it.
    QPoint ModeList();

    TXServer FX;
    QProcess FProgram;
    TXServer::TWindowId FOutput = 0;
    TXServer::TWindowId FDraw = 0;
    TXServer::TWindowId FApp = 0;
};

void tst_E2EAppearance::initTestCase()
{
    const std::optional<E2E::TPlenkWindows> windows = E2E::StartPlenk(FProgram, FX);
    QVERIFY2(windows, "the three windows did not appear");
    FOutput = windows->Output;
    FDraw = windows->Draw;
    FApp = windows->App;
}

void tst_E2EAppearance::cleanupTestCase()
{
    E2E::StopPlenk(FProgram);
}

void tst_E2EAppearance::Drag(QPoint from, QPoint to)
{
    const QPoint origin = FX.Geometry(FOutput).topLeft();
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
    const QRect window = FX.Geometry(FApp);
    const QImage labels =
        FX.Grab(QRect(window.topLeft() + QPoint(16, 0), QSize(34, window.height())));
    const std::vector<int> rows = InkRows(labels);
    if (rows.size() < 5 || std::abs(rows.back() - rows[rows.size() - 2] - 32) > 2)
        return {};
    // The label is 104..121 on the page, the list 104..129, 56..196.
    return window.topLeft() + QPoint(8 + 56 + 70, rows.back() + 4);
}

void tst_E2EAppearance::windowsWhereTheLayoutsPutThem()
{
    QCOMPARE(FX.Geometry(FOutput), QRect(4, 134, 465, 377));
    QCOMPARE(FX.Geometry(FDraw), QRect(475, 153, 320, 190));
    QCOMPARE(FX.Geometry(FApp), QRect(476, 371, 319, 186));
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
    // two steps right is the Rectangle page.
    FX.Click(FX.Geometry(FDraw).topLeft() + QPoint(18, 22));
    QThread::msleep(BetweenClicks);
    QVERIFY(FX.Keys({"Right", "Right"}));
    FX.MoveTo(Aside);
    QThread::msleep(BetweenClicks);

    const QImage before = Output();
    QImage once = before;
    TCanvas expected(&once);
    expected.Pen().SetMode(pmNotXor);
    expected.Rectangle(40, 50, 220, 190);

    Drag({40, 50}, {220, 190});
    QVERIFY2(WaitFor([&] { return Output() == once; }, 10000),
             "the first rectangle is not the NotXor outline");

    Drag({40, 50}, {220, 190});
    QVERIFY2(WaitFor([&] { return Output() == before; }, 10000),
             "the second rectangle did not restore the pixels");
}

QTEST_GUILESS_MAIN(tst_E2EAppearance)
#include "tst_e2e_appearance.moc"
