#pragma once

#include <TCanvas.h>

#include <cstdint>

// The wiggle animation: a thick NotXor figure on the middle row of a surface,
// flat and bump in turn, creeping 10 pixels to the right every second step.
// Drawing a figure again where it is erases it, so the animation keeps no copy
// of the surface. Which figure is on the surface is part of the state.
class TWiggle
{
public:
    enum class TState : std::uint8_t {
        Idle,         // no figure
        RunningFlat,  // the flat figure at Pos()
        RunningBump,  // the bump at Pos()
        StoppingFlat, // a stop requested: the next timer event erases the figure
        StoppingBump,
    };
    enum class TInput : std::uint8_t { Click, Timer };
    // What a transition does.
    enum class TAction : std::uint8_t {
        Nothing,
        Start,   // the flat figure at the left end of the middle row; an old run's stays
        Advance, // the flat figure erased, the bump drawn 10 pixels on, at 0 past the right edge
        Turn,    // the bump erased, the flat figure drawn in its place
        Finish,  // the figure erased
    };
    struct TTransition
    {
        TState To;
        TAction Action;
    };
    static TTransition Next(TState from, TInput input);

    TState State() const { return FState; }
    // The left end of the figure, in surface pixels.
    TPoint Pos() const { return FPos; }

    // Takes the input's transition, drawing on `surface`, whose rectangle
    // `clip` gives the middle row and the right edge. The state changes only
    // once the drawing is done: when it throws, the state stays. The pen comes
    // back as it was; its position is left at the end of the last figure.
    TAction Take(TInput input, TCanvas& surface, const TRect& clip);

private:
    void DrawFlat(TCanvas& surface) const;
    void DrawBump(TCanvas& surface) const;

    TState FState = TState::Idle;
    TPoint FPos;
};
