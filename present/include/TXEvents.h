#pragma once

#include <QByteArray>
#include <qwindowdefs.h>

// The X events that Qt's xcb platform passes to a widget's nativeEvent and
// otherwise leaves alone.
namespace TXEvents {

// Whether the native event says that another client destroyed `window`.
bool IsDestroyOf(const QByteArray& eventType, const void* message, WId window);

} // namespace TXEvents
