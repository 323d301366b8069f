/*
 * Ties an image to the canvas that paints into it and makes the test picture.
 */
#include "BenchSurface.h"

BenchSurface::BenchSurface(QSize size, QRgb background)
    : image(size, QImage::Format_RGB32)
    , canvas(&image)
{
    image.fill(background);
    canvas.SetOnChange([this](const QRegion& region) { changes += region.rectCount(); });
}

QImage gradientImage(QSize size)
{
    QImage result(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(result.scanLine(y));
        // qRgb keeps the low eight bits, so x = 37 gives red 259 - 256 = 3.
        for (int x = 0; x < size.width(); ++x)
            row[x] = qRgb(x * 7, y * 5, (x ^ y) * 3);
    }
    return result;
}
