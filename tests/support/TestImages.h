#pragma once
// Images that the tests build their expectations from, and how they compare them: over
// the surface alone, for every room's tests.

#include <TGraphics.h>

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QString>
#include <functional>

// How two images differ, for a test to say: their sizes, or where they first differ, with
// both colours, how many pixels differ and the box around them. Empty when they are the same,
// so that QCOMPARE(FirstDifference(actual, expected), QString()) compares two images.
QString FirstDifference(const QImage& actual, const QImage& expected);

QImage Filled(QSize size, TColor colour);
QImage White(QSize size);
// 4x4, every pixel its own colour counted up from `base`, so that any
// misplaced, mirrored or rescaled pixel shows.
QImage Picture(quint32 base);
// Each pixel as a scale x scale block, as a device pixel ratio of `scale` shows it.
QImage Blocks(const QImage& image, int scale);
// The first half of a real JPEG: its headers are sound, its scan breaks off.
QByteArray TruncatedJpeg();

// The smallest rectangle holding every point of `area` that is marked; empty when none is.
QRect Bounds(const QRect& area, const std::function<bool(QPoint)>& marked);
// The smallest rectangle around the pixels that are not white.
QRect Ink(const QImage& image);
// The smallest rectangle around the pixels that are not `background`.
QRect Extent(const QImage& image, QRgb background);
// The pixels in which two images of one size differ.
QRegion Changes(const QImage& before, const QImage& after);
// How many pixels are `value`.
int CountPixels(const QImage& image, QRgb value);
