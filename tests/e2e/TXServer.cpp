/*
 * Drives and observes an X display through one Xlib connection, and adds helpers that start a
 * program and wait for its windows. Queries walk the server's window tree afresh on each call, so
 * no window state is cached. Pointer and window requests end with Sync, so the server has handled
 * them on return; the program reacts later, which is why the E2E helpers poll through WaitFor. Map
 * events wait in the connection's queue until MapChanges drains it. Constructing a TXServer also
 * replaces Xlib's process-wide error handler, which the queries rely on when windows vanish.
 */
#include "TXServer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QtGlobal>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <bit>
#include <vector>

namespace {

// Children of the root window, bottom of the stack first.
std::vector<Window> TopLevels(Display* display, Window root)
{
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> windows;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
        windows.assign(children, children + count);
        XFree(children);
    }
    return windows;
}

// Gives 0 for the root, which has no parent, and for a window that is gone, so loops climbing the
// tree must stop at 0. The child list is allocated by the query even though it is unused here,
// hence the XFree.
Window Parent(Display* display, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    if (children)
        XFree(children);
    return parent;
}

// A pixel's channel under the visual's mask, scaled to 8 bits.
unsigned Channel(unsigned long pixel, unsigned long mask)
{
    if (!mask)
        return 0;
    const int shift = std::countr_zero(mask);
    // Dividing by the shifted mask, the channel's largest value, maps full intensity to 255 at any
    // depth. With mask 0xF800 the shift is 11 and the largest value 31, so pixel 0x8000 holds 16
    // and gives 16 * 255 / 31 = 131.
    return unsigned(((pixel & mask) >> shift) * 255 / (mask >> shift));
}

XErrorHandler DefaultErrorHandler = nullptr;

// Another client's window may go between listing it and asking about it (a
// window manager reframes windows as they map): that request fails, and the
// window counts as gone. Any other error stays fatal.
int IgnoreVanishedWindows(Display* display, XErrorEvent* error)
{
    // Once the error is swallowed, the Xlib call that caused it returns zero, and that is the
    // status the callers test.
    if (error->error_code == BadWindow || error->error_code == BadDrawable)
        return 0;
    return DefaultErrorHandler(display, error);
}

} // namespace

TXServer::TXServer()
    : FDisplay(XOpenDisplay(nullptr))
{
    if (!FDisplay)
        qFatal("cannot open the X display");
    FRoot = DefaultRootWindow(FDisplay);
    const XErrorHandler previous = XSetErrorHandler(IgnoreVanishedWindows);
    // A second TXServer gets this same handler back as the previous one. Storing it would make
    // IgnoreVanishedWindows call itself without end on the first fatal error.
    if (previous != IgnoreVanishedWindows)
        DefaultErrorHandler = previous;
}

TXServer::~TXServer()
{
    XCloseDisplay(FDisplay);
}

void TXServer::Sync() const
{
    // Waits until the server has processed every request sent so far, errors included. False keeps
    // the events already queued; True would discard the map notices that MapChanges is to report.
    XSync(FDisplay, False);
}

QString TXServer::Caption(TWindowId window) const
{
    const Atom netName = XInternAtom(FDisplay, "_NET_WM_NAME", False);
    XTextProperty property{};
    if (!XGetTextProperty(FDisplay, window, &property, netName) || !property.value)
        return {};
    const QString caption = QString::fromUtf8(reinterpret_cast<const char*>(property.value),
                                              static_cast<qsizetype>(property.nitems));
    XFree(property.value);
    return caption;
}

// Looks one level down only, taking the lowest captioned child in the stack. With no caption
// anywhere it returns topLevel itself, so callers always get a window to work with.
TXServer::TWindowId TXServer::ClientOf(TWindowId topLevel) const
{
    if (!Caption(topLevel).isEmpty())
        return topLevel;
    for (Window child : TopLevels(FDisplay, topLevel)) {
        if (!Caption(child).isEmpty())
            return child;
    }
    return topLevel;
}

bool TXServer::Viewable(TWindowId window) const
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(FDisplay, window, &attributes) &&
           attributes.map_state == IsViewable;
}

std::optional<TXServer::TWindowId> TXServer::FindWindow(const QString& caption) const
{
    for (Window window : TopLevels(FDisplay, FRoot)) {
        const Window client = ClientOf(window);
        // Visibility is asked of the top-level window, the frame under a window manager, while the
        // caption is read from the client inside it.
        if (Viewable(window) && Caption(client) == caption)
            return client;
    }
    return std::nullopt;
}

QRect TXServer::Geometry(TWindowId window) const
{
    // Starts zeroed so that a window already gone yields an empty rectangle.
    XWindowAttributes attributes{};
    XGetWindowAttributes(FDisplay, window, &attributes);
    int x = 0;
    int y = 0;
    Window child = 0;
    // The position in the attributes is relative to the parent, which may be a frame, so the
    // window's own origin is translated to root coordinates instead.
    XTranslateCoordinates(FDisplay, window, FRoot, 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

int TXServer::StackIndex(TWindowId window) const
{
    // Climbs to the ancestor directly below the root, since only the root's children appear in the
    // list searched next. A vanished window is not found there and gives -1.
    for (Window parent = Parent(FDisplay, window); parent && parent != FRoot;
         parent = Parent(FDisplay, parent))
        window = parent;
    const std::vector<Window> windows = TopLevels(FDisplay, FRoot);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (windows[i] == window)
            return static_cast<int>(i);
    }
    return -1;
}

// A window manager keeps windows of its own mapped, off the screen or without output.
std::optional<TXServer::TWindowId> TXServer::Topmost() const
{
    const std::vector<Window> windows = TopLevels(FDisplay, FRoot);
    const QRect screen = Geometry(FRoot);
    // The list runs bottom to top, so walking it backwards meets the topmost window first.
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(FDisplay, *window, &attributes) &&
            attributes.map_state == IsViewable && attributes.c_class == InputOutput &&
            Geometry(*window).intersects(screen))
            return ClientOf(*window);
    }
    return std::nullopt;
}

int TXServer::Depth() const
{
    return DefaultDepth(FDisplay, DefaultScreen(FDisplay));
}

bool TXServer::WindowManaged() const
{
    return XGetSelectionOwner(FDisplay, XInternAtom(FDisplay, "WM_S0", False)) != None;
}

void TXServer::WatchMapping()
{
    // Selected on the root, this mask reports the root's direct children only: under a window
    // manager the frames, not the windows inside them.
    XSelectInput(FDisplay, FRoot, SubstructureNotifyMask);
    MapChanges();
}

// A window manager's own notices of an unmapping (ICCCM's synthetic ones) are no change.
std::vector<TXServer::TMapChange> TXServer::MapChanges()
{
    // The round trip brings in every event the server produced up to now, so the loop below can
    // stop when the queue is empty.
    Sync();
    std::vector<TMapChange> changes;
    while (XPending(FDisplay) > 0) {
        XEvent event{};
        XNextEvent(FDisplay, &event);
        if (event.xany.send_event)
            continue;
        if (event.type == MapNotify)
            changes.push_back({event.xmap.window, true});
        else if (event.type == UnmapNotify)
            changes.push_back({event.xunmap.window, false});
    }
    return changes;
}

void TXServer::MoveTo(QPoint pos)
{
    // Screen -1 means the one the pointer is on. The last argument is a delay in milliseconds;
    // CurrentTime is 0, so the event is sent at once.
    XTestFakeMotionEvent(FDisplay, -1, pos.x(), pos.y(), CurrentTime);
    Sync();
}

void TXServer::Press(int button)
{
    XTestFakeButtonEvent(FDisplay, static_cast<unsigned>(button), True, CurrentTime);
    Sync();
}

void TXServer::Release(int button)
{
    XTestFakeButtonEvent(FDisplay, static_cast<unsigned>(button), False, CurrentTime);
    Sync();
}

void TXServer::Click(QPoint pos, int button)
{
    MoveTo(pos);
    Press(button);
    Release(button);
}

bool TXServer::HasKeyboard(TWindowId window) const
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(FDisplay, &focus, &revert);
    // Focus may sit on a child of the window, so the walk goes up until it meets the window or
    // runs out at the root. 0 and PointerRoot are special focus values, not windows with parents.
    while (focus != 0 && focus != PointerRoot && focus != FRoot && focus != window)
        focus = Parent(FDisplay, focus);
    return focus == window;
}

bool TXServer::Keys(const QStringList& keys)
{
    // Blocks until xdotool ends. A failure to start or a crash comes back as a negative code, so
    // it too counts as false.
    return QProcess::execute(QStringLiteral("xdotool"),
                             QStringList{"key", "--delay", "50"} + keys) == 0;
}

bool TXServer::Type(const QString& text)
{
    return QProcess::execute(QStringLiteral("xdotool"), {"type", "--delay", "30", text}) == 0;
}

QImage TXServer::Grab(const QRect& rect) const
{
    XImage* pixels =
        XGetImage(FDisplay, FRoot, rect.x(), rect.y(), static_cast<unsigned>(rect.width()),
                  static_cast<unsigned>(rect.height()), AllPlanes, ZPixmap);
    QImage image(rect.size(), QImage::Format_RGB32);
    for (int y = 0; y < rect.height(); ++y) {
        for (int x = 0; x < rect.width(); ++x) {
            // XGetPixel hides the image's byte order and bits per pixel; the masks then pick out
            // the channels.
            const unsigned long pixel = XGetPixel(pixels, x, y);
            image.setPixel(x, y,
                           qRgb(Channel(pixel, pixels->red_mask),
                                Channel(pixel, pixels->green_mask),
                                Channel(pixel, pixels->blue_mask)));
        }
    }
    XDestroyImage(pixels);
    return image;
}

QString TXServer::ShownDifference(const QRect& rect, const QImage& expected) const
{
    QImage shown;
    // Each poll overwrites `shown`, so after a timeout the difference reported is that of the last
    // grab.
    E2E::WaitFor([&] { return (shown = Grab(rect)) == expected; }, 10000);
    return FirstDifference(shown, expected);
}

TXServer::TWindowId TXServer::ShowCover(const QRect& rect)
{
    XSetWindowAttributes attributes{};
    attributes.background_pixel = 0x808080;
    // Keeps a window manager from framing, moving or restacking the cover, so it lands exactly on
    // `rect`.
    attributes.override_redirect = True;
    const Window cover =
        XCreateWindow(FDisplay, FRoot, rect.x(), rect.y(), static_cast<unsigned>(rect.width()),
                      static_cast<unsigned>(rect.height()), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWBackPixel | CWOverrideRedirect, &attributes);
    XMapRaised(FDisplay, cover);
    Sync();
    return cover;
}

void TXServer::HideCover(TWindowId cover)
{
    XDestroyWindow(FDisplay, cover);
    Sync();
}

// A window manager may intercept a move, raise, lower or resize and carry it out later, so Sync
// alone does not prove it has happened; poll Geometry or StackIndex for the result.
void TXServer::MoveWindow(TWindowId window, QPoint pos)
{
    XMoveWindow(FDisplay, window, pos.x(), pos.y());
    Sync();
}

void TXServer::RaiseWindow(TWindowId window)
{
    XRaiseWindow(FDisplay, window);
    Sync();
}

void TXServer::LowerWindow(TWindowId window)
{
    XLowerWindow(FDisplay, window);
    Sync();
}

void TXServer::ResizeWindow(TWindowId window, QSize size)
{
    XResizeWindow(FDisplay, window, static_cast<unsigned>(size.width()),
                  static_cast<unsigned>(size.height()));
    Sync();
}

void TXServer::RequestClose(TWindowId window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(FDisplay, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(FDisplay, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask the message goes to the client that created the window, which decides for
    // itself whether to close.
    XSendEvent(FDisplay, window, False, NoEventMask, &event);
    Sync();
}

void TXServer::DestroyWindow(TWindowId window)
{
    XDestroyWindow(FDisplay, window);
    Sync();
}

namespace E2E {

bool WaitFor(const std::function<bool()>& condition, int timeout)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so it runs at least once even with a timeout of 0.
    // Its own running time can stretch the wait beyond the limit.
    while (!condition()) {
        if (clock.elapsed() > timeout)
            return false;
        QThread::msleep(20);
    }
    return true;
}

std::optional<TXServer::TWindowId> AwaitKeyboard(const TXServer& x, const QString& caption)
{
    std::optional<TXServer::TWindowId> window;
    const bool focused = WaitFor(
        [&] {
            window = x.FindWindow(caption);
            return window && x.HasKeyboard(*window);
        },
        10000);
    // `window` may be set although the focus never arrived, so it is returned only on success.
    return focused ? window : std::nullopt;
}

std::vector<int> DarkRunCentres(const QImage& strip, TLines lines, int gap)
{
    const bool columns = lines == TLines::Columns;
    const int count = columns ? strip.width() : strip.height();
    const int length = columns ? strip.height() : strip.width();
    const auto dark = [&](int line) {
        for (int i = 0; i < length; ++i) {
            if (qGray(columns ? strip.pixel(line, i) : strip.pixel(i, line)) < 100)
                return true;
        }
        return false;
    };
    std::vector<int> centres;
    int first = -1;
    int last = -1;
    for (int line = 0; line < count; ++line) {
        if (!dark(line))
            continue;
        if (first >= 0 && line - last >= gap) {
            centres.push_back((first + last) / 2);
            first = -1;
        }
        if (first < 0)
            first = line;
        last = line;
    }
    // The last run has no dark line after it to close it; a strip without dark lines skips this
    // and gives an empty list.
    if (first >= 0)
        centres.push_back((first + last) / 2);
    return centres;
}

std::optional<QPoint> PageTab(const TXServer& x, TXServer::TWindowId window, int page)
{
    const QPoint row = x.Geometry(window).topLeft() + TabRow;
    std::vector<int> tabs;
    // The letters of one label lie less than 6 columns apart.
    const bool found = WaitFor(
        [&] {
            tabs = DarkRunCentres(x.Grab(QRect(row, QSize(305, TabRowHeight))), TLines::Columns, 6);
            return page >= 0 && std::size_t(page) < tabs.size();
        },
        10000);
    if (!found)
        return std::nullopt;
    // Centres count from the strip's left edge, so adding `row` turns them into screen
    // coordinates.
    return row + QPoint(tabs[std::size_t(page)], TabRowHeight / 2);
}

bool LaunchPlenk(QProcess& program, const QProcessEnvironment& environment,
                 const QStringList& arguments, QProcess::ProcessChannelMode channels)
{
    const QString path = qEnvironmentVariable("PLENK_PROGRAM");
    if (path.isEmpty())
        qFatal("PLENK_PROGRAM names the program under test");
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(channels);
    program.start(path, arguments);
    return program.waitForStarted();
}

std::optional<TPlenkWindows> FindPlenk(const TXServer& x)
{
    const auto find = [&](const char* caption) {
        return x.FindWindow(QStringLiteral("Plenk Graphics - ") + QLatin1String(caption));
    };
    const auto output = find("Output");
    const auto draw = find("Drawing");
    const auto app = find("Appearance");
    if (!output || !draw || !app)
        return std::nullopt;
    return TPlenkWindows{*output, *draw, *app};
}

std::optional<TPlenkWindows> StartPlenk(QProcess& program, const TXServer& x)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Overrides any inherited platform choice, since only windows on the X server can be found by
    // FindPlenk.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    std::optional<TPlenkWindows> windows;
    if (!LaunchPlenk(program, environment) ||
        !WaitFor([&] { return (windows = FindPlenk(x)).has_value(); }))
        return std::nullopt;
    return windows;
}

void StopPlenk(QProcess& program)
{
    // A process that never started or has already ended is left alone, so this may be called after
    // a failed start.
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished();
    }
}

} // namespace E2E
