// The real program on a screen of the depth the X server was started with.
// With PLENK_EXPECT_REFUSAL set it must refuse the screen: status 1, one line
// on stderr that names the depth and the least it takes, and no window ever
// mapped. Otherwise it must run as at 24 bits: its windows appear, a click
// draws its point exactly, closing ends it with status 0, and nothing is
// written on stderr.

#include "TXServer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace E2E;

class tst_E2EDepth : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void screenTakenOrRefused();

private:
    void ExpectRefused();
    void ExpectDrawnOn();

    TXServer FX;
    // Qt says where its runtime directory lies when none is set; a test run
    // as root has none.
    QTemporaryDir FRuntime;
    QProcess FProgram;
};

void tst_E2EDepth::initTestCase()
{
    QVERIFY(FRuntime.isValid());
    qInfo("the screen has %d bits a pixel", FX.Depth());
}

void tst_E2EDepth::cleanupTestCase()
{
    StopPlenk(FProgram);
}

void tst_E2EDepth::screenTakenOrRefused()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), FRuntime.path());
    FX.WatchMapping();
    QVERIFY(LaunchPlenk(FProgram, environment, {}, QProcess::ForwardedOutputChannel));
    if (qEnvironmentVariableIsSet("PLENK_EXPECT_REFUSAL"))
        ExpectRefused();
    else
        ExpectDrawnOn();
}

void tst_E2EDepth::ExpectRefused()
{
    QVERIFY2(FProgram.waitForFinished(30000), "the program runs on");
    QCOMPARE(FProgram.exitStatus(), QProcess::NormalExit);
    QCOMPARE(FProgram.exitCode(), 1);
    const QStringList lines =
        QString::fromLocal8Bit(FProgram.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    const QString depth = QStringLiteral(" %1 bits").arg(FX.Depth());
    QVERIFY2(lines.front().contains(depth) && lines.front().contains(QLatin1String(" 15 bits")),
             qPrintable(lines.front()));
    for (const TXServer::TMapChange& change : FX.MapChanges())
        QVERIFY2(!change.Mapped, "a window was mapped");
}

void tst_E2EDepth::ExpectDrawnOn()
{
    std::optional<TPlenkWindows> windows;
    QVERIFY2(WaitFor([&] { return (windows = FindPlenk(FX)).has_value(); }),
             "the three windows did not appear");
    const QRect output = FX.Geometry(windows->Output);
    QCOMPARE(FX.ShownDifference(output, White(output.size())), QString());

    // The Point page is in front: a click draws one black pixel where it is released.
    const QPoint point(100, 80);
    FX.Click(output.topLeft() + point);
    FX.MoveTo(Aside);
    QImage expected = White(output.size());
    expected.setPixel(point, qRgb(0, 0, 0));
    QCOMPARE(FX.ShownDifference(output, expected), QString());

    FX.RequestClose(windows->Output);
    QVERIFY2(FProgram.waitForFinished(30000), "closing the output window did not end it");
    QCOMPARE(FProgram.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(FProgram.readAllStandardError()), QString());
}

QTEST_GUILESS_MAIN(tst_E2EDepth)
#include "tst_e2e_depth.moc"
