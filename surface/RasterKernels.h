#pragma once
// What the raster sources share: the sixteen pen modes as compile-time kernels and row
// access. Only RasterFill.cpp, RasterLine.cpp and RasterCopy.cpp include it, which compile
// their pixel loops once per vector variant (Vectors.h).

#include "Raster.h"

#include <Vectors.h>

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace Raster {

inline constexpr TPixel Alpha = 0xFF000000u;

// The sixteen pen modes, with P the pen colour and S the pixel.
template <TPenMode M>
constexpr TPixel Apply(TPixel P, TPixel S)
{
    switch (M) {
    case pmBlack: return 0;
    case pmWhite: return ~TPixel(0);
    case pmNop: return S;
    case pmNot: return ~S;
    case pmCopy: return P;
    case pmNotCopy: return ~P;
    case pmMergePenNot: return ~P | S;
    case pmMaskPenNot: return ~P & S;
    case pmMergeNotPen: return P | ~S;
    case pmMaskNotPen: return P & ~S;
    case pmMerge: return P | S;
    case pmNotMerge: return ~(P | S);
    case pmMask: return P & S;
    case pmNotMask: return ~(P & S);
    case pmXor: return P ^ S;
    case pmNotXor: return ~(P ^ S);
    }
}

template <TPenMode M>
constexpr TPixel Combine(TPixel P, TPixel S)
{
    return Apply<M>(P, S) | Alpha;
}

template <TPenMode M>
using TModeTag = std::integral_constant<TPenMode, M>;

// Calls f with the pen mode as a compile-time constant, so that every inner
// loop is specialised for its mode.
template <class F>
void WithMode(TPenMode mode, F&& f)
{
    switch (mode) {
    case pmBlack: return f(TModeTag<pmBlack>{});
    case pmWhite: return f(TModeTag<pmWhite>{});
    case pmNop: return f(TModeTag<pmNop>{});
    case pmNot: return f(TModeTag<pmNot>{});
    case pmCopy: return f(TModeTag<pmCopy>{});
    case pmNotCopy: return f(TModeTag<pmNotCopy>{});
    case pmMergePenNot: return f(TModeTag<pmMergePenNot>{});
    case pmMaskPenNot: return f(TModeTag<pmMaskPenNot>{});
    case pmMergeNotPen: return f(TModeTag<pmMergeNotPen>{});
    case pmMaskNotPen: return f(TModeTag<pmMaskNotPen>{});
    case pmMerge: return f(TModeTag<pmMerge>{});
    case pmNotMerge: return f(TModeTag<pmNotMerge>{});
    case pmMask: return f(TModeTag<pmMask>{});
    case pmNotMask: return f(TModeTag<pmNotMask>{});
    case pmXor: return f(TModeTag<pmXor>{});
    case pmNotXor: return f(TModeTag<pmNotXor>{});
    }
}

// The image's pixel rows, taken once per operation: taking bits() detaches a
// shared image, which is worth doing once, not once per pixel.
class TPixels
{
public:
    explicit TPixels(QImage& image)
        : FBits(image.bits())
        , FStride(image.bytesPerLine())
    {
    }
    TPixel* Row(int y) const { return reinterpret_cast<TPixel*>(FBits + y * FStride); }
    // From a pixel to the one below; RGB32 rows hold whole pixels.
    qsizetype Stride() const { return FStride / qsizetype(sizeof(TPixel)); }

private:
    uchar* FBits;
    qsizetype FStride;
};

// From this many pixels (64 KiB) on, a run of one value goes to the CPU's string store, which,
// like glibc's memset past its own threshold, writes whole cache lines without reading them
// first. A vector loop reads every line it writes: a third more time on a 4K surface.
inline constexpr qsizetype StringStoreRun = 16384;

inline void FillRun(TPixel* p, qsizetype n, TPixel value)
{
#if defined(__x86_64__)
    if (n >= StringStoreRun) {
        asm volatile("rep stosl" : "+D"(p), "+c"(n) : "a"(value) : "memory");
        return;
    }
#endif
    std::fill_n(p, n, value);
}

template <TPenMode M>
void SolidRow(TPixel* p, qsizetype n, TPixel P)
{
    if constexpr (M == pmNop) {
        return;
    } else if constexpr (M == pmCopy || M == pmNotCopy || M == pmBlack || M == pmWhite) {
        FillRun(p, n, Combine<M>(P, 0));
    } else {
        for (qsizetype i = 0; i < n; ++i)
            p[i] = Combine<M>(P, p[i]);
    }
}

} // namespace Raster
