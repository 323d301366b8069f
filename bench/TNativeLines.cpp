/*
 * Holds one X connection and one inverting GC for a window and draws polylines through them,
 * syncing after each batch so that a caller's clock includes the server's work.
 */
#include "TNativeLines.h"

#include <X11/Xlib.h>

TNativeLines::TNativeLines(unsigned long window, quint32 pen, int width)
    : FDisplay(XOpenDisplay(nullptr))
    , FWindow(window)
{
    if (!FDisplay)
        return;
    XGCValues values{};
    values.function = GXequiv;
    // GXequiv gives NOT pen XOR pixel, so a zero pen bit flips the pixel's bit and a one bit
    // leaves it: pen 0 turns 0xffffff into 0.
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

TNativeLines::~TNativeLines()
{
    if (!FDisplay)
        return;
    XFreeGC(FDisplay, FGC);
    XCloseDisplay(FDisplay);
}

void TNativeLines::Draw(const std::vector<QPolygon>& figures)
{
    for (const QPolygon& figure : figures) {
        std::vector<XPoint> points;
        for (const QPoint& point : figure)
            points.push_back({short(point.x()), short(point.y())});
        XDrawLines(FDisplay, FWindow, FGC, points.data(), int(points.size()), CoordModeOrigin);
    }
    XSync(FDisplay, False);
}
