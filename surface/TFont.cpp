#include "TFont.h"

#include <QFontInfo>
#include <algorithm>

QFont TFont::ToQFont() const
{
    QFont font(FName);
    font.setPixelSize(std::max(FHeight, 1));
    font.setBold(FBold);
    font.setItalic(FItalic);
    font.setUnderline(FUnderline);
    font.setStrikeOut(FStrikeOut);
    if (FPitch != fpDefault)
        font.setFixedPitch(FPitch == fpFixed);
    return font;
}

void TFont::AssignQFont(const QFont& font)
{
    FName = font.family();
    FHeight = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    FBold = font.bold();
    FItalic = font.italic();
    FUnderline = font.underline();
    FStrikeOut = font.strikeOut();
    FPitch = font.fixedPitch() ? fpFixed : fpVariable;
}
