#pragma once
// An X server as the user and the screen see it, through a connection of its
// own: real input through XTest, top-level windows as they are mapped, the
// DAMAGE reports of one window, and pixels read back. Xlib stays in the
// source file, away from Qt's headers.

#include "ProcessTime.h"
#include "TChild.h"

#include <QDeadlineTimer>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <string>

struct _XDisplay;
union _XEvent;

class TXScreen
{
public:
    using TWindow = unsigned long;

    // Watches the top-level windows from the start. An empty name is no
    // display, never the one DISPLAY names.
    explicit TXScreen(const QString& display);
    ~TXScreen();
    TXScreen(const TXScreen&) = delete;
    TXScreen& operator=(const TXScreen&) = delete;

    // Why the screen cannot be used: no server, or one without XTest or
    // DAMAGE; empty when it can.
    const std::string& Problem() const { return FProblem; }

    // Input, in screen coordinates; sent at once, without waiting for the server.
    void MoveTo(QPoint position);
    void Press(int button);
    void Release(int button);
    void Click(QPoint position);
    // A key by its X name ("Right").
    void Key(const char* name);

    struct TMapped
    {
        TWindow Window = 0;
        QString Caption;
        TSteadyTime At;
    };
    // The next window a client maps on the root window, or none by the deadline.
    std::optional<TMapped> NextMapped(QDeadlineTimer deadline);
    QRect Geometry(TWindow window) const;
    void SetGeometry(TWindow window, const QRect& geometry);
    void MapRaised(TWindow window);
    void Unmap(TWindow window);
    // The pixel as the server holds it, 0xRRGGBB.
    quint32 Pixel(TWindow window, QPoint at) const;

    // Reports every change of the window's pixels, until Unwatch.
    void WatchDamage(TWindow window);
    void Unwatch();
    // When a report of the watched window that covers the point came, or none
    // by the deadline.
    std::optional<TSteadyTime> DamageCovering(QPoint point, QDeadlineTimer deadline);
    // Forgets what came before, once the server has handled every request.
    void DropEvents();

private:
    // Waits for the next event that is wanted, dropping the others; when it came.
    std::optional<TSteadyTime> Next(const std::function<bool(const _XEvent&)>& wanted,
                                    QDeadlineTimer deadline);

    _XDisplay* FDisplay;
    std::string FProblem;
    TWindow FRoot = 0;
    struct
    {
        int EventBase = -1;
        unsigned long Damage = 0;
        TWindow Window = 0;
    } FDamage;
};

// The next window mapped while the child runs (no other client maps one);
// none once it has ended or the deadline has passed.
std::optional<TXScreen::TMapped> NextMappedBy(TXScreen& screen, TChild& child,
                                              QDeadlineTimer deadline);
