#pragma once
// Images that the window and end-to-end tests build their expectations from,
// and how they compare them.

#include <TGraphics.h>

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>

// Where two images of one size first differ, as a message; empty when they are the same.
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
