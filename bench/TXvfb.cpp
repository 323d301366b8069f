#include "TXvfb.h"

#include <X11/Xlib.h>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr int DefaultFirstDisplay = 99;
constexpr int DisplaysTried = 40;
// For all the displays tried together.
constexpr int StartTimeout = 20000;

int FirstDisplay()
{
    bool given = false;
    const int first = qEnvironmentVariableIntValue("PLENK_BENCH_DISPLAY", &given);
    return given ? first : DefaultFirstDisplay;
}

// Whether the server wrote its display number, which it does once it takes
// connections; it ends instead when another server holds the display.
bool ReadyOn(int readEnd, int display, QDeadlineTimer deadline)
{
    pollfd ready{readEnd, POLLIN, 0};
    char text[16] = {};
    return poll(&ready, 1, int(deadline.remainingTime())) == 1 &&
           read(readEnd, text, sizeof text - 1) > 0 && std::atoi(text) == display;
}

// Whether a client gets through; a server on a display that another one has
// only just left can lose its socket to that one's clean-up.
bool Connectable(int display)
{
    Display* connection = XOpenDisplay(QStringLiteral(":%1").arg(display).toLatin1().constData());
    if (connection)
        XCloseDisplay(connection);
    return connection != nullptr;
}

} // namespace

TXvfb::TXvfb(QSize screen)
{
    const QDeadlineTimer deadline(StartTimeout);
    const int first = FirstDisplay();
    for (int display = first; display < first + DisplaysTried && !deadline.hasExpired();
         ++display) {
        if (Start(display, screen, deadline)) {
            FDisplay = QStringLiteral(":%1").arg(display);
            return;
        }
    }
}

bool TXvfb::Start(int display, QSize screen, QDeadlineTimer deadline)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return false;
    const int writeEnd = ends[1];
    // -displayfd: the server says on that descriptor when it is ready.
    const QStringList arguments{QStringLiteral(":%1").arg(display),
                                "-displayfd",
                                QString::number(writeEnd),
                                "-screen",
                                "0",
                                QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                                "-nolisten",
                                "tcp",
                                "-noreset"};
    const bool started = FServer.Start("Xvfb", arguments, QProcessEnvironment::systemEnvironment(),
                                       [writeEnd] { fcntl(writeEnd, F_SETFD, 0); });
    close(writeEnd);
    const bool ready = started && ReadyOn(ends[0], display, deadline) && Connectable(display);
    close(ends[0]);
    if (!ready)
        FServer.Stop();
    return ready;
}

QProcessEnvironment TXvfb::ClientEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", FDisplay);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    for (const char* other : {"WAYLAND_DISPLAY", "XAUTHORITY", "QT_SCALE_FACTOR",
                              "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR"})
        environment.remove(other);
    return environment;
}
