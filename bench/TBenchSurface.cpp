/*
 * Sets up an image with a canvas drawing into it, and makes a patterned picture.
 */
#include "TBenchSurface.h"

TBenchSurface::TBenchSurface(QSize size, QRgb background)
    : Image(size, QImage::Format_RGB32)
    , Canvas(&Image)
{
    Image.fill(background);
    // The handler captures this, so the object must stay in place.
    Canvas.SetOnChange([this](const QRegion& region) { Changes += region.rectCount(); });
}

QImage GradientImage(QSize size)
{
    QImage result(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(result.scanLine(y));
        // Channels wrap at 256: x = 37 gives red 259, stored as 3.
        for (int x = 0; x < size.width(); ++x)
            row[x] = qRgb(x * 7, y * 5, (x ^ y) * 3);
    }
    return result;
}
