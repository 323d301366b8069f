/*
 * Runs a QTimer only while the timer is enabled and not hand-driven, deciding this anew after each
 * change; a tick raises OnTimer only if still enabled.
 */
#include "TTimer.h"

TTimer::TTimer(QObject* parent)
    : QObject(parent)
{
    FTimer.setInterval(1000);
    connect(&FTimer, &QTimer::timeout, this, &TTimer::Trigger);
}

void TTimer::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    Restart();
}

void TTimer::SetInterval(int milliseconds)
{
    FTimer.setInterval(milliseconds);
    Restart();
}

void TTimer::Trigger()
{
    if (FEnabled)
        Fire(OnTimer, this);
}

void TTimer::Restart()
{
    if (FEnabled && !*FHandDriven)
        FTimer.start();
    else
        FTimer.stop();
}
