/*
 * Picks out of the native events the X server's notice that one given window is gone.
 */
#include "TXEvents.h"

#include <xcb/xproto.h>

namespace TXEvents {

bool IsDestroyOf(const QByteArray& eventType, const void* message, WId window)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events that came through SendEvent; with it masked off they match too.
    return (event->response_type & ~0x80) == XCB_DESTROY_NOTIFY &&
           reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == window;
}

} // namespace TXEvents
