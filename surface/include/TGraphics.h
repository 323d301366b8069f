#pragma once
// Plain value types of the drawing surface: colours, points, rectangles and the
// attribute enumerations with their names in ordinal order.

#include <array>
#include <cstdint>
#include <string_view>

// 0x00RRGGBB for a real colour. Values with the top byte set name a system colour
// (clBackground), resolved through the application palette when drawn.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clBackground = 0xFF000001;

struct TPoint
{
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect
{
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

enum class TPenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };

// The enumerations with many values are kept as tables.
// clang-format off
enum class TPenMode : std::uint8_t {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};

enum class TBrushStyle : std::uint8_t {
    bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross,
    bsDense1, bsDense2, bsDense3, bsDense4, bsDense5, bsDense6, bsDense7
};
// clang-format on

using enum TPenStyle;
using enum TPenMode;
using enum TBrushStyle;

inline constexpr std::array<std::string_view, 6> PenStyleNames{
    "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear"};

inline constexpr std::array<std::string_view, 16> PenModeNames{
    "pmBlack",       "pmWhite",      "pmNop",         "pmNot",        "pmCopy",  "pmNotCopy",
    "pmMergePenNot", "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge",
    "pmMask",        "pmNotMask",    "pmXor",         "pmNotXor"};

inline constexpr std::array<std::string_view, 15> BrushStyleNames{
    "bsSolid",     "bsClear",  "bsHorizontal", "bsVertical", "bsFDiagonal",
    "bsBDiagonal", "bsCross",  "bsDiagCross",  "bsDense1",   "bsDense2",
    "bsDense3",    "bsDense4", "bsDense5",     "bsDense6",   "bsDense7"};
