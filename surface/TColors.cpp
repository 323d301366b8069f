/*
 * Converts colours between TColor and QColor and finds a few by exact, case-sensitive name.
 */
#include "TColors.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>
#include <utility>

namespace {

// Qt's own default window colour, for pictures drawn before any application exists.
constexpr QRgb DefaultWindow = qRgb(0xEF, 0xEF, 0xEF);

} // namespace

QColor ToQColor(TColor colour)
{
    // Any bit in the top byte selects the palette's window colour, looked up at each call, so the
    // result follows palette changes.
    if (colour & 0xFF000000u)
        return qGuiApp ? QGuiApplication::palette().color(QPalette::Window)
                       : QColor::fromRgb(DefaultWindow);
    return QColor::fromRgb(colour & 0xFFFFFF);
}

TColor FromQColor(const QColor& colour)
{
    // Dropping alpha keeps the top byte clear: 0xFF102030 becomes 0x102030, a plain colour for
    // ToQColor.
    return colour.rgb() & 0xFFFFFF;
}

std::optional<TColor> ColorFromName(QStringView name)
{
    static constexpr std::array<std::pair<const char16_t*, TColor>, 3> Names{
        {{u"clWhite", clWhite}, {u"clBlack", clBlack}, {u"clBackground", clBackground}}};
    for (const auto& [text, colour] : Names) {
        if (name == QStringView(text))
            return colour;
    }
    return std::nullopt;
}
