// The wiggle animation at interval 0 on a real X window: one step through the
// real event loop in the program's own windows (the timer fires, the step
// erases one figure and draws the next with the thick NotXor pen, the
// presenter puts the strips on the window as the handler returns) and one
// round trip, on an output window of 465x377 and of 3840x2160. Held against the
// X server drawing the same figures itself (width 5, GXequiv, round caps and
// joins) on the same window, a quarter of the way down where the animation
// does not run, with one round trip.

#include "TNativePen.h"
#include "TPairClock.h"
#include "TRunningWiggle.h"
#include "WindowTiming.h"

#include <QPolygon>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr double Target = 2;

// The animation's figures and steps as the drawing window makes them: the flat
// line and the bump, each step erasing the one shown and drawing the other, a
// step on along the row before each bump, wrapping at the right edge.
class TWiggleFigures
{
public:
    TWiggleFigures(int width, int y)
        : FWidth(width)
        , FY(y)
    {
    }
    // The figures of the next step, the one to erase first.
    std::vector<QPolygon> Next()
    {
        if (FBump) {
            FBump = false;
            return {Bump(), Flat()};
        }
        const QPolygon flat = Flat();
        FX = FX + 10 > FWidth ? 0 : FX + 10;
        FBump = true;
        return {flat, Bump()};
    }
    // What the first step erases.
    QPolygon Flat() const { return QPolygon({QPoint(FX, FY), QPoint(FX + 40, FY)}); }

private:
    QPolygon Bump() const
    {
        return QPolygon({QPoint(FX, FY), QPoint(FX + 15, FY - 10), QPoint(FX + 30, FY)});
    }

    int FWidth;
    int FY;
    int FX = 0;
    bool FBump = false;
};

void WindowWiggleStep(benchmark::State& state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    if (!ScreenHolds(state, size))
        return;
    TRunningWiggle wiggle(QRect(QPoint(0, 0), size));
    _XDisplay* display = QtDisplay();
    // A step's pixels reach the server within the step: the rows the
    // animation runs along, which the tool windows do not cover.
    wiggle.Step();
    RoundTrip(display);
    const TNativePen server(wiggle.OutputWindow(), 0);
    const QRect band(0, size.height() / 2 - 20, size.width(), 30);
    if (server.Grab(size).copy(band) != wiggle.Surface().copy(band)) {
        Fail(state, "the window does not show the surface after a step");
        return;
    }
    TNativePen native(wiggle.OutputWindow(), 0, 5);
    if (!native.Connected()) {
        Fail(state, "no X server for the native lines");
        return;
    }
    TWiggleFigures figures(size.width(), size.height() / 4);
    native.Lines({figures.Flat()});
    const auto step = [&] {
        wiggle.Step();
        RoundTrip(display);
    };
    const auto nativeStep = [&] { native.Lines(figures.Next()); };
    RunWindowPair(state, step, nativeStep, Target);
}

} // namespace

BENCHMARK(WindowWiggleStep)
    ->ArgNames({"w", "h"})
    ->Args({465, 377})
    ->Args({3840, 2160})
    ->Apply(SurfaceTiming);
