/*
 * Takes changed pixels of a form from the images that hold them to its X window, past Qt's
 * painting where it can. Show asks LayerOf where a control's pixels lie on the form, then splits
 * the changed region: what other controls cover goes to the Qt base class, the rest to a put
 * object, one rectangle at a time. TakesPixels must accept the window before the first put, since
 * it also sets the window id and graphics context that the put uses. Sent ends a batch by flushing
 * what Show queued.
 */
#include "TXcbPresenter.h"

#include "TImage.h"
#include "TXcbPlainPut.h"
#include "TXcbShmPut.h"

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <sys/socket.h>
#include <xcb/shm.h>

namespace {

// xcb replies are allocated with malloc and owned by the caller. A failed request gives null, for
// which unique_ptr skips the deleter.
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
    // The socket's family tells: a TCP connection, even one to localhost, is not AF_UNIX and so
    // counts as remote.
    return getsockname(xcb_get_file_descriptor(connection), reinterpret_cast<sockaddr*>(&address),
                       &length) == 0 &&
           address.ss_family == AF_UNIX;
}

bool HasShmFd(xcb_connection_t* connection)
{
    // This reply belongs to the connection's cache and must not be freed, unlike the version reply
    // below.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
    if (!extension || !extension->present)
        return false;
    const TReply<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr),
        &std::free);
    return version && (version->major_version > 1 ||
                       (version->major_version == 1 && version->minor_version >= 2));
}

TXcbPresenter::TTransport Probe()
{
    xcb_connection_t* connection = QtConnection();
    if (!connection)
        return TXcbPresenter::TTransport::None;
    // The cheap checks come first, so a remote connection never waits for the version query's
    // round trip.
    if (qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM") || !OnThisMachine(connection) ||
        !HasShmFd(connection))
        return TXcbPresenter::TTransport::PutImage;
    return TXcbPresenter::TTransport::SharedMemory;
}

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
        // Depth alone does not settle the storage: 24-bit pixels may be packed into three bytes,
        // and rows of four-byte RGB32 would then not fit.
        if (formats.data->depth == depth)
            return formats.data->bits_per_pixel == 32 && formats.data->scanline_pad == 32;
    }
    return false;
}

// Whether the window's pixels are RGB32's, byte for byte.
bool TakesRgb32(xcb_connection_t* connection, xcb_window_t window)
{
    // Both asked before either answer is awaited: one round trip.
    const auto attributesAsked = xcb_get_window_attributes(connection, window);
    const auto geometryAsked = xcb_get_geometry(connection, window);
    const TReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, attributesAsked, nullptr), &std::free);
    const TReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, geometryAsked, nullptr), &std::free);
    // A missing reply, as for a window already destroyed, counts as a refusal, which leaves the
    // window to Qt.
    if (!attributes || !geometry || geometry->depth != 24)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const std::uint8_t hostOrder =
        Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
    const xcb_visualtype_t* visual = FindVisual(setup, attributes->visual, geometry->depth);
    return setup->image_byte_order == hostOrder && PixmapsOf32Bits(setup, geometry->depth) &&
           visual && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
           visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 &&
           visual->blue_mask == 0xff;
}

// Where a visible image control shows its picture, in the form's coordinates.
QRect PictureArea(const TImage& image)
{
    const TBitmap* picture = image.Picture();
    if (!picture)
        return {};
    // The picture is not scaled, only clipped: one of 100x80 in a 60x90 control at (10,20) shows
    // in 60x80 at (10,20).
    return QRect(image.pos(), QSize(picture->Width(), picture->Height())) & image.geometry();
}

bool ShownChild(const QObject* object)
{
    if (!object->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(object);
    // A dialog can be a child object of the form and still be a window of its own, which covers
    // nothing inside the form.
    return !widget->isWindow() && widget->isVisible();
}

} // namespace

TXcbPresenter::TTransport TXcbPresenter::Transport()
{
    // The first answer is kept for the whole process, so the first call must come after the
    // application object exists; before that it would settle on None.
    static const TTransport transport = Probe();
    return transport;
}

TXcbPresenter::TXcbPresenter(QWidget& form, const QImage& surface)
    : TQtPresenter(form)
    , FSurface(surface)
    , FConnection(QtConnection())
{
}

TXcbPresenter::~TXcbPresenter()
{
    FPut.reset();
    if (FGC)
        xcb_free_gc(FConnection, FGC);
}

const char* TXcbPresenter::Path() const
{
    const QWindow* window = Form().windowHandle();
    // FWindow is 0 until a first window has been checked; until then the expected path is named,
    // not Qt's.
    if ((window && window->devicePixelRatio() != 1) || (FWindow && !FTakesPixels))
        return TQtPresenter::Path();
    if (FPut)
        return FPut->Name();
    return Transport() == TTransport::SharedMemory ? TXcbShmPut::PathName : TXcbPlainPut::PathName;
}

bool TXcbPresenter::TakesPixels(QWindow& window)
{
    const auto id = xcb_window_t(window.winId());
    // The answer and the graphics context are kept per window id. Qt may recreate the native
    // window under a new id, and then both are made again.
    if (id != FWindow) {
        FWindow = id;
        FTakesPixels = TakesRgb32(FConnection, id);
        if (FGC)
            xcb_free_gc(FConnection, FGC);
        FGC = 0;
        if (FTakesPixels) {
            FGC = xcb_generate_id(FConnection);
            // With graphics exposures on, the default, the server would answer area copies made
            // with this context with events.
            const std::uint32_t noExposures = 0;
            xcb_create_gc(FConnection, FGC, id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        }
    }
    return FTakesPixels;
}

TXcbPut& TXcbPresenter::Putter()
{
    if (!FPut && Transport() == TTransport::SharedMemory)
        FPut = TXcbShmPut::Make(FConnection);
    // Also reached when the shared memory put could not be made. The choice then stays for the
    // presenter's life.
    if (!FPut)
        FPut = std::make_unique<TXcbPlainPut>(FConnection);
    return *FPut;
}

std::optional<TXcbPresenter::TLayer> TXcbPresenter::LayerOf(QWidget* control) const
{
    QWidget& form = Form();
    if (control == &form) {
        TLayer layer{&FSurface, {}, FSurface.rect() & form.rect(), {}};
        for (const QObject* child : form.children()) {
            if (!ShownChild(child))
                continue;
            // A picture replaces the surface where it shows, so that area is taken out altogether:
            // changes there come through the image's own layer. Other controls count as covering,
            // so Qt repaints them over the changed surface.
            if (const auto* image = qobject_cast<const TImage*>(child))
                layer.Shown -= PictureArea(*image);
            else
                layer.Covered += static_cast<const QWidget*>(child)->geometry();
        }
        return layer;
    }
    auto* image = qobject_cast<TImage*>(control);
    if (!image || image->parentWidget() != &form || !image->Picture())
        return std::nullopt;
    TLayer layer{&image->Picture()->Image(), image->pos(), {}, {}};
    // A hidden image still gets a layer, with nothing shown, so its changes are dropped instead of
    // being handed to Qt.
    if (!image->isVisible())
        return layer;
    layer.Shown = QRegion(PictureArea(*image)) & form.rect();
    // Qt keeps child widgets in stacking order, the topmost last, so only those after the image
    // can cover it: of a label, the image and a button, only the button counts.
    const QObjectList& siblings = form.children();
    for (auto above = siblings.begin() + siblings.indexOf(image) + 1; above != siblings.end();
         ++above) {
        if (ShownChild(*above))
            layer.Covered += static_cast<const QWidget*>(*above)->geometry();
    }
    return layer;
}

void TXcbPresenter::Show(QWidget* control, const QRegion& region)
{
    QWindow* window = Form().windowHandle();
    // An unexposed window shows nothing; exposing it repaints.
    if (!window || !window->isExposed())
        return;
    const std::optional<TLayer> layer = LayerOf(control);
    if (!layer || window->devicePixelRatio() != 1 || !TakesPixels(*window)) {
        TQtPresenter::Show(control, region);
        return;
    }
    // From here on regions are in form coordinates: a change at (0,0) in a picture whose control
    // sits at (10,20) becomes (10,20). Qt's path and the source rectangle of a put need the origin
    // subtracted again.
    const QRegion changed = region.translated(layer->Origin) & layer->Shown;
    if (const QRegion underOthers = changed & layer->Covered; !underOthers.isEmpty())
        TQtPresenter::Show(control, underOthers.translated(-layer->Origin));
    TXcbPut& put = Putter();
    for (const QRect& rect : changed - layer->Covered) {
        put.Put(FWindow, FGC, *layer->Pixels, rect.translated(-layer->Origin), rect.topLeft());
        FSent = true;
    }
}

void TXcbPresenter::Sent()
{
    // Flushing writes out the queued requests without awaiting a reply; a batch that went wholly
    // through Qt has none.
    if (FSent)
        xcb_flush(FConnection);
    FSent = false;
}
