// The real program on a Wayland desktop: a Wayland compositor (weston, headless)
// beside the X server, both announced to the program, and Qt's Wayland plugin
// installed. Where no platform is chosen the windows go to the X server, at their
// layouts' places; a chosen one is kept. The rows that go to the compositor show
// that it is up and that Qt takes it when it is let.

#include "TXServer.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <optional>

using E2E::WaitFor;

namespace {

const QStringList Captions = {QStringLiteral("Plenk Graphics - Output"),
                              QStringLiteral("Plenk Graphics - Drawing"),
                              QStringLiteral("Plenk Graphics - Appearance")};
const QString Socket = QStringLiteral("plenk-e2e");

enum class TServer { X, Compositor };

// A display number that no X server listens on.
QString UnusedDisplay()
{
    for (int number = 900;; ++number) {
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            return QStringLiteral(":%1").arg(number);
    }
}

} // namespace

Q_DECLARE_METATYPE(TServer)

// weston on its headless backend, in a runtime folder of its own. It logs the
// requests of its clients, among them the titles they give their windows.
class TWeston
{
public:
    bool Start();
    ~TWeston();

    // What a client needs to find the compositor.
    QProcessEnvironment Environment() const;
    // Where the log stands now, and the window titles set since it stood at `from`.
    qint64 LogSize() const { return QFileInfo(LogPath()).size(); }
    QStringList TitlesSince(qint64 from) const;

private:
    QString LogPath() const { return FRuntime.filePath(QStringLiteral("weston.log")); }

    QTemporaryDir FRuntime;
    QProcess FProcess;
};

bool TWeston::Start()
{
    const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (weston.isEmpty() || !FRuntime.isValid()) {
        qWarning("weston is not installed (scripts/install-deps installs it)");
        return false;
    }
    FProcess.setProcessEnvironment(Environment());
    FProcess.setProcessChannelMode(QProcess::ForwardedChannels);
    FProcess.start(weston, {QStringLiteral("--backend=headless-backend.so"),
                            QStringLiteral("--socket=") + Socket, QStringLiteral("--no-config"),
                            QStringLiteral("--idle-time=0"), QStringLiteral("--log=") + LogPath(),
                            QStringLiteral("--logger-scopes=log,proto")});
    return FProcess.waitForStarted() &&
           WaitFor([&] { return QFile::exists(FRuntime.filePath(Socket)); }) &&
           FProcess.state() == QProcess::Running;
}

TWeston::~TWeston()
{
    FProcess.terminate();
    if (!FProcess.waitForFinished())
        FProcess.kill();
}

QProcessEnvironment TWeston::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), FRuntime.path());
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), Socket);
    return environment;
}

QStringList TWeston::TitlesSince(qint64 from) const
{
    QFile log(LogPath());
    if (!log.open(QIODevice::ReadOnly) || !log.seek(from))
        return {};
    static const QRegularExpression title(QStringLiteral("\\.set_title\\(\"([^\"]*)\"\\)"));
    QStringList titles;
    for (const QRegularExpressionMatch& match : title.globalMatch(QString::fromUtf8(log.readAll())))
        titles << match.captured(1);
    return titles;
}

class tst_E2EWayland : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void windowsGoWhereThePlatformIs_data();
    void windowsGoWhereThePlatformIs();

private:
    // The program's environment on a Wayland desktop: both displays and the session type, and
    // no platform chosen.
    QProcessEnvironment Desktop() const;

    TXServer FX;
    TWeston FWeston;
    QProcess FProgram;
};

void tst_E2EWayland::initTestCase()
{
    QVERIFY2(FWeston.Start(), "weston did not start");
}

void tst_E2EWayland::cleanup()
{
    E2E::StopPlenk(FProgram);
}

QProcessEnvironment tst_E2EWayland::Desktop() const
{
    QProcessEnvironment environment = FWeston.Environment();
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    // Qt ignores the session type on GNOME.
    environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    environment.remove(QStringLiteral("XDG_SESSION_DESKTOP"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return environment;
}

void tst_E2EWayland::windowsGoWhereThePlatformIs_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("set");
    QTest::addColumn<QStringList>("unset");
    QTest::addColumn<TServer>("server");

    const QStringList none;
    QTest::newRow("nothing chosen") << none << none << none << TServer::X;
    // Qt reads an empty variable as none.
    QTest::newRow("QT_QPA_PLATFORM empty")
        << none << QStringList{"QT_QPA_PLATFORM="} << none << TServer::X;
    QTest::newRow("QT_QPA_PLATFORM=wayland")
        << none << QStringList{"QT_QPA_PLATFORM=wayland"} << none << TServer::Compositor;
    QTest::newRow("-platform wayland")
        << QStringList{"-platform", "wayland"} << none << none << TServer::Compositor;
    // A stale DISPLAY, left from a session that is gone.
    QTest::newRow("no X server at DISPLAY")
        << none << QStringList{"DISPLAY=" + UnusedDisplay()} << none << TServer::Compositor;
    QTest::newRow("no DISPLAY") << none << none << QStringList{"DISPLAY"} << TServer::Compositor;
}

void tst_E2EWayland::windowsGoWhereThePlatformIs()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, set);
    QFETCH(QStringList, unset);
    QFETCH(TServer, server);

    QProcessEnvironment environment = Desktop();
    for (const QString& variable : set)
        environment.insert(variable.section(QLatin1Char('='), 0, 0),
                           variable.section(QLatin1Char('='), 1));
    for (const QString& variable : unset)
        environment.remove(variable);
    const qint64 logStart = FWeston.LogSize();
    QVERIFY(E2E::LaunchPlenk(FProgram, environment, arguments));

    std::optional<E2E::TPlenkWindows> windows;
    if (server == TServer::X) {
        QVERIFY2(
            WaitFor([&] { return (windows = E2E::FindPlenk(FX)).has_value(); }),
            qPrintable("the three windows did not appear on the X server; on the compositor: " +
                       FWeston.TitlesSince(logStart).join(", ")));
        QCOMPARE(FX.Geometry(windows->Output), QRect(4, 134, 465, 377));
        QCOMPARE(FX.Geometry(windows->Draw), QRect(475, 153, 320, 190));
        QCOMPARE(FX.Geometry(windows->App), QRect(476, 371, 319, 186));
        QCOMPARE(FWeston.TitlesSince(logStart), QStringList());
    } else {
        QStringList titles;
        const bool shown = WaitFor([&] {
            titles = FWeston.TitlesSince(logStart);
            return std::all_of(Captions.begin(), Captions.end(),
                               [&](const QString& caption) { return titles.contains(caption); });
        });
        QVERIFY2(shown, qPrintable("titles on the compositor: " + titles.join(", ")));
        QVERIFY(!E2E::FindPlenk(FX));
    }
    QCOMPARE(FProgram.state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(tst_E2EWayland)
#include "tst_e2e_wayland.moc"
