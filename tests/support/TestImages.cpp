/*
 * Makes small images for expectations and reduces comparisons of images to a text, a rectangle, a
 * region or a count. Bounds does the scanning for Ink and Extent, which supply only the condition.
 * The images built here are Format_RGB32, whose pixels read back with an alpha of FF, so a colour
 * handed to Extent or CountPixels must carry that alpha to match them.
 */
#include "TestImages.h"

#include <QBuffer>
#include <QColor>

namespace {

QString Colour(QRgb pixel, bool withAlpha)
{
    return withAlpha ? QStringLiteral("%1").arg(pixel, 8, 16, QLatin1Char('0'))
                     : QStringLiteral("%1").arg(pixel & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

QString SizeText(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

QString FirstDifference(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size())
        return QStringLiteral("size %1 instead of %2")
            .arg(SizeText(actual.size()), SizeText(expected.size()));
    // Far quicker than the walk below, and never equal where a pixel differs.
    if (actual == expected)
        return {};
    QPoint first(-1, -1);
    QRect bounds;
    qsizetype count = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y)) {
                // The walk goes row by row, so the first hit is the topmost one, and the leftmost
                // in its row.
                if (count++ == 0)
                    first = {x, y};
                // Uniting with the null rectangle gives the other one, so the first hit starts the
                // box.
                bounds |= QRect(x, y, 1, 1);
            }
    // Images of different formats compare unequal above even when their pixels read alike, so the
    // walk decides.
    if (count == 0)
        return {};
    const QRgb is = actual.pixel(first), was = expected.pixel(first);
    // The alpha only where it is what differs.
    const bool withAlpha = (is & 0xFFFFFF) == (was & 0xFFFFFF);
    // A single red pixel at 3,2 where white was expected gives "first difference at 3,2: ff0000
    // instead of ffffff; 1 pixels differ, in 3,2 1x1".
    return QStringLiteral(
               "first difference at %1,%2: %3 instead of %4; %5 pixels differ, in %6,%7 %8")
        .arg(first.x())
        .arg(first.y())
        .arg(Colour(is, withAlpha), Colour(was, withAlpha))
        .arg(count)
        .arg(bounds.x())
        .arg(bounds.y())
        .arg(SizeText(bounds.size()));
}

QImage Filled(QSize size, TColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(colour));
    return image;
}

QImage White(QSize size)
{
    return Filled(size, clWhite);
}

// The pixel at 1,1 is number 5 and gets base + 0x555555. A sum above 0xFFFFFF wraps within the
// colour, as its carry falls into alpha bits already set: base 0x10 gives the last pixel 0x00000F.
// The sixteen colours stay distinct.
QImage Picture(quint32 base)
{
    QImage image(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, 0xFF000000 | (base + 0x111111u * quint32(y * 4 + x)));
    return image;
}

QImage Blocks(const QImage& image, int scale)
{
    // The loop below reads rows as 32-bit QRgb values, so other formats are converted first.
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    if (scale == 1)
        return source;
    QImage blocks(source.size() * scale, QImage::Format_RGB32);
    for (int y = 0; y < blocks.height(); ++y) {
        // At scale 3, target rows 3 to 5 all read source row 1, and the columns follow the same
        // division.
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y / scale));
        auto* to = reinterpret_cast<QRgb*>(blocks.scanLine(y));
        for (int x = 0; x < blocks.width(); ++x)
            to[x] = from[x / scale];
    }
    return blocks;
}

QByteArray TruncatedJpeg()
{
    QImage image(64, 64, QImage::Format_RGB32);
    // The largest index gives 63 * 4 = 252, so the gradient stays within a colour byte.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 4, 128));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG"))
        qFatal("cannot write a JPEG");
    return buffer.data().left(buffer.data().size() / 2);
}

QRect Bounds(const QRect& area, const std::function<bool(QPoint)>& marked)
{
    QRect bounds;
    // bottom() and right() are the last row and column inside the area, hence <=; for an empty
    // area the loops do not run.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (marked({x, y}))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

QRect Ink(const QImage& image)
{
    return Bounds(image.rect(), [&](QPoint p) { return (image.pixel(p) & 0xFFFFFF) != 0xFFFFFF; });
}

QRect Extent(const QImage& image, QRgb background)
{
    // Alpha counts here, unlike in Ink: with 0xFFFFFF as background every opaque white pixel would
    // differ.
    return Bounds(image.rect(), [&](QPoint p) { return image.pixel(p) != background; });
}

QRegion Changes(const QImage& before, const QImage& after)
{
    QRegion region;
    // The walk covers the size of `before`, so `after` must not be smaller.
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                region += QRect(x, y, 1, 1);
    return region;
}

int CountPixels(const QImage& image, QRgb value)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == value;
    return n;
}
