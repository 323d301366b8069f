#pragma once
// The one place where a colour value becomes a real colour, for the surface's
// pixels and for the widgets alike.

#include "TGraphics.h"

#include <QColor>
#include <QStringView>
#include <optional>

// A system colour (clBackground, any value with the top byte set) is the
// application palette's Window colour.
QColor ToQColor(TColor colour);
TColor FromQColor(const QColor& colour);
// The named colours by name ("clWhite", "clBlack", "clBackground").
std::optional<TColor> ColorFromName(QStringView name);
