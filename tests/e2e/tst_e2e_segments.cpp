// The memory the real program shares with the X server ends with it, however
// it ends: closed from the window manager's close button, or killed with no
// chance to clean up. The program's segment is mapped by it and by the server
// while it runs (a rectangle drawn on the output window makes it), and
// afterwards by neither; no SysV segment it made outlives it.

#include "SharedSegments.h"
#include "TXServer.h"

#include <QProcess>
#include <QTest>
#include <csignal>

using E2E::WaitFor;
using SharedSegments::Mappings;
using SharedSegments::PresentName;

class tst_E2ESegments : public QObject
{
    Q_OBJECT

private slots:
    void nothingOutlivesTheProgram_data();
    void nothingOutlivesTheProgram();

private:
    TXServer FX;
};

void tst_E2ESegments::nothingOutlivesTheProgram_data()
{
    QTest::addColumn<bool>("killed");
    QTest::newRow("closed") << false;
    QTest::newRow("killed") << true;
}

void tst_E2ESegments::nothingOutlivesTheProgram()
{
    QFETCH(bool, killed);
    const QString server = SharedSegments::XServer();
    QVERIFY2(!server.isEmpty(), "the X server's process was not found");
    QCOMPARE(Mappings(server, PresentName), 0);

    QProcess program;
    const std::optional<E2E::TPlenkWindows> windows = E2E::StartPlenk(program, FX);
    QVERIFY2(windows, "the three windows did not appear");
    const QString pid = QString::number(program.processId());
    const QPoint output = FX.Geometry(windows->Output).topLeft();
    FX.MoveTo(output + QPoint(50, 50));
    FX.Press(1);
    FX.MoveTo(output + QPoint(200, 150));
    FX.Release(1);
    // The server maps the segment once it reads the program's attach, which
    // may be after the program has mapped it.
    QVERIFY(WaitFor([&] { return Mappings(pid, PresentName) == 1; }));
    QVERIFY2(WaitFor([&] { return Mappings(server, PresentName) == 1; }),
             "the X server never mapped the program's segment");

    if (killed)
        ::kill(pid_t(program.processId()), SIGKILL);
    else
        FX.RequestClose(windows->Output);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), killed ? QProcess::CrashExit : QProcess::NormalExit);
    QVERIFY2(WaitFor([&] { return Mappings(server, PresentName) == 0; }),
             "the X server still maps the program's segment");
    QCOMPARE(SharedSegments::SysVCreatedBy(pid.toLongLong()), 0);
}

QTEST_GUILESS_MAIN(tst_E2ESegments)
#include "tst_e2e_segments.moc"
