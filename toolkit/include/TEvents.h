#pragma once
// Event shapes of the component layer, and how an event is raised.

#include "TGuard.h"

#include <QFlags>
#include <cstdint>
#include <functional>

class QObject;

enum class TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };
using enum TMouseButton;

// Modifier keys and mouse buttons held, plus the flag of a double-click's second press.
enum TShiftFlag : unsigned {
    ssShift = 0x01,
    ssAlt = 0x02,
    ssCtrl = 0x04,
    ssLeft = 0x08,
    ssRight = 0x10,
    ssMiddle = 0x20,
    ssDouble = 0x40,
};
Q_DECLARE_FLAGS(TShiftState, TShiftFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TShiftState)

// Sender is the control that received the event; X and Y are relative to it.
using TNotifyEvent = std::function<void(QObject* Sender)>;
using TMouseEvent =
    std::function<void(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(QObject* Sender, TShiftState Shift, int X, int Y)>;

// Raises an event when a handler is bound to it.
template <class Event, class... Args>
void Fire(const Event& event, const Args&... args)
{
    if (event)
        RunGuarded([&] { event(args...); });
}

// The mouse events of a control that follows the component library's mouse rules
// (see TMouseRouter).
class TMouseEvents
{
public:
    virtual ~TMouseEvents() = default;

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
};
