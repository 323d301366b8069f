/*
 * Filters the mouse events of the added controls and fires the handlers of the control that the
 * mouse rules choose. The filter first redirects events while the window holds the mouse, then
 * Route sends them to Press, Move or Release. These share the capture state, which changes only
 * through Take, and the record of which buttons may still click. Press and Release update that
 * state before they fire a handler, so a handler that hides a control or opens a dialog meets the
 * new state.
 */
#include "TMouseRouter.h"

#include "TPresenter.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace {

std::optional<TMouseButton> ButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return mbLeft;
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    // Other buttons have no counterpart; Press and Release then return before they touch any
    // state.
    default: return std::nullopt;
    }
}

TShiftState ShiftOf(const QMouseEvent& event)
{
    TShiftState shift;
    const Qt::KeyboardModifiers keys = event.modifiers();
    const Qt::MouseButtons buttons = event.buttons();
    shift.setFlag(ssShift, keys.testFlag(Qt::ShiftModifier));
    shift.setFlag(ssAlt, keys.testFlag(Qt::AltModifier));
    shift.setFlag(ssCtrl, keys.testFlag(Qt::ControlModifier));
    shift.setFlag(ssLeft, buttons.testFlag(Qt::LeftButton));
    shift.setFlag(ssRight, buttons.testFlag(Qt::RightButton));
    shift.setFlag(ssMiddle, buttons.testFlag(Qt::MiddleButton));
    return shift;
}

} // namespace

// The capture's transitions, all of them: a row per state, a column per step.
TMouseRouter::TCapture TMouseRouter::Next(TCapture from, TStep step)
{
    using enum TCapture;
    // clang-format off
    static constexpr TCapture Table[][4] = {
        //              Press        SecondPress  PressedHidden  LastRelease
        /* Idle */        {Pressed,     Free,        Idle,          Idle},
        /* Pressed */     {Pressed,     Free,        PressedHeld,   Idle},
        /* PressedHeld */ {PressedHeld, FreeHeld,    PressedHeld,   Idle},
        /* Free */        {Free,        Free,        FreeHeld,      Idle},
        /* FreeHeld */    {FreeHeld,    FreeHeld,    FreeHeld,      Idle},
    };
    // clang-format on
    return Table[std::size_t(from)][std::size_t(step)];
}

bool TMouseRouter::IsHeld(TCapture capture)
{
    return capture == TCapture::PressedHeld || capture == TCapture::FreeHeld;
}

bool TMouseRouter::IsFree(TCapture capture)
{
    return capture == TCapture::Free || capture == TCapture::FreeHeld;
}

TMouseRouter::TMouseRouter(QWidget* window)
    : QObject(window)
    , FWindow(window)
{
}

void TMouseRouter::Add(QWidget* control, TMouseEvents* events)
{
    // Adding can move the vector's elements, so a TControl pointer from Find must not be kept
    // across a call to this.
    FControls.push_back({control, events});
    control->setMouseTracking(true);
    control->installEventFilter(this);
}

void TMouseRouter::Take(TStep step)
{
    const TCapture next = Next(FCapture, step);
    // The mouse is grabbed or released only when the held state changes: Pressed to PressedHeld
    // grabs, while a further press in PressedHeld leaves the grab alone.
    if (IsHeld(next) && !IsHeld(FCapture))
        FWindow->grabMouse();
    else if (!IsHeld(next) && IsHeld(FCapture))
        FWindow->releaseMouse();
    FCapture = next;
}

bool TMouseRouter::eventFilter(QObject* watched, QEvent* event)
{
    const TControl* control = Find(watched);
    if (!control)
        return false;
    // Qt lets go of a hidden widget's implicit grab and drops the moves and the
    // release that would have gone to it.
    if (event->type() == QEvent::Hide) {
        // Hiding another control, or hiding this one after the last release, needs no grab.
        if (watched == FCaptured && QGuiApplication::mouseButtons() != Qt::NoButton)
            Take(TStep::PressedHidden);
        // The widget still has to handle its own hide event.
        return false;
    }
    const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
    if (!mouse)
        return false;
    // FCaptured becomes null when its widget is destroyed; nothing is found then, and the event
    // stays with the control that received it.
    const TControl* captured = Find(FCaptured);
    if (!IsHeld(FCapture) || !captured || captured == control)
        return Route(*control, *mouse);
    // The window holds the mouse: the events belong to the hidden control.
    const QPointF pos = FCaptured->mapFrom(control->Widget, mouse->position());
    // The position is made relative to the hidden control: if the window receives (120, 40) and
    // the control lies at (100, 50), its handler gets (20, -10).
    const QMouseEvent redirected(mouse->type(), pos, mouse->scenePosition(),
                                 mouse->globalPosition(), mouse->button(), mouse->buttons(),
                                 mouse->modifiers(), mouse->pointingDevice());
    return Route(*captured, redirected);
}

bool TMouseRouter::Route(const TControl& control, const QMouseEvent& event)
{
    // What the handlers of one event draw (OnClick and OnMouseUp of a release
    // too) reaches the screen together, in one flush.
    const TPresenter::TBatch batch;
    // Returning true keeps the event from the widget's own handlers; other types pass through.
    switch (event.type()) {
    case QEvent::MouseButtonPress: Press(control, event, false); return true;
    case QEvent::MouseButtonDblClick: Press(control, event, true); return true;
    case QEvent::MouseMove: Move(control, event); return true;
    case QEvent::MouseButtonRelease: Release(control, event); return true;
    default: return false;
    }
}

const TMouseRouter::TControl* TMouseRouter::Find(const QObject* widget) const
{
    const auto found = std::ranges::find(FControls, widget, &TControl::Widget);
    return found == FControls.end() ? nullptr : &*found;
}

const TMouseRouter::TControl* TMouseRouter::ControlAt(QPoint windowPos) const
{
    if (!FWindow->rect().contains(windowPos))
        return nullptr;
    // The child under the pointer may be a part that was never added, so the search climbs to the
    // nearest added ancestor and ends with the window itself.
    for (QWidget* w = FWindow->childAt(windowPos); w; w = w->parentWidget()) {
        if (const TControl* control = Find(w))
            return control;
    }
    return Find(FWindow);
}

// Where an event goes while Free: the control under the pointer, or, outside
// the window, the control that got the second press.
TMouseRouter::TTarget TMouseRouter::Uncaptured(const TControl& received,
                                               const QMouseEvent& event) const
{
    const QPoint windowPos = received.Widget->mapTo(FWindow, event.position().toPoint());
    const TControl* target = ControlAt(windowPos);
    if (!target)
        target = Find(FSecondPressed);
    // The control of the second press may have been destroyed meanwhile; the receiver then takes
    // the event.
    if (!target)
        target = &received;
    // The position is translated for the target: window position (150, 80) is (50, 20) in a
    // control at (100, 60).
    return {target, target->Widget->mapFrom(FWindow, windowPos)};
}

void TMouseRouter::Press(const TControl& control, const QMouseEvent& event, bool secondOfDouble)
{
    const auto button = ButtonOf(event.button());
    if (!button)
        return;
    // Equality means that no other button is down. A right press while the left is held has both
    // in buttons(), so the first control stays captured.
    if (event.buttons() == event.button())
        FCaptured = control.Widget;
    TShiftState shift = ShiftOf(event);
    if (secondOfDouble) {
        shift |= ssDouble;
        FSecondPressed = control.Widget;
        // Forgetting the candidates here is what keeps the release of a double-click from
        // clicking.
        FClickButtons = {};
        Take(TStep::SecondPress);
    } else {
        // A right press leaves the candidates alone, so a left press, a right press and a left
        // release on one control still click.
        if (*button != mbRight) {
            // The click buttons all refer to FPressed, so a press on another control drops the
            // earlier ones.
            if (FPressed != control.Widget)
                FClickButtons = {};
            FPressed = control.Widget;
            FClickButtons |= event.button();
        }
        // This precedes OnMouseDown because a handler may hide the control: the hide turns Pressed
        // into PressedHeld, but would leave Idle as it is.
        Take(TStep::Press);
    }
    const QPoint pos = event.position().toPoint();
    Fire(control.Events->OnMouseDown, control.Widget, *button, shift, pos.x(), pos.y());
}

void TMouseRouter::Move(const TControl& control, const QMouseEvent& event)
{
    TTarget target{&control, event.position().toPoint()};
    if (IsFree(FCapture)) {
        // The test uses window coordinates: for a control at (100, 50), a move at (-20, 5) is (80,
        // 55) in the window and goes on, while (-120, 5) is (-20, 55) and is dropped.
        const QPoint windowPos = control.Widget->mapTo(FWindow, target.Pos);
        if (windowPos.x() < 0 || windowPos.y() < 0)
            return;
        target = Uncaptured(control, event);
    }
    Fire(target.Control->Events->OnMouseMove, target.Control->Widget, ShiftOf(event),
         target.Pos.x(), target.Pos.y());
}

void TMouseRouter::Release(const TControl& control, const QMouseEvent& event)
{
    const auto button = ButtonOf(event.button());
    if (!button)
        return;
    // Read before Take below, which returns the capture to Idle on the last release.
    const bool free = IsFree(FCapture);
    const TTarget target =
        free ? Uncaptured(control, event) : TTarget{&control, event.position().toPoint()};
    QWidget* widget = target.Control->Widget;
    // Decided before the button's flag is cleared on the next line, as the flag is part of the
    // condition.
    const bool click = !free && FPressed == widget && FClickButtons.testFlag(event.button()) &&
                       widget->rect().contains(target.Pos);
    FClickButtons.setFlag(event.button(), false);
    // buttons() no longer includes the released button, so an empty set marks the last release.
    // With another button still down the capture goes on.
    if (event.buttons() == Qt::NoButton) {
        FClickButtons = {};
        FCaptured = nullptr;
        FSecondPressed = nullptr;
        Take(TStep::LastRelease);
    }
    // Taken out of the TControl before OnClick runs, since the pointer leads into FControls, which
    // a handler could make grow.
    TMouseEvents* events = target.Control->Events;
    if (click)
        Fire(events->OnClick, widget);
    Fire(events->OnMouseUp, widget, *button, ShiftOf(event), target.Pos.x(), target.Pos.y());
}
