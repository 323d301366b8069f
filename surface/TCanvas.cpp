/*
 * Turns canvas calls into pixel work on an image the canvas does not own. Each operation first
 * checks that there are pixels to draw on, then hands shapes and pictures to Raster, while both
 * text calls build a TTextLine and meet in PaintText. Changed comes last, once the pixels are
 * written, so the owner's handler sees the finished result; empty regions are not reported.
 */
#include "TCanvas.h"

#include "Raster.h"
#include "TBitmap.h"
#include "TTextLine.h"

#include <QPainter>
#include <QVarLengthArray>
#include <algorithm>
#include <initializer_list>

namespace {

// The part of [left, right) x [top, bottom) inside the image.
QRect Clip(const QImage& image, std::int64_t left, std::int64_t top, std::int64_t right,
           std::int64_t bottom)
{
    // Edges are 64-bit so that callers can add sizes to int coordinates without overflow; past the
    // empty test they fit int again. On an image 100 wide, -5 to 200 becomes 0 to 100.
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, image.width());
    bottom = std::min<std::int64_t>(bottom, image.height());
    if (left >= right || top >= bottom)
        return {};
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

QRect ClipNormalized(const QImage& image, const TRect& r)
{
    // Sorting the corners first lets a reversed rectangle cover the same pixels: Left 8 and Right
    // 3 give columns 3 to 7.
    return Clip(image, std::min(r.Left, r.Right), std::min(r.Top, r.Bottom),
                std::max(r.Left, r.Right), std::max(r.Top, r.Bottom));
}

// The region of disjoint strips given band by band, top to bottom, each band's
// strips of one height and left to right (empty ones skipped): put straight
// into the form QRegion keeps, merging strips that abut along a band and bands
// that continue one another, instead of working out unions.
QRegion BandedRegion(std::initializer_list<std::initializer_list<QRect>> bands)
{
    QVarLengthArray<QRect, 8> rects;
    // Index in rects where the latest kept band begins; it means nothing until there is one, hence
    // the start == 0 test below.
    qsizetype lastBand = 0;
    for (const auto& band : bands) {
        const qsizetype start = rects.size();
        for (const QRect& strip : band) {
            if (strip.isEmpty())
                continue;
            // right() is the last column inside, so columns 0-2 and 3-9 abut and become 0-9. The
            // size test keeps a strip from joining the band before.
            if (rects.size() > start && rects.back().right() + 1 == strip.left())
                rects.back().setRight(strip.right());
            else
                rects.append(strip);
        }
        const qsizetype count = rects.size() - start;
        const auto continues = [&] {
            if (start == 0 || start - lastBand != count ||
                rects[lastBand].bottom() + 1 != rects[start].top())
                return false;
            for (qsizetype i = 0; i < count; ++i)
                if (rects[lastBand + i].left() != rects[start + i].left() ||
                    rects[lastBand + i].right() != rects[start + i].right())
                    return false;
            return true;
        };
        if (count == 0)
            continue;
        // Rows 0-4 and 5-9 with the same columns become one band 0-9. lastBand stays put, so a
        // third band can extend it further.
        if (continues()) {
            for (qsizetype i = 0; i < count; ++i)
                rects[lastBand + i].setBottom(rects[start + i].bottom());
            rects.resize(start);
        } else {
            lastBand = start;
        }
    }
    QRegion region;
    region.setRects(rects.constData(), int(rects.size()));
    return region;
}

} // namespace

TCanvas::TCanvas(QImage* target)
    : FTarget(target)
{
}

void TCanvas::Changed(const QRegion& region)
{
    if (FOnChange && !region.isEmpty())
        FOnChange(region);
}

void TCanvas::LineTo(int X, int Y)
{
    const TPoint from = FPenPos;
    // The pen moves even when nothing gets drawn, so the next LineTo starts from the right place
    // after a clear pen or an empty image.
    FPenPos = {X, Y};
    if (!HasPixels() || FPen.Style() == psClear)
        return;
    const Raster::TDash dash(FPen.Style(), FPen.Width());
    Raster::TRegionBuilder touched;
    Raster::Line(*FTarget, from, FPenPos,
                 {Raster::ToPixel(FPen.Color()), FPen.Mode(), FPen.Width(), dash}, touched);
    Changed(touched.Take());
}

void TCanvas::PlotPoint(int X, int Y)
{
    // Pen style and width play no part here: even psClear plots its one pixel.
    if (!HasPixels() || !FTarget->rect().contains(X, Y))
        return;
    const QRect pixel(X, Y, 1, 1);
    Raster::FillRect(*FTarget, pixel, Raster::SolidFill(FPen.Color()), FPen.Mode());
    Changed(pixel);
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2)
{
    if (!HasPixels())
        return;
    // Widened to 64 bits because r - l alone can exceed the int range.
    const std::int64_t l = std::min(X1, X2), r = std::max(X1, X2);
    const std::int64_t t = std::min(Y1, Y2), b = std::max(Y1, Y2);
    if (l == r || t == b)
        return;

    // The outline's strips partition the edge: top and bottom span the full
    // width, the sides only the rows between them, so no pixel is met twice.
    const std::int64_t w = FPen.Style() == psClear ? 0 : std::max(FPen.Width(), 1);
    // The clamps stop opposite strips overlapping in a box thinner than two pen widths: with t =
    // 0, b = 5 and w = 3, the top takes rows 0-2, the bottom rows 3-4, and nothing is left for the
    // sides or the inside.
    const std::int64_t topEnd = t + std::min(w, b - t), bottomStart = std::max(topEnd, b - w);
    const std::int64_t leftEnd = l + std::min(w, r - l), rightStart = std::max(leftEnd, r - w);
    const QImage& image = *FTarget;
    const QRect top = Clip(image, l, t, r, topEnd), bottom = Clip(image, l, bottomStart, r, b);
    const QRect left = Clip(image, l, topEnd, leftEnd, bottomStart);
    const QRect right = Clip(image, rightStart, topEnd, r, bottomStart);
    const QRect inside = Clip(image, leftEnd, topEnd, rightStart, bottomStart);

    const TPenMode mode = FPen.Mode();
    const Raster::TFill pen = Raster::SolidFill(FPen.Color());
    const Raster::TDash dash(FPen.Style(), int(w));
    const auto stroke = [&](const QRect& strip, bool alongX) {
        if (strip.isEmpty())
            return;
        if (dash.Solid()) {
            Raster::FillRect(*FTarget, strip, pen, mode);
        } else if (alongX) {
            // Dashes are measured from the unclipped corner l, so they do not shift when part of
            // the rectangle lies outside the image.
            dash.ForEachRun(l, strip.left(), strip.right(), [&](int a, int z) {
                Raster::FillRect(*FTarget, QRect(QPoint(a, strip.top()), QPoint(z, strip.bottom())),
                                 pen, mode);
            });
        } else {
            // Likewise measured from the corner t, although the side strips begin lower, at
            // topEnd.
            dash.ForEachRun(t, strip.top(), strip.bottom(), [&](int a, int z) {
                Raster::FillRect(*FTarget, QRect(QPoint(strip.left(), a), QPoint(strip.right(), z)),
                                 pen, mode);
            });
        }
    };
    // A clear pen (w == 0) leaves every strip empty.
    stroke(top, true);
    stroke(bottom, true);
    stroke(left, false);
    stroke(right, false);
    const Raster::TFill brush = Raster::BrushFill(FBrush);
    Raster::FillRect(*FTarget, inside, brush, mode);
    // A brush that paints nothing keeps the interior out of the reported region. Dashed outlines
    // and hatches still report their whole strips, gaps included.
    const bool filled = brush.Kind != Raster::TFillKind::None;
    // A filled 10x10 box inside the image with a pen of width 1 is reported as one rectangle:
    // left, inside and right join into full rows, which then merge with the top and bottom bands.
    Changed(BandedRegion({{top}, {left, filled ? inside : QRect(), right}, {bottom}}));
}

void TCanvas::FillRect(const TRect& R)
{
    if (!HasPixels())
        return;
    const QRect area = ClipNormalized(*FTarget, R);
    const Raster::TFill brush = Raster::BrushFill(FBrush);
    if (area.isEmpty() || brush.Kind == Raster::TFillKind::None)
        return;
    Raster::FillRect(*FTarget, area, brush, pmCopy);
    Changed(area);
}

void TCanvas::Draw(int X, int Y, const TBitmap* bitmap)
{
    if (HasPixels() && bitmap && !bitmap->Empty())
        Changed(Raster::Blit(*FTarget, X, Y, bitmap->Image()));
}

void TCanvas::StretchDraw(const TRect& R, const TBitmap* bitmap)
{
    if (HasPixels() && bitmap && !bitmap->Empty())
        Changed(Raster::Stretch(*FTarget, R, bitmap->Image()));
}

void TCanvas::TextOut(int X, int Y, const QString& text)
{
    if (HasPixels() && !text.isEmpty())
        PaintText(TTextLine(TextFont(), text), X, Y, FTarget->rect());
}

void TCanvas::TextRect(const TRect& R, int X, int Y, const QString& text, int Flags)
{
    if (!HasPixels() || text.isEmpty())
        return;
    // The text's own rectangle, its corners (X, Y) and R's bottom-right in either order.
    const std::int64_t left = std::min(X, R.Right), right = std::max(X, R.Right);
    const std::int64_t top = std::min(Y, R.Bottom), bottom = std::max(Y, R.Bottom);
    const TTextLine line(TextFont(), text);
    // Centred text starts half the spare room in, rounded down (>> 1 floors).
    std::int64_t x = left, y = top;
    if (Flags & tfRight)
        x = right - line.Width();
    else if (Flags & tfCenter)
        x = left + ((right - left - line.Width()) >> 1);
    if (Flags & tfBottom)
        y = bottom - line.Height();
    else if (Flags & tfVCenter)
        y = top + ((bottom - top - line.Height()) >> 1);
    PaintText(line, x, y, Clip(*FTarget, left, top, right, bottom));
}

QFont TCanvas::TextFont() const
{
    QFont font = FFont.ToQFont();
    // Set on the font itself because TTextLine both measures and draws with it.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void TCanvas::PaintText(const TTextLine& line, std::int64_t x, std::int64_t y, const QRect& clip)
{
    if (clip.isEmpty())
        return;
    const QRect bounds = line.Bounds();
    // Bounds are relative to the line's origin and can start below zero. Each + 1 turns QRect's
    // inclusive right or bottom into the exclusive edge Clip expects.
    const QRect touched = Clip(*FTarget, std::max<std::int64_t>(x + bounds.left(), clip.left()),
                               std::max<std::int64_t>(y + bounds.top(), clip.top()),
                               std::min<std::int64_t>(x + bounds.right() + 1, clip.right() + 1),
                               std::min<std::int64_t>(y + bounds.bottom() + 1, clip.bottom() + 1));
    if (touched.isEmpty())
        return;
    QPainter painter(FTarget);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setClipRect(touched);
    painter.setPen(QColor::fromRgb(Raster::ToPixel(FFont.Color())));
    line.Draw(painter, QPointF(double(x), double(y)));
    // The painter must finish before Changed, so that the handler does not meet an image still
    // being painted on.
    painter.end();
    Changed(touched);
}
