#include "TXcbPut.h"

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
