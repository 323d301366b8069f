/*
 * Draws outlines and polylines on a window through one X connection and one inverting GC, and
 * reads the window back as a QImage. Without a connection the GC stays null, so the drawing
 * methods need Connected() to hold, while Grab returns a null image. Each drawing call ends in a
 * sync, so its cost includes the server's work.
 */
#include "TNativePen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

void RoundTrip(Display* display)
{
    XSync(display, False);
}

TNativePen::TNativePen(unsigned long window, quint32 pen, int width)
    : FDisplay(XOpenDisplay(nullptr))
    , FWindow(window)
{
    if (!FDisplay)
        return;
    XGCValues values{};
    values.function = GXequiv;
    values.foreground = pen & 0xffffffu;
    values.line_width = width;
    values.cap_style = CapRound;
    values.join_style = JoinRound;
    values.graphics_exposures = False;
    FGC = XCreateGC(FDisplay, FWindow,
                    GCFunction | GCForeground | GCLineWidth | GCCapStyle | GCJoinStyle |
                        GCGraphicsExposures,
                    &values);
}

TNativePen::~TNativePen()
{
    if (!FDisplay)
        return;
    XFreeGC(FDisplay, FGC);
    XCloseDisplay(FDisplay);
}

void TNativePen::Outline(const QRect& area)
{
    // XDrawRectangle covers one pixel more than the size it is given: an area 10 wide at x 5
    // passes 9 and touches columns 5 to 14.
    XDrawRectangle(FDisplay, FWindow, FGC, area.x(), area.y(), unsigned(area.width() - 1),
                   unsigned(area.height() - 1));
    XSync(FDisplay, False);
}

void TNativePen::Lines(const std::vector<QPolygon>& figures)
{
    for (const QPolygon& figure : figures) {
        std::vector<XPoint> points;
        for (const QPoint& point : figure)
            points.push_back({short(point.x()), short(point.y())});
        XDrawLines(FDisplay, FWindow, FGC, points.data(), int(points.size()), CoordModeOrigin);
    }
    XSync(FDisplay, False);
}

QImage TNativePen::Grab(QSize size) const
{
    if (!FDisplay)
        return {};
    XImage* pixels = XGetImage(FDisplay, FWindow, 0, 0, unsigned(size.width()),
                               unsigned(size.height()), AllPlanes, ZPixmap);
    if (!pixels)
        return {};
    QImage result(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        // Format_RGB32 wants 0xff in the top byte, so 0x123456 from the server is stored as
        // 0xff123456.
        for (int x = 0; x < size.width(); ++x)
            row[x] = 0xff000000u | QRgb(XGetPixel(pixels, x, y));
    }
    XDestroyImage(pixels);
    return result;
}
