// The program's start-up against a minimal Qt program that shows three plain
// windows at the same places (helpers/ThreeWindows), in paired runs on an X
// server of the benchmark's own; both are started as a user starts them, as
// new processes, one after the other.
//
// ColdStartMapped: from the launch to the third window mapped, as the root
// window's MapNotify tells.
// ColdStartIdle: from the launch to idle, the last moment that the process or
// the X server used CPU time before both stayed quiet for a while. It needs
// nothing of either program, and counts the round trips that keep a process
// waiting on the server.

#include "PixelChecks.h"
#include "TChild.h"
#include "TPairClock.h"
#include "TXScreen.h"
#include "TXvfb.h"

#include <benchmark/benchmark.h>

namespace {

using namespace std::chrono_literals;

constexpr QSize Screen(1920, 1080);
constexpr int Windows = 3;
constexpr double IdleTarget = 1.1;
// Per repetition; the repetitions give the spread.
constexpr int Pairs = 4;
// Longer than any pause of a start-up.
constexpr auto Quiet = 100ms;
// The server's clean-up after a client.
constexpr auto Settled = 30ms;
constexpr int StartTimeout = 10000;

struct TStart
{
    double Mapped = 0;
    double Idle = 0;
};

// A server for the starts, and the user's side of it.
class TColdStarts
{
public:
    TColdStarts()
        : FServer(Screen)
        , FScreen(FServer.Display())
    {
    }

    // Why no start can be timed; empty if one can.
    std::string Error() const { return FScreen.Problem(); }
    // One start of the program, timed from its launch; none when it did not
    // show its windows or fall idle.
    std::optional<TStart> Start(const QString& program, std::string& error)
    {
        FScreen.DropEvents();
        TChild child;
        const auto launched = std::chrono::steady_clock::now();
        const QDeadlineTimer deadline(StartTimeout);
        if (!child.Start(program, {}, FServer.ClientEnvironment())) {
            error = "did not start: " + program.toStdString();
            return std::nullopt;
        }
        std::optional<TXScreen::TMapped> mapped;
        for (int i = 0; i < Windows; ++i) {
            if (!(mapped = NextMappedBy(FScreen, child, deadline))) {
                error =
                    program.toStdString() + " did not show its windows; it said: " + child.Said();
                return std::nullopt;
            }
        }
        const auto idle = WaitIdle({child.Pid(), FServer.Pid()}, Quiet, deadline);
        child.Stop();
        if (!idle || !WaitIdle({FServer.Pid()}, Settled, deadline)) {
            error = program.toStdString() + " did not fall idle";
            return std::nullopt;
        }
        return TStart{Seconds(mapped->At - launched), Seconds(*idle - launched)};
    }

private:
    TXvfb FServer;
    TXScreen FScreen;
};

// A program that would not start once is not waited for again: the
// repetitions that follow fail at once.
std::string& StartFailure()
{
    static std::string failure;
    return failure;
}

void RunColdStarts(benchmark::State& state, double TStart::*figure, double target)
{
    TPairClock clock;
    // In one iteration, which a failure leaves as the only one, as a success
    // does: Google Benchmark's statistics want as many from each repetition.
    for (auto _ : state) {
        if (!StartFailure().empty()) {
            Fail(state, StartFailure());
            break;
        }
        TColdStarts starts;
        std::string error = starts.Error();
        // The first start of each reads what the later ones find cached.
        bool started = error.empty() && starts.Start(PLENK_PROGRAM, error) &&
                       starts.Start(THREE_WINDOWS, error);
        double seconds = 0;
        for (int pair = 0; started && pair < Pairs; ++pair) {
            std::optional<TStart> program;
            std::optional<TStart> minimal;
            clock.Alternate([&] { program = starts.Start(PLENK_PROGRAM, error); },
                            [&] { minimal = starts.Start(THREE_WINDOWS, error); });
            started = program && minimal;
            if (started) {
                clock.Add(*program.*figure, *minimal.*figure);
                seconds += *program.*figure;
            }
        }
        if (started) {
            state.SetIterationTime(seconds / Pairs);
        } else {
            StartFailure() = error;
            Fail(state, error);
        }
    }
    clock.Report(state, target, Pairs);
}

void ColdStartMapped(benchmark::State& state)
{
    RunColdStarts(state, &TStart::Mapped, 0);
}

void ColdStartIdle(benchmark::State& state)
{
    RunColdStarts(state, &TStart::Idle, IdleTarget);
}

} // namespace

BENCHMARK(ColdStartMapped)->Iterations(1)->Apply(SurfaceTiming);
BENCHMARK(ColdStartIdle)->Iterations(1)->Apply(SurfaceTiming);
