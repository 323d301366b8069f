#pragma once

#include "TBrush.h"
#include "TFont.h"
#include "TGraphics.h"
#include "TPen.h"

#include <QImage>
#include <QRegion>
#include <QString>
#include <cstdint>
#include <functional>

class TBitmap;
class TTextLine;

// A drawing surface over an RGB32 image that its owner provides. Every
// operation draws at once, clipped to the image, and then hands the owner the
// region it touched (an outline's edge strips, not its bounding box).
//
// Pixel rules:
// - Pen mode governs PlotPoint, LineTo and Rectangle (outline and interior):
//   each touched pixel S becomes f(P, S) with P the pen (or brush) colour.
//   Within one operation no pixel is combined twice. FillRect, Draw,
//   StretchDraw, TextOut and TextRect copy.
// - Lines of width 0 or 1 cover the Bresenham pixels from the pen position to
//   the end point, both included. Wider lines cover the pixels whose centres
//   lie less than Width/2 from the segment joining the two points (round caps);
//   a horizontal or vertical line is exactly Width pixels thick, centred on the
//   points (for an even width the extra half lies above and to the left).
// - Rectangle(X1, Y1, X2, Y2) covers columns min(X1,X2) .. max(X1,X2)-1 and rows
//   min(Y1,Y2) .. max(Y1,Y2)-1 whatever the pen width: the outline, max(Width, 1)
//   pixels thick, lies inside that area, and the brush fills what is inside the
//   outline. With psClear there is no outline and the brush fills it all.
// - Dash patterns are measured in units of max(Width, 1) pixels and restart at
//   each line's start and each rectangle corner.
// - Brush hatches and pattern bitmaps are anchored at the image origin; hatch
//   pixels take the brush colour and the gaps stay untouched.
// - TextOut and TextRect draw one line of glyphs in the font colour, without
//   antialiasing and without a background; the brush plays no part. Every
//   character is drawn as itself: a tab, a line break or a separator is the
//   font's glyph for it, or the font's missing glyph, never a tab stop or a new
//   line (see TTextLine).
// - TextRect(R, X, Y, ...) lays the line out in its own rectangle, from (X, Y)
//   to R's bottom-right, and clips it to that rectangle; R's left and top play
//   no part. Corners in either order give the same rectangle, so a negative
//   width or height is read as the rectangle spanned the other way round; an
//   empty one draws nothing. Right and bottom alignment put the line box
//   against the far edge; centred, it starts half the spare room in, rounded
//   down.
class TCanvas
{
public:
    using TChangeHandler = std::function<void(const QRegion&)>;

    // Text layout flags of TextRect: one horizontal plus one vertical.
    static constexpr int tfLeft = 1;
    static constexpr int tfRight = 2;
    static constexpr int tfCenter = 4;
    static constexpr int tfTop = 8;
    static constexpr int tfBottom = 16;
    static constexpr int tfVCenter = 32;

    // Draws into target; the owner keeps it alive and may resize it in place.
    explicit TCanvas(QImage* target = nullptr);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    void SetOnChange(TChangeHandler handler) { FOnChange = std::move(handler); }

    TPen& Pen() { return FPen; }
    const TPen& Pen() const { return FPen; }
    TBrush& Brush() { return FBrush; }
    const TBrush& Brush() const { return FBrush; }
    TFont& Font() { return FFont; }
    const TFont& Font() const { return FFont; }

    TPoint PenPos() const { return FPenPos; }
    void MoveTo(int X, int Y) { FPenPos = {X, Y}; }
    void LineTo(int X, int Y);
    void PlotPoint(int X, int Y);
    void Rectangle(int X1, int Y1, int X2, int Y2);
    void FillRect(const TRect& R);
    void Draw(int X, int Y, const TBitmap* bitmap);
    void StretchDraw(const TRect& R, const TBitmap* bitmap);
    void TextOut(int X, int Y, const QString& text);
    void TextRect(const TRect& R, int X, int Y, const QString& text, int Flags);

private:
    bool HasPixels() const { return FTarget && !FTarget->isNull(); }
    void Changed(const QRegion& region);
    QFont TextFont() const;
    // Draws the line with its top-left at (x, y), clipped to clip (inside the image).
    void PaintText(const TTextLine& line, std::int64_t x, std::int64_t y, const QRect& clip);

    QImage* FTarget;
    TChangeHandler FOnChange;
    TPen FPen;
    TBrush FBrush;
    TFont FFont;
    TPoint FPenPos;
};
