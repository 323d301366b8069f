#pragma once

#include <QImage>
#include <QSize>

namespace SurfaceMemory {

// A new RGB32 image for a window surface. A large one lies in memory the
// kernel is asked to back with huge pages: an outline's sides walk one row
// per pixel down a surface whose rows lie 15 KiB apart on a 4K window, and
// with small pages each of those rows costs a TLB miss, in the drawing and
// again in taking the strip to the screen.
QImage NewImage(QSize size);

} // namespace SurfaceMemory
