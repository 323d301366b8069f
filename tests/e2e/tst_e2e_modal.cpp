// Modal windows of the real program on a real X server, with no window manager
// or under the one PLENK_WINDOW_MANAGER names: the open, colour and font
// dialogs, and the error box of a failed load through either open dialog, stay
// on top of the stack the server reports while the output window's paints
// bring the tool windows to the front; once they are closed, the tool windows
// are in front again.

#include "TXServer.h"

#include <AppPages.h>
#include <ufrmDraw.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace E2E;

namespace {

const QString ErrorCaption = QStringLiteral("Plenk Graphics presentation");

// The buttons' centres in their windows, as the layouts place them.
const QPoint FileNameButton = PageOrigin + QPoint(284, 12);
const QPoint BrushBitmapButton = PageOrigin + QPoint(284, 84);
const QPoint PenColourButton = PageOrigin + QPoint(156, 20);
const QPoint FontButton = PageOrigin + QPoint(244, 24);

enum TToolWindow { DrawWindow, AppWindow };

} // namespace

class tst_E2EModal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void modalWindowsStayOnTop_data();
    void modalWindowsStayOnTop();

private:
    TXServer::TWindowId Tool(TToolWindow tool) const
    {
        return tool == DrawWindow ? FWindows.Draw : FWindows.App;
    }
    void Click(QPoint screen);
    QString Described(std::optional<TXServer::TWindowId> window) const;
    // The window is on top, and stays there while the output window, with
    // the tool windows lowered under it, is uncovered and painted, which
    // brings them to the front.
    void ExpectOnTop(TXServer::TWindowId window);
    bool ToolWindowsInFront() const;
    bool ModalWindowOpen() const;

    TXServer FX;
    QProcess FWindowManager;
    QProcess FProgram;
    TPlenkWindows FWindows;
    QTemporaryDir FDir;
    QString FBadFile;
};

void tst_E2EModal::initTestCase()
{
    QVERIFY(FDir.isValid());
    FBadFile = FDir.filePath(QStringLiteral("bad.png"));
    QFile bad(FBadFile);
    QVERIFY(bad.open(QIODevice::WriteOnly));
    QVERIFY(bad.write("no picture at all") > 0);
    bad.close();

    if (const QString manager = qEnvironmentVariable("PLENK_WINDOW_MANAGER"); !manager.isEmpty()) {
        FWindowManager.setProcessChannelMode(QProcess::ForwardedChannels);
        FWindowManager.start(manager, {});
        QVERIFY2(FWindowManager.waitForStarted(), qPrintable(manager + " did not start"));
        QVERIFY2(WaitFor([&] { return FX.WindowManaged(); }),
                 qPrintable(manager + " did not take the screen"));
    }
    const std::optional<TPlenkWindows> windows = StartPlenk(FProgram, FX);
    QVERIFY2(windows, "the three windows did not appear");
    FWindows = *windows;
}

void tst_E2EModal::cleanupTestCase()
{
    StopPlenk(FProgram);
    StopPlenk(FWindowManager);
}

// A modal window left open by a failed test would take the next one's input.
void tst_E2EModal::cleanup()
{
    for (int attempt = 0; attempt < 3 && ModalWindowOpen(); ++attempt) {
        FX.Keys({"Escape"});
        WaitFor([&] { return !ModalWindowOpen(); }, 2000);
    }
}

bool tst_E2EModal::ModalWindowOpen() const
{
    return FX.FindWindow(ErrorCaption) || FX.FindWindow(QStringLiteral("Open")) ||
           FX.FindWindow(QStringLiteral("Select Color")) ||
           FX.FindWindow(QStringLiteral("Select Font"));
}

void tst_E2EModal::Click(QPoint screen)
{
    FX.Click(screen);
    // A window manager that takes a click to focus the window passes the
    // press on only later: the release must still find the pointer there.
    QThread::msleep(100);
    FX.MoveTo(Aside);
    QThread::msleep(BetweenClicks);
}

QString tst_E2EModal::Described(std::optional<TXServer::TWindowId> window) const
{
    if (!window)
        return QStringLiteral("no window");
    const QString caption = FX.Caption(*window);
    return caption.isEmpty() ? QStringLiteral("a window without caption")
                             : QLatin1Char('"') + caption + QLatin1Char('"');
}

bool tst_E2EModal::ToolWindowsInFront() const
{
    const int output = FX.StackIndex(FWindows.Output);
    return FX.StackIndex(FWindows.Draw) > output && FX.StackIndex(FWindows.App) > output;
}

void tst_E2EModal::ExpectOnTop(TXServer::TWindowId window)
{
    const QString what = Described(window);
    // Under a window manager the program's raises are restacked one by one:
    // what counts is where they end.
    QVERIFY2(WaitFor([&] { return FX.Topmost() == window; }, 5000),
             qPrintable(what + " is under " + Described(FX.Topmost()) + " from the start"));

    // Lowered, the tool windows uncover nothing of the output window; only
    // the cover below makes it paint.
    FX.LowerWindow(FWindows.Draw);
    FX.LowerWindow(FWindows.App);
    QVERIFY2(WaitFor([&] { return !ToolWindowsInFront(); }, 10000),
             "the tool windows were not lowered under the output window");
    const TXServer::TWindowId cover = FX.ShowCover(FX.Geometry(FWindows.Output));
    QThread::msleep(ForNewWindow);
    FX.HideCover(cover);
    QVERIFY2(WaitFor([&] { return ToolWindowsInFront(); }, 10000),
             "the output window's paint did not bring the tool windows to the front");
    QVERIFY2(WaitFor([&] { return FX.Topmost() == window; }, 5000),
             qPrintable(what + " is under " + Described(FX.Topmost()) +
                        " after the output window's paint"));
}

void tst_E2EModal::modalWindowsStayOnTop_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("page");
    QTest::addColumn<QPoint>("button");
    QTest::addColumn<QString>("dialog");
    // Whether a file that is no picture is opened through the dialog, which
    // brings up the error box; otherwise the dialog is cancelled.
    QTest::addColumn<bool>("failedLoad");

    const QString open = QStringLiteral("Open");
    // clang-format off
    QTest::newRow("bitmap page's open dialog") << int(DrawWindow) << int(TfrmDraw::BitmapPage)
        << FileNameButton << open << true;
    QTest::newRow("brush's open dialog") << int(AppWindow) << int(BrushPage) << BrushBitmapButton
        << open << true;
    QTest::newRow("pen's colour dialog") << int(AppWindow) << int(PenPage) << PenColourButton
        << QStringLiteral("Select Color") << false;
    QTest::newRow("font dialog") << int(AppWindow) << int(FontPage) << FontButton
        << QStringLiteral("Select Font") << false;
    // clang-format on
}

void tst_E2EModal::modalWindowsStayOnTop()
{
    QFETCH(int, tool);
    QFETCH(int, page);
    QFETCH(QPoint, button);
    QFETCH(QString, dialog);
    QFETCH(bool, failedLoad);

    const TXServer::TWindowId window = Tool(TToolWindow(tool));
    const std::optional<QPoint> tab = PageTab(FX, window, page);
    QVERIFY2(tab, "the tab labels were not found");
    Click(*tab);
    Click(FX.Geometry(window).topLeft() + button);
    const std::optional<TXServer::TWindowId> shown = AwaitKeyboard(FX, dialog);
    QVERIFY2(shown, qPrintable(QStringLiteral("no \"%1\" dialog").arg(dialog)));
    ExpectOnTop(*shown);
    if (QTest::currentTestFailed())
        return;

    if (failedLoad) {
        QVERIFY(FX.Keys({"ctrl+a"}));
        QVERIFY(FX.Type(FBadFile));
        QVERIFY(FX.Keys({"Return"}));
        const std::optional<TXServer::TWindowId> box = AwaitKeyboard(FX, ErrorCaption);
        QVERIFY2(box, "no error box");
        ExpectOnTop(*box);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(FX.Keys({"Return"}));
    } else {
        QVERIFY(FX.Keys({"Escape"}));
    }
    QVERIFY2(WaitFor([&] { return !ModalWindowOpen(); }), "the modal window did not close");
    QVERIFY2(WaitFor([&] { return ToolWindowsInFront() && FX.Topmost() == FWindows.App; }, 10000),
             qPrintable("after the modal window closed, " + Described(FX.Topmost()) +
                        " is on top, not " + Described(FWindows.App)));
}

QTEST_GUILESS_MAIN(tst_E2EModal)
#include "tst_e2e_modal.moc"
