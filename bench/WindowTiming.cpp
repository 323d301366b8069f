/*
 * Ties the paired clock to the benchmark loop and asks Qt for the display and screen a window
 * benchmark depends on.
 */
#include "WindowTiming.h"

#include "TPairClock.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

_XDisplay* QtDisplay()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    // Null when Qt runs on another platform than X11; main then exits before any benchmark.
    return x11 ? x11->display() : nullptr;
}

bool ScreenHolds(benchmark::State& state, QSize size)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // An exact fit passes: a 3840x2160 screen at (0, 0) holds a 3840x2160 window.
    if (screen && screen->geometry().contains(QRect(QPoint(0, 0), size)))
        return true;
    return Fail(state, "the screen is smaller than the window");
}

void RunWindowPair(benchmark::State& state, const std::function<void()>& subject,
                   const std::function<void()>& reference, double target)
{
    TPairClock clock;
    for (auto _ : state) {
        state.SetIterationTime(clock.Time(subject, reference));
        QCoreApplication::processEvents();
    }
    clock.Report(state, target);
}
