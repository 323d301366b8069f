#pragma once

#include "TSeam.h"

#include <functional>

class QWidget;

// Base of the modal dialog wrappers. A dialog is preset through its setters,
// run with Execute(), which returns whether the user confirmed, and read back
// only then.
//
// Test seam: while a script is set for a dialog class, Execute() runs the
// script instead of showing the dialog. The script sees the preset dialog, sets
// what the user would have chosen and returns whether the user confirmed.
template <class Dialog>
class TCommonDialog
{
public:
    using TScript = std::function<bool(Dialog&)>;

    explicit TCommonDialog(QWidget* owner)
        : FOwner(owner)
    {
    }

    bool Execute()
    {
        auto& self = static_cast<Dialog&>(*this);
        return *FScript ? (*FScript)(self) : self.Run();
    }

    static void SetScript(TScript script) { FScript.Set(std::move(script)); }

protected:
    QWidget* Owner() const { return FOwner; }

private:
    static inline TSeam<TScript> FScript;
    QWidget* FOwner;
};
