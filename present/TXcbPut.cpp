/*
 * Packs part of a 32-bit image into a buffer without the gaps that the image's stride may leave
 * between rows. At scale 1 CopyBlocks leaves the work to CopyRows; otherwise it widens the pixels
 * itself.
 */
#include "TXcbPut.h"

#include <algorithm>
#include <cstring>

void TXcbPut::CopyRows(std::uint8_t* to, const std::uint8_t* from, std::size_t rowBytes,
                       qsizetype stride, int rows)
{
    if (rowBytes == 4) {
        auto* word = reinterpret_cast<std::uint32_t*>(to);
        for (int row = 0; row < rows; ++row, from += stride)
            word[row] = *reinterpret_cast<const std::uint32_t*>(from);
        return;
    }
    for (int row = 0; row < rows; ++row, to += rowBytes, from += stride)
        std::memcpy(to, from, rowBytes);
}

// The buffer must hold width * height * scale * scale * 4 bytes: a 3 x 2 source at scale 2 fills 6
// x 4 pixels, 96 bytes.
void TXcbPut::CopyBlocks(std::uint8_t* to, const QImage& pixels, const QRect& source, int scale)
{
    const std::uint8_t* from = pixels.constScanLine(source.top()) + std::size_t(source.left()) * 4;
    if (scale == 1) {
        CopyRows(to, from, std::size_t(source.width()) * 4, pixels.bytesPerLine(), source.height());
        return;
    }
    // Each row widened once, then repeated.
    const std::size_t blockRowBytes = std::size_t(source.width()) * std::size_t(scale) * 4;
    for (int row = 0; row < source.height(); ++row, from += pixels.bytesPerLine()) {
        auto* wide = reinterpret_cast<std::uint32_t*>(to);
        const auto* pixel = reinterpret_cast<const std::uint32_t*>(from);
        for (int x = 0; x < source.width(); ++x, wide += scale)
            std::fill_n(wide, scale, pixel[x]);
        // At scale 3 the widened row is copied twice below itself, and the step after the loop
        // skips all three.
        for (int copy = 1; copy < scale; ++copy)
            std::memcpy(to + std::size_t(copy) * blockRowBytes, to, blockRowBytes);
        to += std::size_t(scale) * blockRowBytes;
    }
}
