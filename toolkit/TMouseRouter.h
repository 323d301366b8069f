#pragma once

#include "TEvents.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <cstdint>
#include <vector>

class QMouseEvent;
class QWidget;

// The component library's mouse rules for the controls of one window, on top of
// Qt's implicit grab:
// - from an ordinary press until its release, moves and the release go to the
//   pressed control, with coordinates outside it (negative ones too) as they are;
// - a click is a left or middle press and release inside the pressed control's
//   rectangle; OnClick runs before OnMouseUp; the right button never clicks;
// - the second press of a double-click is OnMouseDown with ssDouble and does not
//   capture: until all buttons are up, moves and releases go to the control
//   under the pointer, moves left of or above the window are dropped, and its
//   release makes no click;
// - the capture outlives hiding the pressed control, whose events Qt would
//   then drop: the window holds the mouse for it until all buttons are up;
// - with no button held, moves go to the control under the pointer (Qt's mouse
//   tracking, enabled on every control added).
class TMouseRouter : public QObject
{
public:
    explicit TMouseRouter(QWidget* window);

    // Routes the mouse events that Qt delivers to `control` into `events`.
    void Add(QWidget* control, TMouseEvents* events);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the events go while a button is held. In the Held states the
    // control of the first press has been hidden since, so Qt would drop its
    // events: the window holds the mouse for it, and the routing is unchanged.
    enum class TCapture : std::uint8_t {
        Idle,        // no button held: moves go to the control under the pointer
        Pressed,     // after an ordinary press: everything goes to the pressed control
        PressedHeld, // Pressed, and the window holds the mouse
        Free,        // after a double-click's second press: to the control under the pointer
        FreeHeld,    // Free, and the window holds the mouse
    };
    // What changes the capture.
    enum class TStep : std::uint8_t { Press, SecondPress, PressedHidden, LastRelease };
    static TCapture Next(TCapture from, TStep step);
    static bool IsHeld(TCapture capture);
    static bool IsFree(TCapture capture);

    struct TControl
    {
        QWidget* Widget;
        TMouseEvents* Events;
    };
    struct TTarget
    {
        const TControl* Control;
        QPoint Pos;
    };

    const TControl* Find(const QObject* widget) const;
    // Takes the step, grabbing or releasing the mouse as the window starts or
    // stops holding it.
    void Take(TStep step);
    bool Route(const TControl& control, const QMouseEvent& event);
    const TControl* ControlAt(QPoint windowPos) const;
    TTarget Uncaptured(const TControl& received, const QMouseEvent& event) const;
    void Press(const TControl& control, const QMouseEvent& event, bool secondOfDouble);
    void Move(const TControl& control, const QMouseEvent& event);
    void Release(const TControl& control, const QMouseEvent& event);

    QWidget* FWindow;
    std::vector<TControl> FControls;
    TCapture FCapture = TCapture::Idle;
    // The control of the first press, until all buttons are up.
    QPointer<QWidget> FCaptured;
    // The control of the second press of a double-click, while Free.
    QPointer<QWidget> FSecondPressed;
    // Left and middle buttons whose ordinary press on FPressed can still click.
    Qt::MouseButtons FClickButtons;
    QPointer<QWidget> FPressed;
};
