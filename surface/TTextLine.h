#pragma once

#include <QFont>
#include <QPointF>
#include <QRawFont>
#include <QRect>
#include <QString>
#include <vector>

class QPainter;

// One line of text laid out as typed: every character drawn as itself. Qt's own
// layout moves a tab to the next tab stop and hides line breaks, paragraph
// separators and object placeholders; here each of those takes the font's glyph
// for it, or the font's missing glyph where it has none, like any character the
// font lacks. The text between them is shaped by Qt as usual.
class TTextLine
{
public:
    TTextLine(const QFont& font, const QString& text);

    // The advance of the whole line and the font's line height, in pixels.
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // What drawing with the line's top-left at (0, 0) may touch: the line box
    // and every glyph's ink, which may reach beyond it (italics, accents).
    QRect Bounds() const { return FBounds; }

    // Draws the line with its top-left at topLeft, in the painter's pen.
    void Draw(QPainter& painter, QPointF topLeft) const;

private:
    struct TPiece
    {
        qreal X;       // from the start of the line
        QString Run;   // laid out by Qt; empty for a glyph of its own
        quint32 Glyph; // that glyph
    };

    QFont FFont;
    QRawFont FRawFont;
    int FAscent;
    int FHeight;
    int FWidth;
    QRect FBounds;
    std::vector<TPiece> FPieces;
};
