#pragma once
// Conversions between the surface's colour values and Qt's.

#include <TGraphics.h>

#include <QColor>

// A system colour (clBackground) resolves to the application palette's Window colour.
QColor ToQColor(TColor colour);
TColor FromQColor(const QColor& colour);
