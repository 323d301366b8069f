/*
 * Turns the fuzzer's values into short one-line strings, with the overload chosen by the
 * argument's type. The pen, brush and font overloads pass their colours through the colour
 * overload, so a colour reads the same everywhere. Nothing here keeps state. The model's test
 * compares the rectangle, point and wiggle strings exactly, so a changed format breaks its rows.
 */
#include "Text.h"

namespace StateFuzz {

// A bare string literal lands here, because pointer to bool beats the conversion to QString; pass
// a QString for text.
QString Text(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString Text(int value)
{
    return QString::number(value);
}

// The quotes keep an empty string visible, as "".
QString Text(const QString& value)
{
    return QLatin1Char('"') + value + QLatin1Char('"');
}

QString Text(TPoint p)
{
    return QStringLiteral("%1,%2").arg(p.X).arg(p.Y);
}

QString Text(QPoint p)
{
    return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
}

QString Text(const TRect& r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
}

// Bare hex without prefix or padding: 255 gives ff.
QString Text(TColor colour)
{
    return QString::number(colour, 16);
}

QString Text(const TPen& pen)
{
    return QStringLiteral("pen %1 width %2 style %3 mode %4")
        .arg(Text(pen.Color()))
        .arg(pen.Width())
        .arg(int(pen.Style()))
        .arg(int(pen.Mode()));
}

QString Text(const TBrush& brush)
{
    // Only the pattern's size is written, so two different 8x8 patterns read alike.
    const QString pattern = brush.HasPattern() ? QStringLiteral("%1x%2 pattern")
                                                     .arg(brush.Pattern().width())
                                                     .arg(brush.Pattern().height())
                                               : QStringLiteral("no pattern");
    return QStringLiteral("brush %1 style %2 %3")
        .arg(Text(brush.Color()))
        .arg(int(brush.Style()))
        .arg(pattern);
}

QString Text(const TFont& font)
{
    return QStringLiteral("font %1 %2 %3 pitch %4 b%5 i%6 u%7 s%8")
        .arg(font.Name())
        .arg(font.Height())
        .arg(Text(font.Color()))
        .arg(int(font.Pitch()))
        .arg(font.Bold())
        .arg(font.Italic())
        .arg(font.Underline())
        .arg(font.StrikeOut());
}

QString Text(const QStringList& list)
{
    return QLatin1Char('[') + list.join(QStringLiteral(" | ")) + QLatin1Char(']');
}

QString Text(TWiggle::TState state)
{
    switch (state) {
    case TWiggle::TState::Idle: return QStringLiteral("idle");
    case TWiggle::TState::RunningFlat: return QStringLiteral("running, flat");
    case TWiggle::TState::RunningBump: return QStringLiteral("running, bump");
    case TWiggle::TState::StoppingFlat: return QStringLiteral("stopping, flat");
    case TWiggle::TState::StoppingBump: return QStringLiteral("stopping, bump");
    }
    // Reached only by a value outside the named states, which then shows as its number.
    return QString::number(int(state));
}

// Any button but left and right gives M, Qt::NoButton included.
QString ButtonName(Qt::MouseButton button)
{
    return button == Qt::LeftButton    ? QStringLiteral("L")
           : button == Qt::RightButton ? QStringLiteral("R")
                                       : QStringLiteral("M");
}

} // namespace StateFuzz
