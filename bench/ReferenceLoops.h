#pragma once
// Plain loops that do the least work an operation could: the yardsticks the
// canvas is timed against. They live in their own file so that the compiler
// cannot fold them into the benchmark loop. They do not clip: callers keep every
// figure inside the surface.

#include "TBenchSurface.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

// memset of the whole image buffer.
void FillBytes(TBenchSurface& surface, unsigned char value);

// The NotXor inversions below set each pixel S to ~(pen ^ S).
void InvertRect(TBenchSurface& surface, const QRect& area, quint32 pen);
// The outline of area, width pixels thick, lying inside it, each pixel once.
void InvertOutline(TBenchSurface& surface, const QRect& area, int width, quint32 pen);
// The Bresenham pixels from a to b, both included.
void InvertBresenham(TBenchSurface& surface, QPoint a, QPoint b, quint32 pen);

// Columns left..right of row y.
struct TRowSpan
{
    int Y;
    int Left;
    int Right;
};
// The pixels whose centres lie less than width / 2 from the segment a-b, clipped
// to clip; worked out ahead so that the reference times only the pixels.
std::vector<TRowSpan> WideLineSpans(QPoint a, QPoint b, int width, QSize clip);
void InvertSpans(TBenchSurface& surface, const std::vector<TRowSpan>& spans, quint32 pen);
