/*
 * Keeps pattern and style consistent: a non-solid style drops the pattern, and taking a pattern
 * sets bsSolid.
 */
#include "TBrush.h"

#include "TBitmap.h"

void TBrush::SetStyle(TBrushStyle value)
{
    if (value != bsSolid)
        FPattern = QImage();
    FStyle = value;
}

void TBrush::SetBitmap(const TBitmap* bitmap)
{
    if (!bitmap || bitmap->Empty()) {
        FPattern = QImage();
        return;
    }
    FPattern = bitmap->Image();
    FStyle = bsSolid;
}
