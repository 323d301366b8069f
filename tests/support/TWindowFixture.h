#pragma once

#include "TestSupport.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class TApplication;

// One window test's hold on the process, made in init() and destroyed in
// cleanup(): the application it starts, with the error reports recorded
// instead of shown. Its destructor ends the application and puts back every
// seam a test may have changed: no dialog scripts (open, colour, font), real
// timers, no output window, the current directory as it was, an empty
// clipboard.
class TWindowFixture
{
public:
    TWindowFixture();
    ~TWindowFixture();
    TWindowFixture(const TWindowFixture&) = delete;
    TWindowFixture& operator=(const TWindowFixture&) = delete;

    // The program as its main() builds it, the output window created and not yet shown.
    TApplication& StartProgram();
    // An application object alone, for tests that create their own forms.
    TApplication& StartApplication(const QString& title);
    TApplication& Application() const { return *FApplication; }
    // Destroys the application and its windows, whose destruction handlers may
    // still report.
    void EndApplication();

    // Ends the test: the application, then every seam. Returns the texts of
    // all the error reports, the windows' destruction included.
    static QStringList End(std::optional<TWindowFixture>& fixture);

    TReportRecorder Reports;

private:
    TApplication& Start();

    QString FCurrentDir;
    std::unique_ptr<TApplication> FApplication;
};
