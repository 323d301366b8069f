/*
 * Finds out whether a window can take RGB32 pixels unconverted, and queues puts for those that
 * can. `Path` and `Put` both go through `Checked`, which queries the server the first time an id
 * is seen and afterwards answers from `FWindows`. The same call creates `FPut` if there is none
 * yet, so both may use it without a null test. Requests gather in xcb's buffer, and `FWaiting`
 * tells `Flush` whether a put has added any.
 */
#include "TXcbTransport.h"

#include "TXcbPlainPut.h"
#include "TXcbShmPut.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <sys/socket.h>
#include <xcb/shm.h>

namespace {

// xcb hands out replies as malloc'ed blocks that the caller must free.
template <class T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* QtConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// A descriptor can only be passed to a server on this machine.
bool OnThisMachine(xcb_connection_t* connection)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // The socket's own family decides: a TCP connection, even one over loopback, is not AF_UNIX
    // and counts as remote.
    return getsockname(xcb_get_file_descriptor(connection), reinterpret_cast<sockaddr*>(&address),
                       &length) == 0 &&
           address.ss_family == AF_UNIX;
}

// Whether memory can be shared with the server, short of its answer to the
// attach itself: that needs MIT-SHM 1.2, and an older server refuses it.
bool MayShareMemory(xcb_connection_t* connection)
{
    if (qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM") || !OnThisMachine(connection))
        return false;
    // Qt asked for the extension at its start, so its answer is at hand.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
    // This reply stays in xcb's own cache and must not be freed, hence no TReply.
    return extension && extension->present;
}

std::unique_ptr<TXcbPut> MakePut(xcb_connection_t* connection)
{
    if (MayShareMemory(connection)) {
        if (std::unique_ptr<TXcbPut> shared = TXcbShmPut::Make(connection))
            return shared;
    }
    // Also reached when `Make` returns null, so the result is never null.
    return std::make_unique<TXcbPlainPut>(connection);
}

// The result points into the connection's setup data, so it is not freed; null when no screen
// lists the visual at that depth.
const xcb_visualtype_t* FindVisual(const xcb_setup_t* setup, xcb_visualid_t id, std::uint8_t depth)
{
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem;
             xcb_depth_next(&depths)) {
            if (depths.data->depth != depth)
                continue;
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
                 xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id == id)
                    return visuals.data;
            }
        }
    }
    return nullptr;
}

bool PixmapsOf32Bits(const xcb_setup_t* setup, std::uint8_t depth)
{
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
         xcb_format_next(&formats)) {
        // Depth is not storage size: depth 24 may be packed in 24 bits a pixel, and 32-bit image
        // rows would not fit that.
        if (formats.data->depth == depth)
            return formats.data->bits_per_pixel == 32 && formats.data->scanline_pad == 32;
    }
    return false;
}

// Whether the window's pixels are RGB32's, byte for byte.
bool TakesRgb32(xcb_connection_t* connection, const xcb_get_window_attributes_reply_t& attributes,
                const xcb_get_geometry_reply_t& geometry)
{
    if (geometry.depth != 24)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const std::uint8_t hostOrder =
        Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
    const xcb_visualtype_t* visual = FindVisual(setup, attributes.visual, geometry.depth);
    return setup->image_byte_order == hostOrder && PixmapsOf32Bits(setup, geometry.depth) &&
           visual && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
           visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 &&
           visual->blue_mask == 0xff;
}

} // namespace

std::shared_ptr<TXTransport> TXTransport::OfQt()
{
    // Held weakly, so that this static does not keep the transport alive; after the last holder is
    // gone, the next call builds a new one.
    static std::weak_ptr<TXTransport> shared;
    if (std::shared_ptr<TXTransport> transport = shared.lock())
        return transport;
    xcb_connection_t* connection = QtConnection();
    if (!connection)
        return nullptr;
    auto transport = std::make_shared<TXcbTransport>(connection);
    shared = transport;
    return transport;
}

TXcbTransport::TXcbTransport(xcb_connection_t* connection)
    : FConnection(connection)
{
}

TXcbTransport::~TXcbTransport()
{
    // Goes before the flush, so that any requests its destructor queues are sent too.
    FPut.reset();
    for (const TWindow& window : FWindows) {
        if (window.TakesPixels)
            xcb_free_gc(FConnection, window.GC);
    }
    // The connection is Qt's and stays open, so nothing else here would send the queued requests.
    xcb_flush(FConnection);
}

const char* TXcbTransport::Path(WId window)
{
    return Checked(xcb_window_t(window)).TakesPixels ? FPut->Name() : nullptr;
}

bool TXcbTransport::Put(WId window, const QImage& pixels, const QRegion& source, QPoint offset,
                        int scale)
{
    const TWindow& target = Checked(xcb_window_t(window));
    if (!target.TakesPixels)
        return false;
    for (const QRect& rect : source) {
        // With offset (5, -4) and scale 2, a rectangle at (10, 20) lands at (30, 32). An empty
        // region queues nothing, yet the result is true.
        FPut->Put(target.Id, target.GC, pixels, rect, (rect.topLeft() + offset) * scale, scale);
        FWaiting = true;
    }
    return true;
}

void TXcbTransport::Flush()
{
    if (FWaiting)
        xcb_flush(FConnection);
    FWaiting = false;
}

const TXcbTransport::TWindow& TXcbTransport::Checked(xcb_window_t id)
{
    if (const auto known = std::ranges::find(FWindows, id, &TWindow::Id); known != FWindows.end())
        return *known;
    // Both asked before any answer is awaited, and the first window's with the
    // attach of the shared memory, whose answer comes after theirs: one round trip.
    const auto attributesAsked = xcb_get_window_attributes(FConnection, id);
    const auto geometryAsked = xcb_get_geometry(FConnection, id);
    if (!FPut)
        FPut = MakePut(FConnection);
    // Both replies are collected even if the first is null, as an uncollected one would stay
    // queued in xcb. A failed request gives null, and the window is then remembered as not taking
    // pixels.
    const TReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(FConnection, attributesAsked, nullptr), &std::free);
    const TReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(FConnection, geometryAsked, nullptr), &std::free);
    TWindow window{id, attributes && geometry && TakesRgb32(FConnection, *attributes, *geometry),
                   0};
    if (window.TakesPixels) {
        window.GC = xcb_generate_id(FConnection);
        // Graphics exposures are on by default in a new GC; turned off, copies made with it put no
        // such events into Qt's queue.
        const std::uint32_t noExposures = 0;
        xcb_create_gc(FConnection, window.GC, id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    }
    // The reference holds only until another new window makes the vector grow, so callers use it
    // at once and don't keep it.
    return FWindows.emplace_back(window);
}
