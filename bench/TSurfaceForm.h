#pragma once

#include <TForm.h>

// A window whose whole client area is the window surface, for the benchmarks
// that draw on a real form.
class TSurfaceForm : public TForm
{
public:
    explicit TSurfaceForm(TForm* owner)
        : TForm(owner)
    {
    }
};
