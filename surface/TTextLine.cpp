#include "TTextLine.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>

namespace {

// The characters that Qt's layout does not draw as glyphs.
bool LaidOutByQt(QChar c)
{
    return c.category() != QChar::Other_Control && c != QChar::LineSeparator &&
           c != QChar::ParagraphSeparator && c != QChar::ObjectReplacementCharacter;
}

// The font's glyph for c; 0, the missing glyph, when it has none.
quint32 GlyphOf(const QRawFont& font, QChar c)
{
    const QList<quint32> glyph = font.glyphIndexesForString(QString(c));
    // Qt's character map hands a font without a tab its space: a tab is not a space.
    if (c == u'\t' && glyph == font.glyphIndexesForString(QStringLiteral(" ")))
        return 0;
    return glyph.value(0);
}

} // namespace

TTextLine::TTextLine(const QFont& font, const QString& text)
    : FFont(font)
    , FRawFont(QRawFont::fromFont(font))
{
    const QFontMetricsF metrics(font);
    const QFontMetrics lineMetrics(font);
    FAscent = lineMetrics.ascent();
    FHeight = lineMetrics.height();
    qreal x = 0;
    QRectF ink;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = at;
        while (end < text.size() && LaidOutByQt(text[end]))
            ++end;
        if (end > at) {
            const QString run = text.sliced(at, end - at);
            FPieces.push_back({x, run, 0});
            ink |= metrics.boundingRect(run).translated(x, 0);
            x += metrics.horizontalAdvance(run);
            at = end;
            continue;
        }
        const quint32 glyph = GlyphOf(FRawFont, text[at]);
        FPieces.push_back({x, QString(), glyph});
        ink |= FRawFont.boundingRect(glyph).translated(x, 0);
        x += FRawFont.advancesForGlyphIndexes(QList<quint32>{glyph}).value(0).x();
        ++at;
    }
    FWidth = qRound(x);
    // Glyph origins are rounded to whole pixels: a pixel more on each side holds them.
    const QRect inkBox = ink.translated(0, FAscent).toAlignedRect().adjusted(-1, -1, 1, 1);
    FBounds = QRect(0, 0, FWidth, FHeight) | (ink.isEmpty() ? QRect() : inkBox);
}

void TTextLine::Draw(QPainter& painter, QPointF topLeft) const
{
    painter.setFont(FFont);
    const QPointF baseline = topLeft + QPointF(0, FAscent);
    for (const TPiece& piece : FPieces) {
        const QPointF at = baseline + QPointF(piece.X, 0);
        if (!piece.Run.isEmpty()) {
            painter.drawText(at, piece.Run);
            continue;
        }
        QGlyphRun glyph;
        glyph.setRawFont(FRawFont);
        glyph.setGlyphIndexes({piece.Glyph});
        glyph.setPositions({QPointF(0, 0)});
        glyph.setUnderline(FFont.underline());
        glyph.setStrikeOut(FFont.strikeOut());
        glyph.setOverline(FFont.overline());
        painter.drawGlyphRun(at, glyph);
    }
}
