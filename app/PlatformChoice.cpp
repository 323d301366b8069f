#include "PlatformChoice.h"

#include <QByteArray>
#include <QtGlobal>

namespace PlatformChoice {

// On Wayland the compositor places the windows, no program can raise one, and Qt repaints a
// whole window on every focus change, which wipes the window surface. So with an X display at
// hand (XWayland, on a Wayland desktop) the program takes it, and Wayland only when that display
// cannot be opened. A QT_QPA_PLATFORM the user set stays; Qt reads an empty one as unset, and
// its -platform option wins over the variable.
void PreferX11()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb;wayland"));
}

} // namespace PlatformChoice
