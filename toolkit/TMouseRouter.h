#pragma once

#include "TEvents.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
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
    void HoldForHidden(const QObject* control);
    bool Route(const TControl& control, const QMouseEvent& event);
    const TControl* ControlAt(QPoint windowPos) const;
    TTarget Uncaptured(const TControl& received, const QMouseEvent& event) const;
    void Press(const TControl& control, const QMouseEvent& event, bool secondOfDouble);
    void Move(const TControl& control, const QMouseEvent& event);
    void Release(const TControl& control, const QMouseEvent& event);

    QWidget* FWindow;
    std::vector<TControl> FControls;
    // Set from a double-click's second press until all buttons are up.
    QPointer<QWidget> FUncaptured;
    // Left and middle buttons whose ordinary press on FPressed can still click.
    Qt::MouseButtons FClickButtons;
    QPointer<QWidget> FPressed;
    // The control of the first press, until all buttons are up.
    QPointer<QWidget> FCaptured;
    // Set while the window holds the mouse for a hidden FCaptured.
    bool FHolding = false;
};
