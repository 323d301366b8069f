#pragma once
// The X server drawing with an inverting pen itself, the reference of the
// benchmarks on a real window. The Xlib side is in its own file so that Xlib's
// macros never meet Qt's headers.

#include <QImage>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <vector>

struct _XDisplay;
struct _XGC;

// Returns once the X server has handled every request sent on display so far.
void RoundTrip(_XDisplay* display);

// Its own connection and a GXequiv GC on a window, with round caps and joins
// for a wide pen; each drawing call waits for the server.
class TNativePen
{
public:
    // A width of 0 is the server's thin line.
    TNativePen(unsigned long window, quint32 pen, int width = 0);
    ~TNativePen();
    TNativePen(const TNativePen&) = delete;
    TNativePen& operator=(const TNativePen&) = delete;

    // False when there is no X server to connect to.
    bool Connected() const { return FDisplay != nullptr; }
    // Inverts the one-pixel outline lying inside area, as the canvas does with
    // a pen of width 1.
    void Outline(const QRect& area);
    // Inverts each polyline.
    void Lines(const std::vector<QPolygon>& figures);
    // The window's pixels as the X server holds them, from its top-left.
    QImage Grab(QSize size) const;

private:
    _XDisplay* FDisplay;
    unsigned long FWindow;
    _XGC* FGC = nullptr;
};
