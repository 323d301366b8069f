/*
 * Plays the user on an X display and observes the result over one connection. The constructor
 * connects, asks for map notices on the root window and checks the extensions; a failure is kept
 * in FProblem, and the other methods use FDisplay unchecked, so Problem() must be empty first.
 * NextMapped and DamageCovering both wait through Next, which drops events it was not asked for,
 * so a map notice read while waiting for damage is gone. FDamage holds the one window watched at a
 * time.
 */
#include "TXScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

TXScreen::TXScreen(const QString& display)
    : FDisplay(display.isEmpty() ? nullptr : XOpenDisplay(display.toLocal8Bit().constData()))
{
    if (!FDisplay) {
        FProblem = display.isEmpty() ? "no X server started"
                                     : "cannot connect to the X server at " + display.toStdString();
        return;
    }
    FRoot = DefaultRootWindow(FDisplay);
    XSelectInput(FDisplay, FRoot, SubstructureNotifyMask);
    int xtest[4];
    int damageError = 0;
    if (!XTestQueryExtension(FDisplay, &xtest[0], &xtest[1], &xtest[2], &xtest[3]) ||
        !XDamageQueryExtension(FDisplay, &FDamage.EventBase, &damageError))
        FProblem = "the X server lacks XTest or DAMAGE";
    // The root event selection is in force on the server once this returns, so a window mapped
    // afterwards is not missed.
    XSync(FDisplay, False);
}

TXScreen::~TXScreen()
{
    if (FDisplay)
        XCloseDisplay(FDisplay);
}

void TXScreen::MoveTo(QPoint position)
{
    // Screen -1 means the one the pointer is on. Without the flush the request could sit in Xlib's
    // buffer.
    XTestFakeMotionEvent(FDisplay, -1, position.x(), position.y(), CurrentTime);
    XFlush(FDisplay);
}

void TXScreen::Press(int button)
{
    XTestFakeButtonEvent(FDisplay, unsigned(button), True, CurrentTime);
    XFlush(FDisplay);
}

void TXScreen::Release(int button)
{
    XTestFakeButtonEvent(FDisplay, unsigned(button), False, CurrentTime);
    XFlush(FDisplay);
}

void TXScreen::Click(QPoint position)
{
    MoveTo(position);
    Press(1);
    Release(1);
}

void TXScreen::Key(const char* name)
{
    const KeyCode key = XKeysymToKeycode(FDisplay, XStringToKeysym(name));
    XTestFakeKeyEvent(FDisplay, key, True, CurrentTime);
    XTestFakeKeyEvent(FDisplay, key, False, CurrentTime);
    XFlush(FDisplay);
}

std::optional<TXScreen::TMapped> TXScreen::NextMapped(QDeadlineTimer deadline)
{
    TMapped mapped;
    const auto at = Next(
        [&](const XEvent& event) {
            // Override-redirect windows, such as menus and tooltips, bypass the window manager and
            // are passed over.
            if (event.type != MapNotify || event.xmap.override_redirect)
                return false;
            mapped.Window = event.xmap.window;
            return true;
        },
        deadline);
    if (!at)
        return std::nullopt;
    mapped.At = *at;
    XTextProperty name{};
    if (XGetWMName(FDisplay, mapped.Window, &name) && name.value) {
        mapped.Caption =
            QString::fromUtf8(reinterpret_cast<const char*>(name.value), qsizetype(name.nitems));
        XFree(name.value);
    }
    return mapped;
}

QRect TXScreen::Geometry(TWindow window) const
{
    XWindowAttributes attributes{};
    int x = 0;
    int y = 0;
    Window child = 0;
    // A window's own x and y are relative to its parent, so its origin is translated to the root
    // to get screen coordinates.
    if (!XGetWindowAttributes(FDisplay, window, &attributes) ||
        !XTranslateCoordinates(FDisplay, window, FRoot, 0, 0, &x, &y, &child))
        return {};
    return {x, y, attributes.width, attributes.height};
}

void TXScreen::SetGeometry(TWindow window, const QRect& geometry)
{
    XMoveResizeWindow(FDisplay, window, geometry.x(), geometry.y(), unsigned(geometry.width()),
                      unsigned(geometry.height()));
    XSync(FDisplay, False);
}

void TXScreen::MapRaised(TWindow window)
{
    XMapRaised(FDisplay, window);
    XSync(FDisplay, False);
}

void TXScreen::Unmap(TWindow window)
{
    XUnmapWindow(FDisplay, window);
    XSync(FDisplay, False);
}

quint32 TXScreen::Pixel(TWindow window, QPoint at) const
{
    XImage* image = XGetImage(FDisplay, window, at.x(), at.y(), 1, 1, AllPlanes, ZPixmap);
    // Real pixels are masked to 24 bits, so this value cannot equal one.
    if (!image)
        return 0xffffffffu;
    const auto pixel = quint32(XGetPixel(image, 0, 0) & 0xffffff);
    XDestroyImage(image);
    return pixel;
}

void TXScreen::WatchDamage(TWindow window)
{
    // The old watch goes first, as FDamage has room for one. The final drop also discards pending
    // map notices, so those must be read before.
    Unwatch();
    FDamage.Damage = XDamageCreate(FDisplay, window, XDamageReportRawRectangles);
    FDamage.Window = window;
    DropEvents();
}

void TXScreen::Unwatch()
{
    if (!FDamage.Damage)
        return;
    XDamageDestroy(FDisplay, FDamage.Damage);
    FDamage.Damage = 0;
    DropEvents();
}

std::optional<TSteadyTime> TXScreen::DamageCovering(QPoint point, QDeadlineTimer deadline)
{
    return Next(
        [&](const XEvent& event) {
            if (event.type != FDamage.EventBase + XDamageNotify)
                return false;
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            const QRect area(damage.area.x, damage.area.y, damage.area.width, damage.area.height);
            return damage.drawable == FDamage.Window && area.contains(point);
        },
        deadline);
}

void TXScreen::DropEvents()
{
    XSync(FDisplay, True);
}

std::optional<TSteadyTime> TXScreen::Next(const std::function<bool(const XEvent&)>& wanted,
                                          QDeadlineTimer deadline)
{
    pollfd connection{ConnectionNumber(FDisplay), POLLIN, 0};
    for (;;) {
        // XPending flushes requests and also counts events Xlib has already read, for which poll
        // would not wake, so the queue is emptied before waiting. Even an expired deadline gets
        // one look at the queue.
        while (XPending(FDisplay)) {
            XEvent event;
            XNextEvent(FDisplay, &event);
            // The time is that of reading the event here, not a server timestamp.
            if (wanted(event))
                return std::chrono::steady_clock::now();
        }
        if (deadline.hasExpired() || poll(&connection, 1, int(deadline.remainingTime())) < 0)
            return std::nullopt;
    }
}

std::optional<TXScreen::TMapped> NextMappedBy(TXScreen& screen, TChild& child,
                                              QDeadlineTimer deadline)
{
    // Short waits, so that a child that ends is seen to end.
    constexpr qint64 Slice = 100;
    while (child.Running() && !deadline.hasExpired()) {
        // With 250 ms left and no window, the waits are about 100, 100 and 50 ms.
        const QDeadlineTimer slice(std::min(Slice, deadline.remainingTime()));
        if (auto mapped = screen.NextMapped(slice))
            return mapped;
    }
    return std::nullopt;
}
