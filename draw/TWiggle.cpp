#include "TWiggle.h"

#include "TSaved.h"

#include <initializer_list>

namespace {

// Lines from `from` through each point given relative to it, with the thick
// inverting pen of the animation; the surface's own pen comes back afterwards,
// also when drawing throws.
void DrawWiggleLines(TCanvas& canvas, TPoint from, std::initializer_list<TPoint> offsets)
{
    const TSaved<TPen> savedPen(canvas.Pen());
    canvas.Pen().SetWidth(5);
    canvas.Pen().SetColor(clBlack);
    canvas.Pen().SetMode(pmNotXor);
    canvas.MoveTo(from.X, from.Y);
    for (const TPoint& offset : offsets)
        canvas.LineTo(from.X + offset.X, from.Y + offset.Y);
}

bool IsFlat(TWiggle::TState state)
{
    return state == TWiggle::TState::RunningFlat || state == TWiggle::TState::StoppingFlat;
}

} // namespace

// All the transitions: a row per state, a column per input. A disabled timer
// sends nothing, so an idle timer event only completes the table.
TWiggle::TTransition TWiggle::Next(TState from, TInput input)
{
    using enum TState;
    using enum TAction;
    // clang-format off
    static constexpr TTransition Table[][2] = {
        //                  Click                    Timer
        /* Idle */         {{RunningFlat,  Start},   {Idle,        Nothing}},
        /* RunningFlat */  {{StoppingFlat, Nothing}, {RunningBump, Advance}},
        /* RunningBump */  {{StoppingBump, Nothing}, {RunningFlat, Turn}},
        /* StoppingFlat */ {{RunningFlat,  Start},   {Idle,        Finish}},
        /* StoppingBump */ {{RunningFlat,  Start},   {Idle,        Finish}},
    };
    // clang-format on
    return Table[std::size_t(from)][std::size_t(input)];
}

TWiggle::TAction TWiggle::Take(TInput input, TCanvas& surface, const TRect& clip)
{
    const TTransition next = Next(FState, input);
    switch (next.Action) {
    case TAction::Nothing: break;
    case TAction::Start:
        FPos = {0, clip.Bottom / 2};
        DrawFlat(surface);
        break;
    case TAction::Advance:
        DrawFlat(surface);
        FPos.X += 10;
        if (FPos.X > clip.Right)
            FPos.X = 0;
        DrawBump(surface);
        break;
    case TAction::Turn:
        DrawBump(surface);
        DrawFlat(surface);
        break;
    case TAction::Finish:
        if (IsFlat(FState))
            DrawFlat(surface);
        else
            DrawBump(surface);
        break;
    }
    FState = next.To;
    return next.Action;
}

void TWiggle::DrawFlat(TCanvas& surface) const
{
    DrawWiggleLines(surface, FPos, {{40, 0}});
}

void TWiggle::DrawBump(TCanvas& surface) const
{
    DrawWiggleLines(surface, FPos, {{15, -10}, {30, 0}});
}
