/*
 * Prints the usual console table while keeping a Figure for each non-empty batch of runs, then
 * prints a summary and works out an exit status. ReportRuns fills the list that Finalize and
 * ExitStatus read, so both come after the runs. The reference time, ratio and target come from the
 * counters named ref, ratio and target.
 */
#include "RatioReporter.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace {

using Run = benchmark::BenchmarkReporter::Run;

// The median over the repetitions, or the only run there is.
const Run& representative(const std::vector<Run>& runs)
{
    // The fallback to the last run needs a non-empty list, which ReportRuns checks before calling.
    const auto median = std::find_if(runs.begin(), runs.end(), [](const Run& run) {
        return run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    });
    return median != runs.end() ? *median : runs.back();
}

// Function and arguments, without the timing suffix every benchmark here shares.
std::string shortName(const Run& run)
{
    const auto& name = run.run_name;
    return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
}

double counter(const Run& run, const char* name)
{
    const auto found = run.counters.find(name);
    // A counter the benchmark did not set reads as 0, which prints as a dash and, for a target,
    // means there is none to meet.
    return found == run.counters.end() ? 0 : found->second.value;
}

std::string duration(double seconds)
{
    if (seconds <= 0)
        return "-";
    // Takes the largest of the three units that keeps the number at 1 or more, else nanoseconds:
    // 0.0025 prints as 2.5 ms and 0.00004 as 40.0 us.
    const auto [scale, unit] = seconds >= 1e-3   ? std::pair(1e3, "ms")
                               : seconds >= 1e-6 ? std::pair(1e6, "us")
                                                 : std::pair(1e9, "ns");
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", seconds * scale, unit);
    return text;
}

std::string times(double value)
{
    if (value <= 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", value);
    return text;
}

} // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    if (runs.empty())
        return;
    const Run& run = representative(runs);
    Figure figure;
    figure.name = shortName(run);
    // A failed run keeps its numbers at 0, so its line shows dashes beside the error.
    if (run.error_occurred) {
        figure.error = run.error_message;
    } else {
        // The adjusted time is in the run's own unit and the multiplier is units per second: 2.5
        // in milliseconds becomes 2.5 / 1000 = 0.0025 s.
        figure.seconds =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        figure.referenceSeconds = counter(run, "ref");
        figure.ratio = counter(run, "ratio");
        figure.target = counter(run, "target");
    }
    figures.push_back(figure);
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    char line[256];
    std::snprintf(line, sizeof line, "\n%-48s %12s %12s %8s %8s  %s\n", "figure (median)", "time",
                  "reference", "ratio", "target", "verdict");
    GetOutputStream() << line;
    for (const Figure& figure : figures) {
        // The error is tested first because a failed figure also has target 0 and would otherwise
        // get a blank verdict.
        const std::string verdict = !figure.error.empty() ? "FAILED: " + figure.error
                                    : figure.target == 0  ? std::string()
                                    : figure.met()        ? "met"
                                                          : "MISSED";
        std::snprintf(line, sizeof line, "%-48s %12s %12s %8s %8s  ", figure.name.c_str(),
                      duration(figure.seconds).c_str(), duration(figure.referenceSeconds).c_str(),
                      times(figure.ratio).c_str(), times(figure.target).c_str());
        // The verdict is streamed apart from the fixed buffer, so a long error message is not cut
        // off.
        GetOutputStream() << line << verdict << '\n';
    }
    GetOutputStream().flush();
}

int RatioReporter::ExitStatus() const
{
    const auto failed = [](const Figure& f) { return !f.error.empty(); };
    const auto met = [](const Figure& f) { return f.met(); };
    // A failure outranks a missed target, and met() is false for both, so failures must be looked
    // for first.
    if (std::any_of(figures.begin(), figures.end(), failed))
        return 1;
    return std::all_of(figures.begin(), figures.end(), met) ? 0 : MissedTarget;
}
