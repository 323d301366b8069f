// One rubber-band step on the window surface of a real X window: the canvas
// draws the NotXor outline of a large rectangle into the form's backing image,
// the form's presenter puts the touched strips on the window, and one round
// trip makes sure the X server holds the pixels. Held against the X server
// drawing the same outline itself on the same window, and the 4K step against
// the small one; the X server's own 4K outline against its small one is
// reported beside it. The program's main is here; WindowWiggleBench.cpp adds
// the wiggle animation's step.
//
// Needs an X server with a screen of at least 3840x2160 (scripts/run-bench
// starts one); always runs on Qt's xcb platform.

#include "TNativePen.h"
#include "TPairClock.h"
#include "TRatioReporter.h"
#include "TSurfaceForm.h"
#include "WindowTiming.h"

#include <TColors.h>
#include <TForm.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

constexpr TColor PenColor = 0x336699;
constexpr QSize Small(465, 377);
constexpr QSize Large(3840, 2160);
// The step's target against the X server's own outline, and the 4K step's
// against the small one.
constexpr double Target = 2;
constexpr double ScaleTarget = 1.5;

// The 3000x1800 band of a 4K window, scaled to the client size, and the same
// band with its corner dragged a few pixels on: a drag alternates the two.
class TDrag
{
public:
    explicit TDrag(QSize client)
    {
        const auto scaled = [client](int x, int y) {
            return QPoint(x * client.width() / Large.width(), y * client.height() / Large.height());
        };
        const QPoint corner = scaled(3000, 1800);
        const QRect band(scaled(420, 180), QSize(corner.x(), corner.y()));
        FOutlines[0] = band;
        FOutlines[1] = band.adjusted(0, 0, 4, 3);
    }
    const QRect& Next()
    {
        FStep ^= 1;
        return Last();
    }
    const QRect& Last() const { return FOutlines[FStep]; }

private:
    QRect FOutlines[2];
    int FStep = 1;
};

// A window surface shown at a place on the X server, drawing with a NotXor pen
// and a clear brush.
class TSurfaceWindow
{
public:
    explicit TSurfaceWindow(const QRect& geometry)
        : FForm(TForm::Create<TSurfaceForm>(nullptr))
        , FDisplay(QtDisplay())
        , FDrag(geometry.size())
    {
        FForm->setGeometry(geometry);
        FForm->Show();
        TCanvas& canvas = FForm->Canvas();
        canvas.Pen().SetMode(pmNotXor);
        canvas.Pen().SetColor(PenColor);
        canvas.Brush().SetStyle(bsClear);
    }
    ~TSurfaceWindow() { FForm->Free(); }
    TSurfaceWindow(const TSurfaceWindow&) = delete;
    TSurfaceWindow& operator=(const TSurfaceWindow&) = delete;

    // Waits until the window is on the screen and its first paint has reached the server.
    bool Settle(benchmark::State& state)
    {
        QWindow* window = FForm->windowHandle();
        QElapsedTimer waited;
        waited.start();
        while (!(window && window->isExposed()) && waited.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            window = FForm->windowHandle();
        }
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            RoundTrip(FDisplay);
        }
        return (window && window->isExposed()) || Fail(state, "the window was not exposed");
    }
    // The next outline of the drag drawn, painted and flushed as the event loop
    // would on its return, and one round trip.
    void Step()
    {
        const QRect& band = FDrag.Next();
        FForm->Canvas().Rectangle(band.left(), band.top(), band.right() + 1, band.bottom() + 1);
        QCoreApplication::sendPostedEvents();
        RoundTrip(FDisplay);
    }
    unsigned long WindowId() const { return FForm->winId(); }
    QSize Size() const { return FForm->size(); }
    const QImage& Backing() const { return FForm->SurfaceImage(); }
    const QRect& LastOutline() const { return FDrag.Last(); }

private:
    TForm* FForm;
    _XDisplay* FDisplay;
    TDrag FDrag;
};

// The server shows the backing image, and one step later still: the step's
// pixels reach the server before it ends.
bool StepShown(benchmark::State& state, TSurfaceWindow& window, const TNativePen& server)
{
    if (DifferingPixels(server.Grab(window.Size()), window.Backing()) != 0)
        return Fail(state, "the window does not show its backing image");
    window.Step();
    if (DifferingPixels(server.Grab(window.Size()), window.Backing()) != 0)
        return Fail(state, "a step's pixels did not reach the X server");
    return true;
}

// After a Qt step, a native step of the same outline restores what the server
// showed before: so both put exactly the outline's pixels on the screen.
bool SameOutline(benchmark::State& state, TSurfaceWindow& window, TNativePen& native)
{
    const QImage before = native.Grab(window.Size());
    if (!StepShown(state, window, native))
        return false;
    native.Outline(window.LastOutline());
    const qsizetype differing = DifferingPixels(native.Grab(window.Size()), before);
    if (differing != 0)
        return Fail(state, "the native outline differs from the canvas in " +
                               std::to_string(differing) + " pixels");
    return true;
}

// The program's step against the X server's own outline on the same window: a second
// window of 4K could not lie beside it on the screen, and drawing into a
// covered window would cost the server less.
void WindowRubberBand(benchmark::State& state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    if (!ScreenHolds(state, size))
        return;
    TSurfaceWindow window(QRect(QPoint(0, 0), size));
    TNativePen native(window.WindowId(), ToQColor(PenColor).rgb());
    if (!window.Settle(state) || !SameOutline(state, window, native))
        return;
    const auto step = [&] { window.Step(); };
    const auto nativeStep = [&, drag = TDrag(size)]() mutable { native.Outline(drag.Next()); };
    RunWindowPair(state, step, nativeStep, Target);
}

// The 4K step against the small one; the small window lies inside the large
// band, where it covers none of the large window's outline.
void WindowRubberBandScale(benchmark::State& state)
{
    if (!ScreenHolds(state, Large))
        return;
    // Each checked before the other is shown: a covered part of a window has no
    // defined pixels to read back.
    TSurfaceWindow big(QRect(QPoint(0, 0), Large));
    const TNativePen server(big.WindowId(), 0);
    if (!big.Settle(state) || !StepShown(state, big, server))
        return;
    TSurfaceWindow little(QRect(QPoint(1500, 800), Small));
    if (!little.Settle(state) || !StepShown(state, little, TNativePen(little.WindowId(), 0)))
        return;
    const auto bigStep = [&] { big.Step(); };
    const auto littleStep = [&] { little.Step(); };
    RunWindowPair(state, bigStep, littleStep, ScaleTarget);
}

// The same for the X server's own outlines on the same two windows, for
// comparison: only reported.
void WindowRubberBandScaleNative(benchmark::State& state)
{
    if (!ScreenHolds(state, Large))
        return;
    TSurfaceWindow big(QRect(QPoint(0, 0), Large));
    if (!big.Settle(state))
        return;
    TSurfaceWindow little(QRect(QPoint(1500, 800), Small));
    if (!little.Settle(state))
        return;
    TNativePen bigNative(big.WindowId(), ToQColor(PenColor).rgb());
    TNativePen littleNative(little.WindowId(), ToQColor(PenColor).rgb());
    const auto bigStep = [&, drag = TDrag(Large)]() mutable { bigNative.Outline(drag.Next()); };
    const auto littleStep = [&, drag = TDrag(Small)]() mutable {
        littleNative.Outline(drag.Next());
    };
    RunWindowPair(state, bigStep, littleStep, 0);
}

} // namespace

BENCHMARK(WindowRubberBand)
    ->ArgNames({"w", "h"})
    ->Args({Small.width(), Small.height()})
    ->Args({Large.width(), Large.height()})
    ->Apply(SurfaceTiming);
BENCHMARK(WindowRubberBandScale)->Apply(SurfaceTiming);
BENCHMARK(WindowRubberBandScaleNative)->Apply(SurfaceTiming);

int main(int argc, char** argv)
{
    // What is timed is the path to a real X server.
    qputenv("QT_QPA_PLATFORM", "xcb");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "%s: needs an X server (DISPLAY); scripts/run-bench starts one\n",
                     argv[0]);
        return 1;
    }
    QApplication application(argc, argv);
    if (!QtDisplay()) {
        std::fprintf(stderr, "%s: Qt's xcb platform gives no Xlib display\n", argv[0]);
        return 1;
    }
    return TRatioReporter::RunSpecified();
}
