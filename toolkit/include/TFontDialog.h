#pragma once

#include "TCommonDialog.h"

#include <TFont.h>

// Font dialog: preset with Font, read back from Font after confirming. Its
// sizes are the font's height in pixels. It offers no colour: the font's Color
// comes back as it was preset.
class TFontDialog : public TCommonDialog<TFontDialog>
{
public:
    using TCommonDialog::TCommonDialog;

    TFont& Font() { return FFont; }
    const TFont& Font() const { return FFont; }

private:
    friend class TCommonDialog<TFontDialog>;
    bool Run();

    TFont FFont;
};
