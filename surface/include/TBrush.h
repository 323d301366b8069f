#pragma once

#include "TGraphics.h"

#include <QImage>

class TBitmap;

// The brush a canvas fills with. A brush may carry its own copy of a pattern
// bitmap: while it does, fills tile the pattern and Style reads bsSolid.
class TBrush
{
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }

    TBrushStyle Style() const { return HasPattern() ? bsSolid : FStyle; }
    // bsSolid keeps a pattern; any other style fills in its place.
    void SetStyle(TBrushStyle value);

    // Copies the bitmap's picture into the brush. None, or an empty bitmap,
    // removes the pattern.
    void SetBitmap(const TBitmap* bitmap);
    bool HasPattern() const { return !FPattern.isNull(); }
    const QImage& Pattern() const { return FPattern; }

    void Assign(const TBrush& source) { *this = source; }
    friend bool operator==(const TBrush& a, const TBrush& b)
    {
        return a.FColor == b.FColor && a.FStyle == b.FStyle && a.FPattern == b.FPattern;
    }

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
    QImage FPattern; // RGB32; null when the brush has no pattern
};
