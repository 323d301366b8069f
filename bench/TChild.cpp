/*
 * Runs one process at a time, discarding its standard output and sending its errors to a temporary
 * file that Said reads back. Start stops the previous process before reusing the same QProcess.
 */
#include "TChild.h"

#include <csignal>
#include <sys/prctl.h>

namespace {

// Enough of a complaint to say why a child failed.
constexpr qint64 SaidLength = 600;
// Time to end by itself once asked, as an X server removing its lock and socket.
constexpr int EndTimeout = 3000;

} // namespace

bool TChild::Start(const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& environment, const std::function<void()>& inChild)
{
    Stop();
    // Opening creates the file and gives it the name used below; later starts reuse it.
    if (!FErrors.isOpen() && !FErrors.open())
        return false;
    FProcess.setProcessEnvironment(environment);
    FProcess.setStandardOutputFile(QProcess::nullDevice());
    FProcess.setStandardErrorFile(FErrors.fileName());
    FProcess.setChildProcessModifier([inChild] {
        // Set in the child because the request applies to the calling process; it carries over
        // when the program is loaded.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (inChild)
            inChild();
    });
    FProcess.start(program, arguments);
    return FProcess.waitForStarted();
}

void TChild::Stop()
{
    if (FProcess.state() == QProcess::NotRunning)
        return;
    FProcess.terminate();
    if (!FProcess.waitForFinished(EndTimeout)) {
        FProcess.kill();
        FProcess.waitForFinished();
    }
}

bool TChild::Running()
{
    // The zero wait lets QProcess notice an exit without an event loop.
    return FProcess.state() == QProcess::Running && !FProcess.waitForFinished(0);
}

std::string TChild::Said() const
{
    QFile errors(FErrors.fileName());
    if (!errors.open(QIODevice::ReadOnly))
        return "nothing";
    // Output shorter than SaidLength is read from its start.
    errors.seek(std::max<qint64>(0, errors.size() - SaidLength));
    const QByteArray said = errors.readAll().trimmed();
    return said.isEmpty() ? "nothing" : said.toStdString();
}
