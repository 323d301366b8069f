#pragma once
// Google Benchmark's usual table of the aggregates over the repetitions (and
// of each repetition that failed), then one line per benchmark: its median
// time, its reference's, the ratio, whether it meets its target, and the
// vector variant the pixel loops ran as.

#include <benchmark/benchmark.h>
#include <string>
#include <string_view>
#include <vector>

class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    TRatioReporter()
        : ConsoleReporter(OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;
    // What the program exits with: 0 when every figure meets its target, MissedTarget when
    // every benchmark ran and one missed its target, 1 when a benchmark failed.
    int ExitStatus() const;
    static constexpr int MissedTarget = 3;

    // Runs the benchmarks the command line chose, reported by a TRatioReporter, and
    // shuts the library down; returns that reporter's ExitStatus.
    static int RunSpecified();

private:
    struct TFigure
    {
        std::string Name;
        std::string Error;
        double Seconds = 0;
        double ReferenceSeconds = 0;
        double Ratio = 0;
        double Target = 0;
        std::string_view Variant;
        bool Met() const { return Error.empty() && (Target == 0 || Ratio <= Target); }
    };

    std::vector<TFigure> FFigures;
};
