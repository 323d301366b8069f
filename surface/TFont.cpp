#include "TFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// The face's style as the font database lists it for its family. fontconfig
// may name the face otherwise ("Condensed Bold" for the listed "Bold"); then
// the listed style of the same slant and the nearest weight.
QString ListedStyle(const QFontInfo& face)
{
    const QString family = face.family();
    QString nearest;
    int nearestDistance = std::numeric_limits<int>::max();
    for (const QString& style : QFontDatabase::styles(family)) {
        if (style == face.styleName())
            return style;
        const int slant = QFontDatabase::italic(family, style) == face.italic() ? 0 : 1000;
        const int distance = slant + std::abs(QFontDatabase::weight(family, style) - face.weight());
        if (distance < nearestDistance) {
            nearest = style;
            nearestDistance = distance;
        }
    }
    return nearest;
}

} // namespace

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

QFont TFont::ToDialogQFont() const
{
    const QFontInfo face(ToQFont());
    QFont font(face.family());
    font.setStyleName(ListedStyle(face));
    font.setPointSize(std::max(FHeight, 1));
    font.setUnderline(FUnderline);
    font.setStrikeOut(FStrikeOut);
    return font;
}

// A face the user picked keeps our name for it ("helvetica" for the Nimbus Sans
// it stands for) and the attributes the dialog has no control for.
void TFont::AssignDialogQFont(const QFont& chosen)
{
    const QFont shown = ToDialogQFont();
    const bool otherFamily = chosen.family() != shown.family();
    if (otherFamily) {
        FName = chosen.family();
        FPitch = QFontDatabase::isFixedPitch(FName) ? fpFixed : fpVariable;
    }
    if (otherFamily || chosen.styleName() != shown.styleName()) {
        FBold = chosen.bold();
        FItalic = chosen.italic();
    }
    if (chosen.pointSize() != shown.pointSize())
        FHeight = chosen.pointSize();
    FUnderline = chosen.underline();
    FStrikeOut = chosen.strikeOut();
}
