#pragma once

#include "TestSupport.h"

#include <QStringList>
#include <memory>
#include <optional>

class TApplication;

// One test's hold on the process, made in init() and destroyed in cleanup(): an
// application object, with the error reports recorded instead of shown. Its
// destructor ends the application and puts back every seam (TSeams), the
// current directory and the clipboard among them.
class TApplicationFixture
{
public:
    TApplicationFixture();
    ~TApplicationFixture();
    TApplicationFixture(const TApplicationFixture&) = delete;
    TApplicationFixture& operator=(const TApplicationFixture&) = delete;

    // An application object alone, for tests that create their own forms.
    TApplication& StartApplication(const QString& title);
    TApplication& Application() const { return *FApplication; }
    // Destroys the application and its windows, whose destruction handlers may
    // still report.
    void EndApplication();

    // Ends the test: the application, then every seam. Returns the texts of
    // all the error reports, the windows' destruction included.
    template <class TFixture>
    static QStringList End(std::optional<TFixture>& fixture)
    {
        fixture->EndApplication();
        const QStringList reports = fixture->Reports.Texts;
        fixture.reset();
        return reports;
    }

    TReportRecorder Reports;

protected:
    // A new application object, its reports recorded.
    TApplication& Start();

private:
    std::unique_ptr<TApplication> FApplication;
};
