#pragma once

#include "TEvents.h"
#include "TSeam.h"

#include <QObject>
#include <QTimer>

// Timer component: OnTimer every Interval milliseconds while Enabled. A new
// interval takes effect at once, the time to the next event counting from the
// change; interval 0 fires whenever the event loop is idle.
//
// Test seam: with SetHandDriven(true) no timer really runs, and Trigger() stands
// for one timeout (it fires only while the timer is enabled, as a timeout would).
class TTimer : public QObject
{
    Q_OBJECT

public:
    explicit TTimer(QObject* parent = nullptr);

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    int Interval() const { return FTimer.interval(); }
    void SetInterval(int milliseconds);

    TNotifyEvent OnTimer;

    static void SetHandDriven(bool handDriven) { FHandDriven.Set(handDriven); }
    void Trigger();

private:
    void Restart();

    static inline TSeam<bool> FHandDriven{false};
    QTimer FTimer;
    bool FEnabled = false;
};
