#pragma once
// The Xlib side of the window benchmark, in its own file so that Xlib's macros
// never meet Qt's headers.

#include <QImage>
#include <QRect>
#include <QSize>

struct _XDisplay;
struct _XGC;

// Returns once the X server has handled every request sent on display so far.
void RoundTrip(_XDisplay* display);

// The X server drawing NotXor outlines itself: its own connection and a GXequiv
// thin-line GC on a window, one round trip per outline.
class TNativeOutline
{
public:
    TNativeOutline(unsigned long window, quint32 pen);
    ~TNativeOutline();
    TNativeOutline(const TNativeOutline&) = delete;
    TNativeOutline& operator=(const TNativeOutline&) = delete;

    // False when there is no X server to connect to.
    // Inverts the one-pixel outline lying inside area, as the canvas does with
    // a pen of width 1, and waits for the server.
    void Draw(const QRect& area);
    // The window's pixels as the X server holds them, from its top-left.
    QImage Grab(QSize size) const;

private:
    _XDisplay* FDisplay;
    unsigned long FWindow;
    _XGC* FGC = nullptr;
};
