#pragma once
// Google Benchmark's usual table, then one line per benchmark: its median time,
// its reference's, the ratio and whether it meets its target.

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter()
        : ConsoleReporter(OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;
    // What the program exits with: 0 when every figure meets its target, MissedTarget when
    // every benchmark ran and one missed its target, 1 when a benchmark failed.
    int ExitStatus() const;
    static constexpr int MissedTarget = 3;

private:
    struct Figure
    {
        std::string name;
        std::string error;
        double seconds = 0;
        double referenceSeconds = 0;
        double ratio = 0;
        double target = 0;
        bool met() const { return error.empty() && (target == 0 || ratio <= target); }
    };

    std::vector<Figure> figures;
};
