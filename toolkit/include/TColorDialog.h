#pragma once

#include "TCommonDialog.h"

#include <TGraphics.h>

// Colour dialog: preset with Color, read back from Color after confirming.
class TColorDialog : public TCommonDialog<TColorDialog>
{
public:
    using TCommonDialog::TCommonDialog;

    TColor Color() const { return FColor; }
    void SetColor(TColor colour) { FColor = colour; }

private:
    friend class TCommonDialog<TColorDialog>;
    bool Run();

    TColor FColor = clBlack;
};
