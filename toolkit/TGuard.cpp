#include "TGuard.h"

#include "TPresenter.h"

#include <QtDebug>
#include <exception>

namespace {

TErrorHook& ErrorHook()
{
    static TErrorHook hook;
    return hook;
}

void Report(const QString& message) noexcept
{
    try {
        if (ErrorHook()) {
            ErrorHook()(message);
            return;
        }
    } catch (...) {
        // The report itself failed; the log still tells.
    }
    qCritical("%s", qUtf8Printable(message));
}

} // namespace

void SetErrorHook(TErrorHook hook)
{
    ErrorHook() = std::move(hook);
}

void RunGuarded(const std::function<void()>& handler) noexcept
{
    try {
        // What the handler drew is shown when the outermost one returns, also
        // when it throws.
        const TPresenter::TBatch batch;
        handler();
    } catch (const std::exception& error) {
        Report(QString::fromUtf8(error.what()));
    } catch (...) {
        Report(QStringLiteral("Unknown error"));
    }
}
