/*
 * Images of 2 MiB or more get their own aligned block, while smaller ones and failed allocations
 * fall back to a plain QImage.
 */
#include "SurfaceMemory.h"

#include <algorithm>
#include <cstdlib>
#include <sys/mman.h>

namespace SurfaceMemory {

namespace {

constexpr std::size_t HugePage = 2 << 20;

} // namespace

QImage NewImage(QSize size)
{
    const qsizetype rowBytes = qsizetype(size.width()) * 4;
    const std::size_t bytes = std::size_t(rowBytes) * std::size_t(std::max(size.height(), 0));
    if (bytes < HugePage)
        return QImage(size, QImage::Format_RGB32);
    // aligned_alloc wants a multiple of the alignment: 1920 x 1080 takes 8294400 bytes, rounded up
    // to 4 pages.
    const std::size_t whole = (bytes + HugePage - 1) / HugePage * HugePage;
    void* memory = std::aligned_alloc(HugePage, whole);
    if (!memory)
        return QImage(size, QImage::Format_RGB32);
    // Only advice: without transparent huge pages the memory stays as it is.
    madvise(memory, whole, MADV_HUGEPAGE);
    // The image owns the block through std::free.
    return QImage(static_cast<uchar*>(memory), size.width(), size.height(), rowBytes,
                  QImage::Format_RGB32, std::free, memory);
}

} // namespace SurfaceMemory
