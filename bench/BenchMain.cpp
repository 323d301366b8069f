// The main of the benchmark programs: text and windows need an application
// (offscreen unless the caller chose a platform). The exit status tells a missed
// target from a failed benchmark (TRatioReporter::ExitStatus).

#include "TRatioReporter.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    QApplication application(argc, argv);
    return TRatioReporter::RunSpecified();
}
