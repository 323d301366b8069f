/*
 * Prints the library's own table as results arrive and collects one figure per benchmark for a
 * closing table and an exit status. ReportRuns filters the runs for the console, picks the one
 * that stands for the benchmark and stores its values in FFigures. Finalize prints those figures
 * and ExitStatus judges them by the same Met rule, so both come after the runs. An absent counter
 * is read as 0, which prints as a dash, and a target of 0 counts as met.
 */
#include "TRatioReporter.h"

#include <Vectors.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <ostream>

namespace {

using Run = benchmark::BenchmarkReporter::Run;

// The median over the repetitions, or the only run there is.
const Run& Representative(const std::vector<Run>& runs)
{
    const auto median = std::find_if(runs.begin(), runs.end(), [](const Run& run) {
        return run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    });
    // The list must not be empty, since back() is the fallback; ReportRuns checks that first.
    return median != runs.end() ? *median : runs.back();
}

// Function and arguments, without the timing suffix every benchmark here shares.
std::string ShortName(const Run& run)
{
    const auto& name = run.run_name;
    return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
}

double CounterValue(const Run& run, const char* name)
{
    const auto found = run.counters.find(name);
    return found == run.counters.end() ? 0 : found->second.value;
}

std::string Duration(double seconds)
{
    if (seconds <= 0)
        return "-";
    // 0.00025 s is below 1e-3 but not below 1e-6, so it is shown as 250.0 us.
    const auto [scale, unit] = seconds >= 1e-3   ? std::pair(1e3, "ms")
                               : seconds >= 1e-6 ? std::pair(1e6, "us")
                                                 : std::pair(1e9, "ns");
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", seconds * scale, unit);
    return text;
}

std::string Times(double value)
{
    if (value <= 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", value);
    return text;
}

} // namespace

void TRatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    // The repetitions come before their aggregates; each is shown only when it
    // failed, or when there is no median to show.
    std::vector<Run> shown;
    std::copy_if(runs.begin(), runs.end(), std::back_inserter(shown), [](const Run& run) {
        return run.run_type == Run::RT_Aggregate || run.error_occurred || run.repetitions <= 1;
    });
    if (!shown.empty())
        ConsoleReporter::ReportRuns(shown);
    if (runs.empty())
        return;
    const Run& run = Representative(runs);
    // A median of the other repetitions does not hide one that failed.
    const auto failed =
        std::find_if(runs.begin(), runs.end(), [](const Run& each) { return each.error_occurred; });
    TFigure figure;
    figure.Name = ShortName(run);
    figure.Variant = Vectors::Name(Vectors::Active());
    if (failed != runs.end()) {
        figure.Error = failed->error_message;
    } else {
        // The adjusted time is per iteration in the run's own unit; dividing by the unit's
        // multiplier gives seconds, so 250 us / 1e6 is 0.00025.
        figure.Seconds =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        figure.ReferenceSeconds = CounterValue(run, "ref");
        figure.Ratio = CounterValue(run, "ratio");
        figure.Target = CounterValue(run, "target");
    }
    // One figure of a benchmark's repetitions and their aggregates.
    if (!FFigures.empty() && FFigures.back().Name == figure.Name) {
        // A later call for the same name replaces the figure, so a median takes the place of a
        // single repetition, but a stored error stays. Only the last figure is compared, so the
        // calls for one benchmark must follow one another.
        if (FFigures.back().Error.empty())
            FFigures.back() = figure;
        return;
    }
    FFigures.push_back(figure);
}

void TRatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    char line[256];
    std::snprintf(line, sizeof line, "\n%-48s %12s %12s %8s %8s %8s  %s\n", "figure (median)",
                  "time", "reference", "ratio", "target", "vectors", "verdict");
    GetOutputStream() << line;
    for (const TFigure& figure : FFigures) {
        const std::string verdict = !figure.Error.empty() ? "FAILED: " + figure.Error
                                    : figure.Target == 0  ? std::string()
                                    : figure.Met()        ? "met"
                                                          : "MISSED";
        // Variant is a string_view with no promised terminator, hence the explicit length. The
        // verdict is streamed apart from this buffer, so a long error message is not cut to its
        // size.
        std::snprintf(line, sizeof line, "%-48s %12s %12s %8s %8s %8.*s  ", figure.Name.c_str(),
                      Duration(figure.Seconds).c_str(), Duration(figure.ReferenceSeconds).c_str(),
                      Times(figure.Ratio).c_str(), Times(figure.Target).c_str(),
                      int(figure.Variant.size()), figure.Variant.data());
        GetOutputStream() << line << verdict << '\n';
    }
    GetOutputStream().flush();
}

int TRatioReporter::ExitStatus() const
{
    const auto failed = [](const TFigure& f) { return !f.Error.empty(); };
    const auto met = [](const TFigure& f) { return f.Met(); };
    // Met is false for a failed figure as well, so failures are sorted out first; otherwise they
    // would return MissedTarget. With no figures the result is 0.
    if (std::any_of(FFigures.begin(), FFigures.end(), failed))
        return 1;
    return std::all_of(FFigures.begin(), FFigures.end(), met) ? 0 : MissedTarget;
}

int TRatioReporter::RunSpecified()
{
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.ExitStatus();
}
