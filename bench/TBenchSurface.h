#pragma once
// A canvas over an RGB32 image the benchmark owns, with a change handler that
// counts rectangles so the cost of building the touched region is measured too.

#include "TCanvas.h"

#include <QImage>
#include <QSize>
#include <cstdint>

class TBenchSurface
{
public:
    explicit TBenchSurface(QSize size, QRgb background = 0xff808080);
    TBenchSurface(const TBenchSurface&) = delete;
    TBenchSurface& operator=(const TBenchSurface&) = delete;

    TRect Whole() const { return {0, 0, Image.width(), Image.height()}; }
    // Fetched per use: the canvas may have replaced the image's buffer.
    quint32* Bits() { return reinterpret_cast<quint32*>(Image.bits()); }
    qsizetype Stride() const { return Image.bytesPerLine() / qsizetype(sizeof(quint32)); }

    QImage Image;
    TCanvas Canvas;
    std::int64_t Changes = 0;
};

// A picture with every pixel different from its neighbours, so no copy can be
// short-circuited by uniform runs.
QImage GradientImage(QSize size);
