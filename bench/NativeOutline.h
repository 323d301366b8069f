#pragma once
// The Xlib side of the window benchmark, in its own file so that Xlib's macros
// never meet Qt's headers.

#include <QImage>
#include <QRect>
#include <QSize>

struct _XDisplay;
struct _XGC;

// Returns once the X server has handled every request sent on display so far.
void roundTrip(_XDisplay* display);

// The X server drawing NotXor outlines itself: its own connection and a GXequiv
// thin-line GC on a window, one round trip per outline.
class NativeOutline
{
public:
    NativeOutline(unsigned long window, quint32 pen);
    ~NativeOutline();
    NativeOutline(const NativeOutline&) = delete;
    NativeOutline& operator=(const NativeOutline&) = delete;

    // False when there is no X server to connect to.
    bool connected() const { return FDisplay != nullptr; }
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
