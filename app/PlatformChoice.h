#pragma once

namespace PlatformChoice {

// Runs the program on the X display when the user chose no Qt platform, also where Qt would
// pick Wayland. Call before the QApplication is made.
void PreferX11();

} // namespace PlatformChoice
