#pragma once
// The guard every event handler runs under, and the hook it reports to.

#include <QString>
#include <functional>

// Shows the message of an error that left a handler; the application object
// installs its standard error report here.
using TErrorHook = std::function<void(const QString& message)>;
void SetErrorHook(TErrorHook hook);

// Runs one event handler. An exception leaving it goes to the error hook (or,
// with none installed, to the log) and goes no further: it never unwinds
// through Qt.
void RunGuarded(const std::function<void()>& handler) noexcept;
