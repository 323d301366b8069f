#pragma once
// The model's rules, each a table read from how the program must behave, not
// from how it is written.

#include <TWiggle.h>
#include <ufrmDraw.h>

#include <QtGlobal>
#include <cstddef>

namespace StateFuzz {

// The rule of a table for a state and an input.
template <class Rule, std::size_t N, class State, class Input>
const Rule& RuleFor(const Rule (&rules)[N], State from, Input input)
{
    for (const Rule& rule : rules)
        if (rule.From == from && rule.Input == input)
            return rule;
    qFatal("no rule for state %d and input %d", int(from), int(input));
}

// The component library's mouse rules over the output window's controls.
// Who holds the mouse: nobody while no button is down; from an ordinary press
// the control that received it, until every button is up; after the second
// press of a double-click nobody, though a button is down.
enum class THold { Free, Captured, Uncaptured };
enum class TInput { Move, Press, SecondPress, Release };
// The control an input goes to: the one under the pointer (none outside the
// window), the holder, or, uncaptured, the one under the pointer and the
// holder while the pointer is beyond the window's right or bottom edge.
enum class TReceiver { UnderPointer, Holder, UnderPointerElseHolder };

struct TMouseRule
{
    THold From;
    TInput Input;
    TReceiver Receiver;
    // Moves left of or above the window are not delivered.
    bool LostLeftOrAbove;
    // A press of the left or middle button may become a click, and a release
    // of such a button inside its receiver is one; the click comes first.
    bool Clicks;
    // After a release, only while a button is still down: with the last
    // button up nobody holds the mouse.
    THold To;
};

// clang-format off
inline constexpr TMouseRule MouseRules[] = {
    // from             input                receiver                              lost   clicks to
    {THold::Free,       TInput::Move,        TReceiver::UnderPointer,              false, false, THold::Free},
    {THold::Free,       TInput::Press,       TReceiver::UnderPointer,              false, true,  THold::Captured},
    {THold::Free,       TInput::SecondPress, TReceiver::UnderPointer,              false, false, THold::Uncaptured},
    {THold::Captured,   TInput::Move,        TReceiver::Holder,                    false, false, THold::Captured},
    {THold::Captured,   TInput::Press,       TReceiver::Holder,                    false, true,  THold::Captured},
    {THold::Captured,   TInput::Release,     TReceiver::Holder,                    false, true,  THold::Captured},
    {THold::Uncaptured, TInput::Move,        TReceiver::UnderPointerElseHolder,    true,  false, THold::Uncaptured},
    // Nothing clicks until every button of the double-click is up.
    {THold::Uncaptured, TInput::Press,       TReceiver::UnderPointerElseHolder,    false, false, THold::Uncaptured},
    {THold::Uncaptured, TInput::Release,     TReceiver::UnderPointerElseHolder,    false, false, THold::Uncaptured},
};
// clang-format on

// The drawing window's drag state (FMouseDown): every press, move and release
// that reaches it, whichever button and control.
enum class TDrag { Idle, Pressed };
enum class TDragStep { Nothing, Press, Feedback, CommitAndReport };

struct TDragRule
{
    TDrag From;
    TInput Input;
    TDragStep Step;
    TDrag To;
};

// clang-format off
inline constexpr TDragRule DragRules[] = {
    // from          input            step                         to
    {TDrag::Idle,    TInput::Press,   TDragStep::Press,           TDrag::Pressed},
    {TDrag::Idle,    TInput::Move,    TDragStep::Nothing,         TDrag::Idle},
    // With the stored start point and pen position.
    {TDrag::Idle,    TInput::Release, TDragStep::CommitAndReport, TDrag::Idle},
    // A press of another button starts again; feedback on the surface stays.
    {TDrag::Pressed, TInput::Press,   TDragStep::Press,           TDrag::Pressed},
    {TDrag::Pressed, TInput::Move,    TDragStep::Feedback,        TDrag::Pressed},
    {TDrag::Pressed, TInput::Release, TDragStep::CommitAndReport, TDrag::Idle},
};
// clang-format on

// The tools by page: the feedback figure while a button is held with the
// rubber band ticked, and where the commit leaves the pen. Each feedback step
// leaves the pen at the line's moving end or at the rectangle's fixed corner,
// and the commit removes the last figure first, which leaves the pen at the
// start point; only the line commit moves it on, to the release point.
enum class TFeedback { None, Line, Rectangle };
enum class TCommitPen { Stays, AtRelease };

struct TToolRule
{
    TFeedback Feedback;
    TCommitPen Pen;
};

// clang-format off
inline constexpr TToolRule ToolRules[TfrmDraw::PageCount] = {
    /* Point */     {TFeedback::None,      TCommitPen::Stays},
    /* Line */      {TFeedback::Line,      TCommitPen::AtRelease},
    /* Rectangle */ {TFeedback::Rectangle, TCommitPen::Stays},
    /* Bitmap */    {TFeedback::Rectangle, TCommitPen::Stays},
    /* Text */      {TFeedback::Rectangle, TCommitPen::Stays},
    /* Animate! */  {TFeedback::None,      TCommitPen::Stays},
};
// clang-format on

// The wiggle animation, over the drawing window's own states: what the timer,
// the button and the surface show in each, and the transitions on a click of
// the button and on a timer event.
using TWiggleState = TWiggle::TState;
using TWiggleInput = TWiggle::TInput;
enum class TFigure { None, Flat, Bump };
enum class TWiggleStep { Nothing, Start, StopRequest, Step, Erase };

struct TWiggleShown
{
    TWiggleState State;
    bool TimerOn;
    const char* Caption;
    TFigure Figure;
};

struct TWiggleRule
{
    TWiggleState From;
    TWiggleInput Input;
    TWiggleStep Step;
    TWiggleState To;
};

// clang-format off
inline constexpr TWiggleShown WiggleShown[] = {
    // state                     timer  caption   figure
    {TWiggleState::Idle,         false, "Wiggle", TFigure::None},
    {TWiggleState::RunningFlat,  true,  "Stop",   TFigure::Flat},
    {TWiggleState::RunningBump,  true,  "Stop",   TFigure::Bump},
    {TWiggleState::StoppingFlat, true,  "Stop",   TFigure::Flat},
    {TWiggleState::StoppingBump, true,  "Stop",   TFigure::Bump},
};

inline constexpr TWiggleRule WiggleRules[] = {
    // from                      input                step                      to
    {TWiggleState::Idle,         TWiggleInput::Click, TWiggleStep::Start,       TWiggleState::RunningFlat},
    // A disabled timer sends nothing.
    {TWiggleState::Idle,         TWiggleInput::Timer, TWiggleStep::Nothing,     TWiggleState::Idle},
    {TWiggleState::RunningFlat,  TWiggleInput::Timer, TWiggleStep::Step,        TWiggleState::RunningBump},
    {TWiggleState::RunningBump,  TWiggleInput::Timer, TWiggleStep::Step,        TWiggleState::RunningFlat},
    {TWiggleState::RunningFlat,  TWiggleInput::Click, TWiggleStep::StopRequest, TWiggleState::StoppingFlat},
    {TWiggleState::RunningBump,  TWiggleInput::Click, TWiggleStep::StopRequest, TWiggleState::StoppingBump},
    {TWiggleState::StoppingFlat, TWiggleInput::Timer, TWiggleStep::Erase,       TWiggleState::Idle},
    {TWiggleState::StoppingBump, TWiggleInput::Timer, TWiggleStep::Erase,       TWiggleState::Idle},
    // The old run's figure is not erased.
    {TWiggleState::StoppingFlat, TWiggleInput::Click, TWiggleStep::Start,       TWiggleState::RunningFlat},
    {TWiggleState::StoppingBump, TWiggleInput::Click, TWiggleStep::Start,       TWiggleState::RunningFlat},
};
// clang-format on

inline const TWiggleShown& ShownIn(TWiggleState state)
{
    for (const TWiggleShown& shown : WiggleShown)
        if (shown.State == state)
            return shown;
    qFatal("no wiggle state %d", int(state));
}

// Each figure leaves the pen at its right end.
constexpr int FigureWidth(TFigure figure)
{
    return figure == TFigure::Flat ? 40 : figure == TFigure::Bump ? 30 : 0;
}

} // namespace StateFuzz
