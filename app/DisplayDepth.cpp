#include "DisplayDepth.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtDebug>

namespace DisplayDepth {

// On X the screen's depth is the root window's, which Qt's windows take;
// offscreen and on Wayland, Qt paints into 32-bit buffers and says 32.
bool Suffices()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int depth = screen ? screen->depth() : Least;
    if (depth >= Least)
        return true;
    qCritical("PlenkGraphics: the display has a depth of %d bits; the program needs a "
              "true-colour display of %d bits or more.",
              depth, Least);
    return false;
}

} // namespace DisplayDepth
