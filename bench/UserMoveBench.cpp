// What the user feels of a rubber-band drag: the built program on an X server
// of the benchmark's own, driven by real pointer moves through XTest, against
// a classic Xlib rubber band (helpers/ClassicRubberBand) on the same server in
// the same run, driven by the same moves at the same places on the screen.
//
// UserMoveToPixels: the time from a move to the X server's DAMAGE report of a
// change of the window that covers the moved corner, one move at a time (the
// next move once that report came): the median (q:50) and the 99th percentile
// (q:99) of the moves.
// UserMoveCpu: the CPU time of the client and the X server per move, at 1000
// moves a second.
//
// Both programs are separate processes, as the user runs them, so that each
// one's CPU time is its own. The program is set up as a user sets it up: the
// Rectangle page, RubberBand ticked, each drag pressed and held on the output
// window. The output window gets the 4K size as a window manager would give
// it, from the server; w and h are device pixels, and at QT_SCALE_FACTOR=2
// (scale:2) the classic client's window has the same device size. Each drag
// ends where it began, so that the release draws nothing and both windows are
// white when the next one starts; the classic client's window is mapped over
// the program's for its drags and unmapped for the program's.

#include "PixelChecks.h"
#include "TChild.h"
#include "TPairClock.h"
#include "TXScreen.h"
#include "TXvfb.h"

#include <ufrmDraw.h>

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
using TWindow = TXScreen::TWindow;

constexpr QSize Screen(3900, 2200);
constexpr QSize Large(3840, 2160);
// The layout's sizes and places, before scaling.
constexpr int DrawWidth = 320;
constexpr QPoint FirstTab(18, 22);
constexpr QPoint RubberBandBox(16, 120);

constexpr double MedianTarget = 1.5;
constexpr double TailTarget = 2;
constexpr double CpuTarget = 2;

constexpr int MovesPerDrag = 200;
constexpr int DragPairs = 2;
constexpr int PacedMoves = 500;
constexpr auto MoveInterval = 1ms;
// How long the processes must use no CPU time to count as idle.
constexpr auto Quiet = 30ms;
constexpr int StartTimeout = 10000;
constexpr int SettleTimeout = 5000;
constexpr int DamageTimeout = 2000;

constexpr quint32 Black = 0x000000;
constexpr quint32 White = 0xffffff;

// The press and the moves of a drag, in the window's device pixels: the press
// right of and below the tool windows, which a 4K output window lies under;
// the corner on a loop in the window's lower right, each move changing both
// its coordinates, so that no report of the move before covers the new
// corner. All of them multiples of the scale, so that each lands on a
// logical pixel.
struct TDrag
{
    QPoint Press;
    std::vector<QPoint> Moves;
};

TDrag MakeDrag(QSize device, int scale)
{
    const QSize logical = device / scale;
    const auto at = [&](double x, double y) {
        return QPoint(int(x * logical.width()), int(y * logical.height())) * scale;
    };
    TDrag drag{at(0.45, 0.55), {}};
    constexpr int Steps = 1000;
    for (int i = 0; i < Steps; ++i) {
        const double t = 2 * M_PI * i / Steps;
        const QPoint corner = at(0.775 + 0.175 * std::sin(3 * t), 0.775 + 0.175 * std::sin(2 * t));
        const bool both = drag.Moves.empty() || (corner.x() != drag.Moves.back().x() &&
                                                 corner.y() != drag.Moves.back().y());
        if (both)
            drag.Moves.push_back(corner);
    }
    return drag;
}

double Quantile(std::vector<double> values, double quantile)
{
    std::sort(values.begin(), values.end());
    const auto rank = std::size_t(std::ceil(quantile * double(values.size())));
    return values.at(std::max<std::size_t>(rank, 1) - 1);
}

// The server, the program set up for a drag on an output window of that
// device size, and the classic client's window at the same place.
class TUserSession
{
public:
    enum class TSubject { Program, Classic };

    TUserSession(QSize device, int scale);

    // Why the session cannot go on; empty while it can.
    const std::string& Error() const { return FError; }
    // The move-to-pixels time of each move of one drag, added to `seconds`.
    bool Latencies(TSubject subject, std::vector<double>& seconds);
    // The CPU seconds per move of one paced drag.
    std::optional<double> CpuPerMove(TSubject subject);

private:
    bool Failed(const std::string& error);
    bool StartProgram(int scale);
    bool SetUpDrawing();
    bool SizeOutput(QSize device);
    bool StartClassic();
    bool Settle();
    bool Activate(TSubject subject);
    // A drag by the subject: the press, `moves` (which sends `count` moves),
    // the outline of the last move checked on the server, then back to the
    // press and the release.
    bool Drag(TSubject subject, int count, const std::function<bool()>& moves);
    bool OutlineShown(TWindow window, QPoint corner);
    QPoint Move(int i) const { return FDrag.Moves[std::size_t(i) % FDrag.Moves.size()]; }
    QPoint OnScreen(QPoint inWindow) const { return FOrigin + inWindow; }
    std::vector<qint64> Pids() const { return {FProgram.Pid(), FClassic.Pid(), FServer.Pid()}; }
    qint64 Pid(TSubject subject) const
    {
        return subject == TSubject::Program ? FProgram.Pid() : FClassic.Pid();
    }
    TWindow Window(TSubject subject) const
    {
        return subject == TSubject::Program ? FOutput : FClassicWindow;
    }

    TXvfb FServer;
    TXScreen FScreen;
    TChild FProgram;
    TChild FClassic;
    TWindow FOutput = 0;
    TWindow FDrawWindow = 0;
    TWindow FClassicWindow = 0;
    QPoint FOrigin;
    TDrag FDrag;
    std::optional<TSubject> FActive;
    std::string FError;
};

TUserSession::TUserSession(QSize device, int scale)
    : FServer(Screen)
    , FScreen(FServer.Display())
    , FDrag(MakeDrag(device, scale))
{
    if (!FScreen.Problem().empty())
        Failed(FScreen.Problem());
    else if (StartProgram(scale) && SetUpDrawing() && SizeOutput(device))
        StartClassic();
}

bool TUserSession::Failed(const std::string& error)
{
    if (FError.empty())
        FError = error;
    return false;
}

bool TUserSession::StartProgram(int scale)
{
    QProcessEnvironment environment = FServer.ClientEnvironment();
    if (scale != 1)
        environment.insert("QT_SCALE_FACTOR", QString::number(scale));
    if (!FProgram.Start(PLENK_PROGRAM, {}, environment))
        return Failed("the program did not start: " PLENK_PROGRAM);
    const QDeadlineTimer deadline(StartTimeout);
    while (!(FOutput && FDrawWindow)) {
        const auto mapped = NextMappedBy(FScreen, FProgram, deadline);
        if (!mapped)
            return Failed("the program's windows did not appear; it said: " + FProgram.Said());
        if (mapped->Caption == QLatin1String("Plenk Graphics - Output"))
            FOutput = mapped->Window;
        else if (mapped->Caption == QLatin1String("Plenk Graphics - Drawing"))
            FDrawWindow = mapped->Window;
    }
    return Settle();
}

// The Rectangle page, through the keyboard from the first tab, and
// RubberBand ticked.
bool TUserSession::SetUpDrawing()
{
    const QRect draw = FScreen.Geometry(FDrawWindow);
    const int scale = draw.width() / DrawWidth;
    FScreen.Click(draw.topLeft() + FirstTab * scale);
    for (int page = 0; page < TfrmDraw::RectanglePage; ++page)
        FScreen.Key("Right");
    FScreen.Click(draw.topLeft() + RubberBandBox * scale);
    return Settle();
}

bool TUserSession::SizeOutput(QSize device)
{
    if (FScreen.Geometry(FOutput).size() != device)
        FScreen.SetGeometry(FOutput, QRect(QPoint(0, 0), device));
    if (!Settle())
        return false;
    const QRect output = FScreen.Geometry(FOutput);
    if (output.size() != device)
        return Failed("the output window did not take the size asked for");
    FOrigin = output.topLeft();
    return true;
}

bool TUserSession::StartClassic()
{
    const QRect place = FScreen.Geometry(FOutput);
    const QStringList arguments{QString::number(place.x()), QString::number(place.y()),
                                QString::number(place.width()), QString::number(place.height())};
    if (!FClassic.Start(CLASSIC_RUBBER_BAND, arguments, FServer.ClientEnvironment()))
        return Failed("the classic client did not start: " CLASSIC_RUBBER_BAND);
    const auto mapped = NextMappedBy(FScreen, FClassic, QDeadlineTimer(StartTimeout));
    if (!mapped)
        return Failed("the classic client's window did not appear");
    FClassicWindow = mapped->Window;
    FActive = TSubject::Classic;
    return Settle();
}

bool TUserSession::Settle()
{
    if (!WaitIdle(Pids(), Quiet, QDeadlineTimer(SettleTimeout)))
        return Failed("the clients and the X server did not fall idle");
    if (!FProgram.Running())
        return Failed("the program ended; it said: " + FProgram.Said());
    return true;
}

bool TUserSession::Activate(TSubject subject)
{
    if (FActive == subject)
        return true;
    if (subject == TSubject::Classic)
        FScreen.MapRaised(FClassicWindow);
    else
        FScreen.Unmap(FClassicWindow);
    FActive = subject;
    return Settle();
}

bool TUserSession::Drag(TSubject subject, int count, const std::function<bool()>& moves)
{
    if (!FError.empty() || !Activate(subject))
        return false;
    FScreen.MoveTo(OnScreen(FDrag.Press));
    FScreen.Press(1);
    if (!Settle() || !moves() || !OutlineShown(Window(subject), Move(count - 1)))
        return false;
    FScreen.MoveTo(OnScreen(FDrag.Press));
    FScreen.Release(1);
    return Settle();
}

// The last outline is on the server, and nothing beside it: a client that
// drew nothing, or elsewhere, does not pass.
bool TUserSession::OutlineShown(TWindow window, QPoint corner)
{
    const QPoint press = FDrag.Press;
    const bool shown = FScreen.Pixel(window, corner - QPoint(1, 1)) == Black &&
                       FScreen.Pixel(window, press) == Black &&
                       FScreen.Pixel(window, corner) == White &&
                       FScreen.Pixel(window, (press + corner) / 2) == White;
    return shown || Failed(window == FOutput ? "the program's outline is not on the screen"
                                             : "the classic client's outline is not on the screen");
}

bool TUserSession::Latencies(TSubject subject, std::vector<double>& seconds)
{
    const int count = std::min<int>(MovesPerDrag, int(FDrag.Moves.size()));
    return Drag(subject, count, [&] {
        FScreen.WatchDamage(Window(subject));
        for (int i = 0; i < count; ++i) {
            const QPoint corner = Move(i);
            const auto sent = std::chrono::steady_clock::now();
            FScreen.MoveTo(OnScreen(corner));
            const auto shown =
                FScreen.DamageCovering(corner - QPoint(1, 1), QDeadlineTimer(DamageTimeout));
            if (!shown)
                return Failed("no damage report covered the moved corner");
            seconds.push_back(Seconds(*shown - sent));
        }
        FScreen.Unwatch();
        return true;
    });
}

std::optional<double> TUserSession::CpuPerMove(TSubject subject)
{
    const std::vector<qint64> pids{Pid(subject), FServer.Pid()};
    std::chrono::nanoseconds used{};
    const bool moved = Drag(subject, PacedMoves, [&] {
        const auto before = CpuTime(pids);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < PacedMoves; ++i) {
            std::this_thread::sleep_until(start + i * MoveInterval);
            FScreen.MoveTo(OnScreen(Move(i)));
        }
        if (!Settle())
            return false;
        used = CpuTime(pids) - before;
        return true;
    });
    if (!moved)
        return std::nullopt;
    return Seconds(used) / PacedMoves;
}

// One session at a time, kept while the benchmarks ask for the same one.
struct TLiveSession
{
    QSize Device;
    int Scale = 0;
    std::unique_ptr<TUserSession> Session;
    std::string StartFailure;
};

void EndSession();

TLiveSession& Live()
{
    // Its children end before the application does.
    static TLiveSession live = [] {
        qAddPostRoutine(EndSession);
        return TLiveSession{};
    }();
    return live;
}

void EndSession()
{
    Live().Session.reset();
}

TUserSession* SessionFor(benchmark::State& state)
{
    const QSize device(int(state.range(0)), int(state.range(1)));
    const int scale = int(state.range(2));
    TLiveSession& live = Live();
    // A session that would not start is not waited for again: the benchmarks
    // that follow fail at once.
    if (!live.StartFailure.empty()) {
        Fail(state, live.StartFailure);
        return nullptr;
    }
    if (!live.Session || live.Device != device || live.Scale != scale) {
        // One server at a time.
        live.Session.reset();
        live.Session = std::make_unique<TUserSession>(device, scale);
        live.Device = device;
        live.Scale = scale;
    }
    if (live.Session->Error().empty())
        return live.Session.get();
    live.StartFailure = live.Session->Error();
    Fail(state, live.StartFailure);
    EndSession();
    return nullptr;
}

// Runs a repetition's measurement, which fails or ends with the time of its
// iteration, in that one iteration: Google Benchmark's statistics want as
// many iterations from a failed repetition as from the others. A session that
// failed is not kept: the next benchmark starts anew.
void RunInSession(benchmark::State& state, const std::function<bool(TUserSession&)>& measure)
{
    for (auto _ : state) {
        TUserSession* session = SessionFor(state);
        if (session && !measure(*session)) {
            Fail(state, session->Error());
            EndSession();
        }
    }
}

void UserMoveToPixels(benchmark::State& state)
{
    using TSubject = TUserSession::TSubject;
    const double quantile = double(state.range(3)) / 100;
    TPairClock clock;
    RunInSession(state, [&](TUserSession& session) {
        std::vector<double> program;
        std::vector<double> classic;
        bool measured = true;
        for (int pair = 0; pair < DragPairs; ++pair) {
            clock.Alternate(
                [&] { measured = measured && session.Latencies(TSubject::Program, program); },
                [&] { measured = measured && session.Latencies(TSubject::Classic, classic); });
        }
        if (!measured)
            return false;
        const double seconds = Quantile(program, quantile);
        clock.Add(seconds, Quantile(classic, quantile));
        state.SetIterationTime(seconds);
        return true;
    });
    clock.Report(state, quantile < 0.9 ? MedianTarget : TailTarget);
}

void UserMoveCpu(benchmark::State& state)
{
    using TSubject = TUserSession::TSubject;
    TPairClock clock;
    RunInSession(state, [&](TUserSession& session) {
        std::optional<double> program;
        std::optional<double> classic;
        clock.Alternate([&] { program = session.CpuPerMove(TSubject::Program); },
                        [&] { classic = session.CpuPerMove(TSubject::Classic); });
        if (!program || !classic)
            return false;
        clock.Add(*program, *classic);
        state.SetIterationTime(*program);
        return true;
    });
    const bool large = state.range(0) == Large.width() && state.range(2) == 1;
    clock.Report(state, large ? CpuTarget : 0);
}

// The layout's size and 4K, at scale 1 and 2, in device pixels; each with
// the more arguments given, if any.
void UserCases(benchmark::internal::Benchmark* family, const std::vector<int64_t>& more)
{
    for (const auto& [w, h, scale] : {std::tuple(465, 377, 1), std::tuple(3840, 2160, 1),
                                      std::tuple(930, 754, 2), std::tuple(3840, 2160, 2)}) {
        if (more.empty())
            family->Args({w, h, scale});
        for (const int64_t extra : more)
            family->Args({w, h, scale, extra});
    }
    // The one iteration is a few drags; the repetitions give the spread.
    family->Iterations(1)->Apply(SurfaceTiming);
}

void PixelCases(benchmark::internal::Benchmark* family)
{
    family->ArgNames({"w", "h", "scale", "q"});
    UserCases(family, {50, 99});
}

void CpuCases(benchmark::internal::Benchmark* family)
{
    family->ArgNames({"w", "h", "scale"});
    UserCases(family, {});
}

} // namespace

BENCHMARK(UserMoveToPixels)->Apply(PixelCases);
BENCHMARK(UserMoveCpu)->Apply(CpuCases);
