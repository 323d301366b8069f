#pragma once
// What the surface tests work their expected pixels out from: the pen mode formulas, and
// backgrounds on which every formula gives each pixel its own result.

#include <TGraphics.h>

#include <QImage>
#include <QRandomGenerator>
#include <QRgb>

// The pen mode formulas, P the pen colour and S the pixel, as the program documents them.
inline QRgb ModeResult(TPenMode mode, QRgb P, QRgb S)
{
    const QRgb table[16] = {0,      ~0u,    S,     ~S,       P,     ~P,       ~P | S, ~P & S,
                            P | ~S, P & ~S, P | S, ~(P | S), P & S, ~(P & S), P ^ S,  ~(P ^ S)};
    return (table[int(mode)] & 0xFFFFFF) | 0xFF000000;
}

// Opaque pixels of random colours.
inline QImage Noise(int w, int h, quint32 seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, rng.generate() | 0xFF000000u);
    return image;
}
