#pragma once
// The instruction sets a pixel loop is compiled for, and the one it runs with: the widest this
// CPU runs, picked once, as glibc picks its string functions. PLENK_VECTORS=baseline (or avx2)
// caps the pick, to hold a variant against a narrower one; tests switch it with Use().
//
// A loop is written once, as a plain function, and Run<Loop>(...) calls the copy of it compiled
// for the active variant: each copy has the whole loop inlined (flatten) and is vectorised
// with its variant's instructions. Only the functions' own code is widened; what they call out
// of line (Qt, the standard library in a header compiled without the attribute) stays
// baseline, so no wide instruction reaches a CPU that lacks it. Where the compiler's
// vectorising falls short, a variant written by hand joins the others through Pick().

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace Vectors {

enum class TVariant : std::uint8_t { Baseline, Avx2, Avx512 };
inline constexpr std::array Variants{TVariant::Baseline, TVariant::Avx2, TVariant::Avx512};

constexpr std::string_view Name(TVariant variant)
{
    constexpr std::array<std::string_view, Variants.size()> names{"baseline", "avx2", "avx512"};
    return names[std::size_t(variant)];
}

// The instructions each wide variant may use, also for a loop written by hand for one variant
// ([[gnu::target(PLENK_AVX512_TARGET)]]); Runs() asks the CPU for the same list.
#define PLENK_AVX2_TARGET "avx2,bmi,bmi2,fma"
#define PLENK_AVX512_TARGET PLENK_AVX2_TARGET ",avx512f,avx512bw,avx512cd,avx512dq,avx512vl"
// GCC vectorises the AVX-512 variant's loops 256 bits wide: at 512 the short rows of outlines
// and wide pens cost more than whole-surface fills gain. Clang takes no width here.
#if defined(__clang__)
#define PLENK_AVX512_LOOPS PLENK_AVX512_TARGET
#else
#define PLENK_AVX512_LOOPS PLENK_AVX512_TARGET ",prefer-vector-width=256"
#endif

// Whether this CPU, and the OS's saving of its registers, runs the variant.
inline bool Runs(TVariant variant)
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                      __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("fma");
    const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") &&
                        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512cd") &&
                        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
    switch (variant) {
    case TVariant::Baseline: return true;
    case TVariant::Avx2: return avx2;
    case TVariant::Avx512: return avx512;
    }
#endif
    return variant == TVariant::Baseline;
}

// The widest variant that runs here, no wider than the one PLENK_VECTORS names.
inline TVariant Widest()
{
    const char* cap = std::getenv("PLENK_VECTORS");
    TVariant widest = TVariant::Baseline;
    for (TVariant variant : Variants) {
        if (!Runs(variant))
            break;
        widest = variant;
        if (cap && Name(variant) == cap)
            break;
    }
    return widest;
}

namespace Detail {
inline std::atomic<TVariant>& InUse()
{
    static std::atomic<TVariant> variant{Widest()};
    return variant;
}
} // namespace Detail

// The variant the loops run as: Widest() unless Use() said otherwise.
inline TVariant Active()
{
    return Detail::InUse().load(std::memory_order_relaxed);
}

// Runs the loops as the given variant from now on; it must be one that Runs().
inline void Use(TVariant variant)
{
    Detail::InUse().store(variant, std::memory_order_relaxed);
}

template <auto Loop>
struct TVariantsOf;

// Loop compiled once for each variant, in the order of Variants.
template <class R, class... A, R (*Loop)(A...)>
struct TVariantsOf<Loop>
{
    [[gnu::flatten]] static R Baseline(A... a) { return Loop(a...); }
#if defined(__x86_64__)
    [[gnu::flatten, gnu::target(PLENK_AVX2_TARGET)]] static R Avx2(A... a)
    {
        return Loop(a...);
    }
    [[gnu::flatten, gnu::target(PLENK_AVX512_LOOPS)]] static R Avx512(A... a)
    {
        return Loop(a...);
    }
    static constexpr std::array<R (*)(A...), Variants.size()> Table{Baseline, Avx2, Avx512};
#else
    // Elsewhere only the baseline runs.
    static constexpr std::array<R (*)(A...), Variants.size()> Table{Baseline, Baseline, Baseline};
#endif
};

// The one of a loop's variants, given in the order of Variants, for the active variant.
template <class TFunction>
TFunction Pick(const std::array<TFunction, Variants.size()>& perVariant)
{
    return perVariant[std::size_t(Active())];
}

// Loop(args...) as compiled for the active variant.
template <auto Loop, class... Args>
decltype(auto) Run(Args&&... args)
{
    return Pick(TVariantsOf<Loop>::Table)(std::forward<Args>(args)...);
}

} // namespace Vectors
