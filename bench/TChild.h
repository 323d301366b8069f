#pragma once
// A process a benchmark starts (an X server, the program, a client it is held
// against): it ends with the object, and also when the benchmark crashes; what
// it writes to its standard error is kept for the error message.

#include <QProcess>
#include <QTemporaryFile>
#include <functional>
#include <string>

class TChild
{
public:
    TChild() = default;
    ~TChild() { Stop(); }
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

    // `inChild` runs in the new process before the program replaces it. False
    // when the program does not start.
    bool Start(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment, const std::function<void()>& inChild = {});
    // Ends the process if it still runs, and reaps it.
    void Stop();
    bool Running();
    qint64 Pid() const { return FProcess.processId(); }
    // The end of what it wrote to its standard error.
    std::string Said() const;

private:
    QProcess FProcess;
    QTemporaryFile FErrors;
};
