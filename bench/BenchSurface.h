#pragma once
// A canvas over an RGB32 image the benchmark owns, with a change handler that
// counts rectangles so the cost of building the touched region is measured too.

#include "TCanvas.h"

#include <QImage>
#include <QSize>
#include <cstdint>

class BenchSurface
{
public:
    explicit BenchSurface(QSize size, QRgb background = 0xff808080);
    BenchSurface(const BenchSurface&) = delete;
    BenchSurface& operator=(const BenchSurface&) = delete;

    int width() const { return image.width(); }
    int height() const { return image.height(); }
    TRect whole() const { return {0, 0, width(), height()}; }
    // Fetched per use: the canvas may have replaced the image's buffer.
    quint32* bits() { return reinterpret_cast<quint32*>(image.bits()); }
    qsizetype stride() const { return image.bytesPerLine() / qsizetype(sizeof(quint32)); }

    QImage image;
    TCanvas canvas;
    std::int64_t changes = 0;
};

// A picture with every pixel different from its neighbours, so no copy can be
// short-circuited by uniform runs.
QImage gradientImage(QSize size);
