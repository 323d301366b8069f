// Windows of the program destroyed by another client of the X server. The
// output window taken away ends the real program as closing it does: status 0,
// the output window gone first, then the drawing window hidden and then the
// appearance window, also while the wiggle runs flat out. A tool window taken
// away counts as hidden, the output window's paints leave it gone, and shown
// again it gets a new window (the program itself, in this process).

#include "DrawingChecks.h"
#include "TWindowFixture.h"
#include "TXServer.h"

#include <ufrmApp.h>
#include <ufrmOutput.h>

#include <QProcess>
#include <QTest>
#include <QThread>

using namespace E2E;

namespace {

// The wiggle's controls on the Animate! page, as the layout places them.
const QPoint WiggleButton = PageOrigin + QPoint(45, 20);
const QPoint IntervalField = PageOrigin + QPoint(222, 19);

} // namespace

class tst_E2ELostWindow : public QObject
{
    Q_OBJECT

private slots:
    void outputWindowTakenAway_data();
    void outputWindowTakenAway();
    void toolWindowTakenAway_data();
    void toolWindowTakenAway();

private:
    void Click(QPoint screen);
    // Starts the wiggle at interval 0 through the drawing window's controls.
    void WiggleFlatOut(const TPlenkWindows& windows);
    // The program's windows by caption, in the order they were first unmapped.
    QStringList FirstUnmapped(const std::vector<TXServer::TMapChange>& changes,
                              const TPlenkWindows& windows) const;

    TXServer FX;
};

void tst_E2ELostWindow::Click(QPoint screen)
{
    FX.Click(screen);
    FX.MoveTo(Aside);
    QThread::msleep(BetweenClicks);
}

void tst_E2ELostWindow::WiggleFlatOut(const TPlenkWindows& windows)
{
    const std::optional<QPoint> tab = PageTab(FX, windows.Draw, TfrmDraw::AnimatePage);
    QVERIFY2(tab, "the tab labels were not found");
    Click(*tab);
    const QPoint draw = FX.Geometry(windows.Draw).topLeft();
    Click(draw + IntervalField);
    QVERIFY(FX.Keys({"ctrl+a", "BackSpace"}));
    QVERIFY(FX.Type(QStringLiteral("0")));
    Click(draw + WiggleButton);
    const QRect output = FX.Geometry(windows.Output);
    QVERIFY2(WaitFor([&] { return FX.Grab(output) != White(output.size()); }, 10000),
             "the wiggle did not start");
}

QStringList tst_E2ELostWindow::FirstUnmapped(const std::vector<TXServer::TMapChange>& changes,
                                             const TPlenkWindows& windows) const
{
    QStringList names;
    for (const TXServer::TMapChange& change : changes) {
        QString name;
        if (change.Window == windows.Output)
            name = QStringLiteral("output");
        else if (change.Window == windows.Draw)
            name = QStringLiteral("drawing");
        else if (change.Window == windows.App)
            name = QStringLiteral("appearance");
        if (!change.Mapped && !name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

void tst_E2ELostWindow::outputWindowTakenAway_data()
{
    QTest::addColumn<bool>("destroyed");
    QTest::addColumn<bool>("wiggling");
    QTest::newRow("closed by the window manager") << false << false;
    QTest::newRow("destroyed by another client") << true << false;
    QTest::newRow("destroyed while the wiggle runs at interval 0") << true << true;
}

void tst_E2ELostWindow::outputWindowTakenAway()
{
    QFETCH(bool, destroyed);
    QFETCH(bool, wiggling);
    QProcess program;
    const std::optional<TPlenkWindows> windows = StartPlenk(program, FX);
    QVERIFY2(windows, "the three windows did not appear");
    if (wiggling)
        WiggleFlatOut(*windows);
    if (QTest::currentTestFailed()) {
        StopPlenk(program);
        return;
    }

    FX.WatchMapping();
    if (destroyed)
        FX.DestroyWindow(windows->Output);
    else
        FX.RequestClose(windows->Output);
    const bool ended = program.waitForFinished(30000);
    StopPlenk(program);
    QVERIFY2(ended, "the program runs on");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(FirstUnmapped(FX.MapChanges(), *windows),
             QStringList({"output", "drawing", "appearance"}));
}

void tst_E2ELostWindow::toolWindowTakenAway_data()
{
    QTest::addColumn<bool>("drawing");
    QTest::newRow("drawing window") << true;
    QTest::newRow("appearance window") << false;
}

void tst_E2ELostWindow::toolWindowTakenAway()
{
    QFETCH(bool, drawing);
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    std::optional<TWindowFixture> fixture;
    fixture.emplace().StartProgram();
    ShowOutput();
    TForm* lost = drawing ? static_cast<TForm*>(DrawForm()) : frmOutput->AppForm();
    TForm* kept = drawing ? static_cast<TForm*>(frmOutput->AppForm()) : DrawForm();
    const QString caption = lost->windowTitle();
    QTRY_VERIFY(FX.FindWindow(caption));
    const WId gone = lost->winId();

    FX.DestroyWindow(gone);
    QTRY_VERIFY2(!lost->isVisible(), "the form still counts as shown");
    QVERIFY(kept->isVisible());

    // The output window, raised and then uncovered, paints: the other tool
    // window comes to the front, the lost one stays gone.
    const auto output = TXServer::TWindowId(frmOutput->winId());
    FX.RaiseWindow(output);
    const TXServer::TWindowId cover = FX.ShowCover(FX.Geometry(output));
    QTest::qWait(ForNewWindow);
    FX.HideCover(cover);
    QTRY_VERIFY2(FX.StackIndex(kept->winId()) > FX.StackIndex(output),
                 "the output window's paint did not bring the other tool window to the front");
    QVERIFY(!FX.FindWindow(caption));
    QVERIFY(!lost->isVisible());

    lost->Show();
    QVERIFY(QTest::qWaitForWindowExposed(lost));
    QVERIFY(lost->winId() != gone);
    QTRY_COMPARE(FX.FindWindow(caption), std::optional<TXServer::TWindowId>(lost->winId()));

    const QStringList reports = TWindowFixture::End(fixture);
    QVERIFY2(reports.isEmpty(), qPrintable(reports.join(u'\n')));
}

QTEST_MAIN(tst_E2ELostWindow)
#include "tst_e2e_lostwindow.moc"
