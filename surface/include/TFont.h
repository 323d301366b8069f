#pragma once

#include "TGraphics.h"

#include <QFont>
#include <QString>

enum class TFontPitch : std::uint8_t { fpDefault, fpVariable, fpFixed };
using enum TFontPitch;

// The font a canvas writes with. Height is in pixels. Text is drawn without
// antialiasing so that every glyph pixel is exactly the font colour.
class TFont
{
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }
    QString Name() const { return FName; }
    void SetName(const QString& value) { FName = value; }
    int Height() const { return FHeight; }
    void SetHeight(int value) { FHeight = value; }
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch value) { FPitch = value; }
    bool Bold() const { return FBold; }
    void SetBold(bool value) { FBold = value; }
    bool Italic() const { return FItalic; }
    void SetItalic(bool value) { FItalic = value; }
    bool Underline() const { return FUnderline; }
    void SetUnderline(bool value) { FUnderline = value; }
    bool StrikeOut() const { return FStrikeOut; }
    void SetStrikeOut(bool value) { FStrikeOut = value; }

    void Assign(const TFont& source) { *this = source; }
    friend bool operator==(const TFont&, const TFont&) = default;

    // The conversions to and from Qt's fonts; the colour is not part of a QFont.
    // The Qt font with these attributes, sized in pixels.
    QFont ToQFont() const;
    // Takes every attribute but the colour from a Qt font.
    void AssignQFont(const QFont& font);
    // Qt's font dialog names a face by its family and style in the font
    // database, and counts sizes in whole points, which cannot hold most pixel
    // heights (15 pixels are 11.25 points at 96 dpi). It is shown the face Qt
    // draws this font with, and the height as its size.
    QFont ToDialogQFont() const;
    // Takes back what the user changed in the dialog: each attribute of
    // `chosen` that differs from what ToDialogQFont() showed. A dialog confirmed
    // untouched leaves every attribute as it was.
    void AssignDialogQFont(const QFont& chosen);

private:
    TColor FColor = clBlack;
    QString FName = QStringLiteral("helvetica");
    int FHeight = 15;
    TFontPitch FPitch = fpDefault;
    bool FBold = false;
    bool FItalic = false;
    bool FUnderline = false;
    bool FStrikeOut = false;
};
