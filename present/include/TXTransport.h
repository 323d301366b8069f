#pragma once

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <memory>
#include <qwindowdefs.h>

// Pixels of RGB32 images put straight on X windows of Qt's own connection:
// through a ring of memory shared with the server (MIT-SHM) when it runs on
// this machine, in plain PutImage requests otherwise or with
// QT_XCB_NO_MITSHM set (Qt's switch, which turns its own shared memory off
// too). Only windows whose visual takes the pixels as they are (24-bit true
// colour, 32 bits a pixel, the host's byte order) are served.
//
// Nothing is asked of the server before the first put or path query on a
// window: its visual and, with the first window, whether the server takes
// the shared memory, are then asked together, in one round trip.
class TXTransport
{
public:
    // Largest device pixel ratio the puts scale to.
    static constexpr int MaxScale = 8;

    // The transport of Qt's connection, shared by everyone who holds it; none
    // off the xcb platform. It lets its shared memory go with the last holder.
    static std::shared_ptr<TXTransport> OfQt();

    virtual ~TXTransport() = default;

    // How puts on `window` reach the server, "X server, shared memory" or
    // "X server, put-image"; null when its visual does not take the pixels.
    virtual const char* Path(WId window) = 0;
    // Sends the requests that put `source` of `pixels` on `window`, each
    // pixel as a `scale` x `scale` block (1 to MaxScale): the pixel at p of
    // the image lands at (p + offset) * scale of the window. Nothing is
    // flushed and nothing waits for the server; once it returns, `pixels` may
    // change. False, with nothing sent, when the window does not take the
    // pixels.
    virtual bool Put(WId window, const QImage& pixels, const QRegion& source, QPoint offset,
                     int scale) = 0;
    // Sends what the puts since the last flush left waiting, if anything.
    virtual void Flush() = 0;
};
