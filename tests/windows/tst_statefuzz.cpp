// Long random sessions on the real windows: every kind of user input, at any
// moment and in any order, each followed by a check of the windows' state
// against a small model of what the program must then hold. A failure names
// the seed, the step and the steps before it; so does a crash.

#include "DrawingChecks.h"
#include "TWindowFixture.h"
#include "statefuzz/TCrashNote.h"
#include "statefuzz/TFiles.h"
#include "statefuzz/TSession.h"

#include <TTimer.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <optional>

namespace {

// The same length in every build: with the sanitizers on, a seed takes about
// 6 s here, far inside the test's time-out.
constexpr int StepsPerSeed = 5000;

// QTest warns of every event outside the window, and the offscreen platform
// of every raise and grab; none of it says anything here.
QtMessageHandler PreviousHandler = nullptr;

void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(u"occurs outside target window") ||
        message.contains(u"This plugin does not support"))
        return;
    PreviousHandler(type, context, message);
}

} // namespace

using namespace StateFuzz;

class tst_StateFuzz : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void randomSessions_data();
    void randomSessions();

private:
    TFiles FFiles;
    std::optional<TWindowFixture> FFixture;
};

void tst_StateFuzz::initTestCase()
{
    TCrashNote::Install();
    PreviousHandler = qInstallMessageHandler(QuietHandler);
    FFiles.Make();
}

void tst_StateFuzz::cleanupTestCase()
{
    qInstallMessageHandler(PreviousHandler);
}

void tst_StateFuzz::init()
{
    FFixture.emplace();
    TTimer::SetHandDriven(true);
    QVERIFY(QDir::setCurrent(FFiles.Dir()));
    FFixture->StartProgram();
    ShowOutput();
}

void tst_StateFuzz::cleanup()
{
    FFixture.reset();
}

void tst_StateFuzz::randomSessions_data()
{
    QTest::addColumn<quint32>("seed");
    for (const quint32 seed : {1u, 2718u, 31415u, 20240607u})
        QTest::addRow("seed %u", seed) << seed;
}

// Every step keeps the windows where the model says: the drag fields, the
// pen, brush and font of both surfaces after every transient figure, the
// status texts and the error reports, which only the two loading errors make.
void tst_StateFuzz::randomSessions()
{
    QFETCH(quint32, seed);
    TSession session(seed, FFiles, FFixture->Reports);
    QElapsedTimer clock;
    clock.start();
    for (int step = 0; step < StepsPerSeed; ++step) {
        session.Step(step);
        Settle();
        const QString faults = session.Faults();
        if (!faults.isEmpty())
            QFAIL(qPrintable(QStringLiteral("seed %1, step %2:\n%3\nthe last steps:\n%4")
                                 .arg(seed)
                                 .arg(step)
                                 .arg(faults, session.Recent())));
    }
    TCrashNote::Set({});
    qInfo("seed %u: %d steps in %lld ms, %lld error reports", seed, StepsPerSeed, clock.elapsed(),
          qlonglong(FFixture->Reports.Texts.size()));
}

QTEST_MAIN(tst_StateFuzz)
#include "tst_statefuzz.moc"
