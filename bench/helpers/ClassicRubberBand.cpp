// A classic Xlib rubber band, the yardstick of the program's drag: a white
// window at the place the arguments give; while button 1 is held, the outline
// from the press to the pointer, inverted with GXequiv. Each move drains the
// queued motions, erases the last outline, draws the new one and flushes once.
//   ClassicRubberBand x y width height

#include <X11/Xlib.h>
#include <algorithm>
#include <cstdlib>

namespace {

// Covers the pixels from `from` up to, not including, `to`, as the program's
// rectangles do.
void Outline(Display* display, Window window, GC gc, XPoint from, XPoint to)
{
    const int width = std::abs(to.x - from.x);
    const int height = std::abs(to.y - from.y);
    if (width > 0 && height > 0)
        XDrawRectangle(display, window, gc, std::min(from.x, to.x), std::min(from.y, to.y),
                       unsigned(width - 1), unsigned(height - 1));
}

} // namespace

int main(int argc, char** argv)
{
    Display* display = XOpenDisplay(nullptr);
    if (argc != 5 || !display)
        return 1;
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = WhitePixel(display, screen);
    attributes.event_mask = ButtonPressMask | ButtonReleaseMask | Button1MotionMask;
    const Window window =
        XCreateWindow(display, RootWindow(display, screen), std::atoi(argv[1]), std::atoi(argv[2]),
                      unsigned(std::atoi(argv[3])), unsigned(std::atoi(argv[4])), 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    XStoreName(display, window, "Classic rubber band");
    XGCValues values{};
    values.function = GXequiv;
    values.foreground = BlackPixel(display, screen);
    values.graphics_exposures = False;
    const GC gc =
        XCreateGC(display, window, GCFunction | GCForeground | GCGraphicsExposures, &values);
    XMapWindow(display, window);
    XPoint from{};
    XPoint to{};
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == ButtonPress && event.xbutton.button == Button1) {
            from = to = {short(event.xbutton.x), short(event.xbutton.y)};
        } else if (event.type == MotionNotify) {
            while (XCheckTypedWindowEvent(display, window, MotionNotify, &event)) {
            }
            Outline(display, window, gc, from, to);
            to = {short(event.xmotion.x), short(event.xmotion.y)};
            Outline(display, window, gc, from, to);
            XFlush(display);
        } else if (event.type == ButtonRelease && event.xbutton.button == Button1) {
            Outline(display, window, gc, from, to);
            XFlush(display);
        }
    }
}
