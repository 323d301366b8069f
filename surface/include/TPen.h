/*
 * Holds the four attributes of a stroke as a plain value. The setters store what they are given
 * without checking it, and two pens are equal only when colour, width, style and mode all match.
 */
#pragma once

#include "TGraphics.h"

// The pen a canvas strokes with. Width 0 and 1 both draw one pixel wide.
class TPen
{
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }
    int Width() const { return FWidth; }
    void SetWidth(int value) { FWidth = value; }
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle value) { FStyle = value; }
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode value) { FMode = value; }

    void Assign(const TPen& source) { *this = source; }
    friend bool operator==(const TPen&, const TPen&) = default;

private:
    TColor FColor = clBlack;
    int FWidth = 0;
    TPenStyle FStyle = psSolid;
    TPenMode FMode = pmCopy;
};
