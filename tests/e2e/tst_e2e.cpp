// The real program on a real X server: windows found by caption where the
// layouts put them, real pointer input, pixels read back from the server.

#include "TXServer.h"

#include <TCanvas.h>
#include <ufrmDraw.h>

#include <QProcess>
#include <QTest>
#include <QThread>
#include <algorithm>

using E2E::BetweenClicks;
using E2E::ForNewWindow;
using E2E::WaitFor;

namespace {

const QString OutputCaption = QStringLiteral("Plenk Graphics - Output");
const QString DrawCaption = QStringLiteral("Plenk Graphics - Drawing");
const QString AppCaption = QStringLiteral("Plenk Graphics - Appearance");
constexpr int Patience = 30000;

} // namespace

class tst_E2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void windowsWhereTheLayoutsPutThem();
    void outputStartsWhite();
    void sixTabLabelsSideBySide();
    void lineAndRectangleOnTheWindowSurface();
    void uncoveringClearsTheWindowSurface();
    void resizingRepaintsTheWindowSurface();
    void figuresOnTheImageSurfaceStay();
    void repaintBringsToolWindowsToTheFront();
    void closingTheOutputWindowEndsTheProgram();

private:
    QPoint OnOutput(QPoint client) const { return FOutputRect.topLeft() + client; }
    QPoint OnDraw(QPoint client) const { return FDrawRect.topLeft() + client; }
    void Drag(QPoint from, QPoint to);
    void ClickTab(TfrmDraw::TPage page);
    // Waits until the output window's client area shows `expected`.
    void ExpectOutput(const QImage& expected);

    TXServer FX;
    QProcess FProgram;
    E2E::TPlenkWindows FWindows;
    QRect FOutputRect;
    QRect FDrawRect;
    std::vector<int> FTabCentres;
    QImage FWindowSurface;
};

void tst_E2E::initTestCase()
{
    const std::optional<E2E::TPlenkWindows> windows = E2E::StartPlenk(FProgram, FX);
    QVERIFY2(windows, "the three windows did not appear");
    FWindows = *windows;
    FOutputRect = FX.Geometry(FWindows.Output);
    FDrawRect = FX.Geometry(FWindows.Draw);
}

void tst_E2E::cleanupTestCase()
{
    E2E::StopPlenk(FProgram);
}

void tst_E2E::Drag(QPoint from, QPoint to)
{
    FX.MoveTo(OnOutput(from));
    FX.Press(1);
    FX.MoveTo(OnOutput((from + to) / 2));
    FX.MoveTo(OnOutput(to));
    FX.Release(1);
    FX.MoveTo(E2E::Aside);
    QThread::msleep(BetweenClicks);
}

void tst_E2E::ClickTab(TfrmDraw::TPage page)
{
    FX.Click(OnDraw({FTabCentres.at(static_cast<std::size_t>(page)), 22}));
    FX.MoveTo(E2E::Aside);
    QThread::msleep(BetweenClicks);
}

void tst_E2E::ExpectOutput(const QImage& expected)
{
    QCOMPARE(FX.ShownDifference(QRect(FOutputRect.topLeft(), expected.size()), expected),
             QString());
}

void tst_E2E::windowsWhereTheLayoutsPutThem()
{
    QCOMPARE(FX.Geometry(FWindows.Output), QRect(4, 134, 465, 377));
    QCOMPARE(FX.Geometry(FWindows.Draw), QRect(475, 153, 320, 190));
    QCOMPARE(FX.Geometry(FWindows.App), QRect(476, 371, 319, 186));
    // The captions are exactly the layouts', the application title added nowhere.
    QCOMPARE(FX.Caption(FWindows.Output), OutputCaption);
    QCOMPARE(FX.Caption(FWindows.Draw), DrawCaption);
    QCOMPARE(FX.Caption(FWindows.App), AppCaption);
}

void tst_E2E::outputStartsWhite()
{
    FWindowSurface = White(FOutputRect.size());
    ExpectOutput(FWindowSurface);
}

// The labels are the dark columns of the tab row. Between the letters of a
// label there are a few pixels at most; between two labels there are the
// spacing and the tab's frame: exactly five such gaps part six labels, all
// within the page control's 305 pixels.
void tst_E2E::sixTabLabelsSideBySide()
{
    // Once one label shows, the window has painted its tab row.
    QVERIFY2(E2E::PageTab(FX, FWindows.Draw, 0), "the drawing window shows no tab label");
    const QImage strip = FX.Grab(QRect(OnDraw({8, 10}), QSize(305, 24)));
    std::vector<int> dark;
    for (int x = 0; x < strip.width(); ++x) {
        for (int y = 0; y < strip.height(); ++y) {
            if (qGray(strip.pixel(x, y)) < 100) {
                dark.push_back(x);
                break;
            }
        }
    }
    QVERIFY(!dark.empty());
    constexpr int LabelGap = 6;
    QString gaps;
    int start = dark.front();
    for (std::size_t i = 1; i <= dark.size(); ++i) {
        if (i < dark.size() && dark[i] - dark[i - 1] < LabelGap)
            continue;
        FTabCentres.push_back(8 + (start + dark[i - 1]) / 2);
        if (i < dark.size()) {
            gaps += QString::number(dark[i] - dark[i - 1]) + QLatin1Char(' ');
            start = dark[i];
        }
    }
    QVERIFY2(FTabCentres.size() == 6, qPrintable(QStringLiteral("gaps between labels: ") + gaps));
    // A label cut off by the page control's right edge would reach its last column.
    QVERIFY2(dark.back() < strip.width() - 1, "the last tab's label runs into the edge");
}

void tst_E2E::lineAndRectangleOnTheWindowSurface()
{
    QCOMPARE(FTabCentres.size(), std::size_t(6));
    TCanvas expected(&FWindowSurface);

    ClickTab(TfrmDraw::LinePage);
    Drag({50, 60}, {150, 110});
    expected.MoveTo(50, 60);
    expected.LineTo(150, 110);
    ExpectOutput(FWindowSurface);

    ClickTab(TfrmDraw::RectanglePage);
    Drag({200, 100}, {300, 180});
    expected.Rectangle(200, 100, 300, 180);
    ExpectOutput(FWindowSurface);
}

void tst_E2E::uncoveringClearsTheWindowSurface()
{
    const QRect covered(250, 90, 100, 60);
    const auto cover = FX.ShowCover(covered.translated(FOutputRect.topLeft()));
    QThread::msleep(ForNewWindow);
    FX.HideCover(cover);

    TCanvas expected(&FWindowSurface);
    expected.FillRect({covered.left(), covered.top(), covered.right() + 1, covered.bottom() + 1});
    ExpectOutput(FWindowSurface);
}

// Qt repaints a resized window as a whole on X11: a repaint the program did not
// ask for, so the surface grows and is cleared to white.
void tst_E2E::resizingRepaintsTheWindowSurface()
{
    // Only downwards: to the right the drawing window would cover the new area.
    FX.ResizeWindow(FWindows.Output, {470, 440});
    FWindowSurface = White({470, 440});
    ExpectOutput(FWindowSurface);
}

void tst_E2E::figuresOnTheImageSurfaceStay()
{
    // Shown over the window, the image (no picture yet) lets the window be
    // repainted beneath it; its first click selects it and ends the figure
    // begun on the window surface on the image, from the image's pen position.
    FX.Click(OnDraw({120, 120}));
    FX.MoveTo(E2E::Aside);
    QThread::msleep(BetweenClicks);
    TCanvas expected(&FWindowSurface);
    expected.FillRect({0, 0, 465, 377});
    ExpectOutput(FWindowSurface);

    FX.Click(OnOutput({20, 20}));
    FX.MoveTo(E2E::Aside);
    QThread::msleep(BetweenClicks);
    Drag({100, 150}, {200, 250});
    expected.Rectangle(0, 0, 20, 20);
    expected.Rectangle(100, 150, 200, 250);
    ExpectOutput(FWindowSurface);

    const auto cover = FX.ShowCover(QRect(OnOutput({90, 140}), QSize(200, 150)));
    QThread::msleep(ForNewWindow);
    FX.HideCover(cover);
    ExpectOutput(FWindowSurface);
}

void tst_E2E::repaintBringsToolWindowsToTheFront()
{
    FX.MoveWindow(FWindows.Draw, {300, 300});
    QVERIFY(WaitFor([&] { return FX.Geometry(FWindows.Draw).topLeft() == QPoint(300, 300); }));
    FX.RaiseWindow(FWindows.Output);
    const auto inFront = [&](TXServer::TWindowId tool) {
        return FX.StackIndex(tool) > FX.StackIndex(FWindows.Output);
    };
    QVERIFY2(WaitFor([&] { return inFront(FWindows.Draw); }, 10000),
             "the drawing window stayed behind the output window");
    QVERIFY2(WaitFor([&] { return inFront(FWindows.App); }, 10000),
             "the appearance window stayed behind the output window");
}

void tst_E2E::closingTheOutputWindowEndsTheProgram()
{
    FX.RequestClose(FWindows.Output);
    QVERIFY(FProgram.waitForFinished(Patience));
    QCOMPARE(FProgram.exitStatus(), QProcess::NormalExit);
    QCOMPARE(FProgram.exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_E2E)
#include "tst_e2e.moc"
