/*
 * Reads Linux's /proc as text to count shared memory mappings, find the X server's process and
 * count SysV segments by their creator. XServer gives the pid as the text that Mappings takes,
 * while SysVCreatedBy wants a number. The two counters return -1 when their file cannot be opened,
 * which keeps that apart from a count of zero.
 */
#include "SharedSegments.h"

#include <QDir>
#include <QFile>
#include <QList>

namespace SharedSegments {

int Mappings(const QString& process, const char* name)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(process));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    int count = 0;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // Fields: range, permissions ("rw-s" when shared), offset, device, inode, path.
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A mapping without a path has only five fields; permissions ending in "p" mark a private
        // one.
        if (fields.size() < 6 || !fields[1].endsWith('s'))
            continue;
        // A path can hold spaces, as in "/memfd:name (deleted)", so the fields from the sixth on
        // are joined again.
        const QByteArray path = fields.mid(5).join(' ');
        const bool segment =
            path.startsWith("/memfd:") || path.startsWith("/SYSV") || path.startsWith("/dev/shm/");
        count += segment && (!name || path.contains(name));
    }
    return count;
}

QString XServer()
{
    // ":N" of "host:N.screen", as the server was started with.
    QByteArray display = qgetenv("DISPLAY");
    // "host:1.0" becomes ":1.0" here and ":1" once the screen is cut off.
    display = display.mid(display.indexOf(':'));
    if (const qsizetype screen = display.indexOf('.'); screen > 0)
        display.truncate(screen);
    if (display.isEmpty())
        return {};
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& pid : pids) {
        // The listing also holds directories that are no process, and a process may have ended
        // since; without a readable cmdline both are passed over.
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        // Zero bytes separate the arguments. The display must equal a whole word, so ":1" does not
        // match a server on ":10".
        const QList<QByteArray> words = cmdline.readAll().split('\0');
        if (!words.isEmpty() && words.first().endsWith("Xvfb") && words.contains(display))
            return pid;
    }
    return {};
}

int SysVCreatedBy(qint64 pid)
{
    QFile segments(QStringLiteral("/proc/sysvipc/shm"));
    if (!segments.open(QIODevice::ReadOnly))
        return -1;
    int count = 0;
    const QList<QByteArray> lines = segments.readAll().split('\n');
    // Columns: key shmid perms size cpid lpid nattch ...; the first line names them.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // The creator is the fifth column. The empty piece after the last newline has fewer fields
        // and adds nothing.
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        count += fields.size() > 4 && fields[4].toLongLong() == pid;
    }
    return count;
}

} // namespace SharedSegments
