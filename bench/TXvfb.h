#pragma once
// An X server of the benchmark's own: Xvfb with one screen of the given size,
// on the first free display from PLENK_BENCH_DISPLAY (99 unless set), which
// ends with the object.

#include "TChild.h"

#include <QDeadlineTimer>
#include <QSize>
#include <QString>

class TXvfb
{
public:
    explicit TXvfb(QSize screen);

    // ":<number>", or empty when no server would start.
    const QString& Display() const { return FDisplay; }
    qint64 Pid() const { return FServer.Pid(); }
    // The environment of a client of this server alone, on Qt's xcb platform.
    QProcessEnvironment ClientEnvironment() const;

private:
    // Whether a server started on that display and took connections.
    bool Start(int display, QSize screen, QDeadlineTimer deadline);

    TChild FServer;
    QString FDisplay;
};
