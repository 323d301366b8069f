/*
 * Converts colours through their low 24 bits, red highest, so alpha is dropped in either
 * direction.
 */
#include "TColors.h"

#include <QGuiApplication>
#include <QPalette>

QColor ToQColor(TColor colour)
{
    if (colour == clBackground)
        return QGuiApplication::palette().color(QPalette::Window);
    return QColor::fromRgb(colour & 0xFFFFFF);
}

TColor FromQColor(const QColor& colour)
{
    return colour.rgb() & 0xFFFFFF;
}
