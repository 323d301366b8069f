#include "WindowTiming.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>
#include <chrono>

namespace {

double Timed(const std::function<void()>& step)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    step();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

_XDisplay* QtDisplay()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

bool Fail(benchmark::State& state, const std::string& message)
{
    state.SkipWithError(message.c_str());
    return false;
}

bool ScreenHolds(benchmark::State& state, QSize size)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->geometry().contains(QRect(QPoint(0, 0), size)))
        return true;
    return Fail(state, "the screen is smaller than the window");
}

void RunWindowPair(benchmark::State& state, const std::function<void()>& subject,
                   const std::function<void()>& reference, double target)
{
    double subjectTotal = 0;
    double referenceTotal = 0;
    bool referenceFirst = false;
    for (auto _ : state) {
        if (referenceFirst)
            referenceTotal += Timed(reference);
        const double seconds = Timed(subject);
        if (!referenceFirst)
            referenceTotal += Timed(reference);
        referenceFirst = !referenceFirst;
        subjectTotal += seconds;
        state.SetIterationTime(seconds);
        QCoreApplication::processEvents();
    }
    state.counters["ref"] = benchmark::Counter(referenceTotal, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = subjectTotal / referenceTotal;
    state.counters["target"] = target;
}
