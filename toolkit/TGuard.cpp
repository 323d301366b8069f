#include "TGuard.h"

#include "TPresenter.h"
#include "TSeam.h"

#include <QtDebug>
#include <exception>

namespace {

TSeam<TErrorHook>& ErrorHook()
{
    static TSeam<TErrorHook> hook;
    return hook;
}

void Report(const QString& message) noexcept
{
    try {
        if (const TErrorHook& hook = *ErrorHook()) {
            hook(message);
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
    ErrorHook().Set(std::move(hook));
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
