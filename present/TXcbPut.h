#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstddef>
#include <cstdint>
#include <xcb/xcb.h>

// One way of putting pixels of an RGB32 image on an X window whose visual takes
// them as they are (depth 24, 32 bits a pixel, the host's byte order), each
// pixel as a block of scale x scale (1 to TXTransport::MaxScale).
class TXcbPut
{
public:
    virtual ~TXcbPut() = default;

    virtual const char* Name() const = 0;

    // Sends the requests that put `source` of `pixels`, scaled, with its
    // top-left at `target` of `window`; `source` lies inside the image.
    // Nothing waits for the server, and what was sent no longer depends on
    // `pixels`.
    virtual void Put(xcb_window_t window, xcb_gcontext_t gc, const QImage& pixels,
                     const QRect& source, QPoint target, int scale) = 0;

protected:
    // `source` of `pixels`, packed as the blocks that scale it: scale times as
    // many rows, each scale times as wide.
    static void CopyBlocks(std::uint8_t* to, const QImage& pixels, const QRect& source, int scale);

private:
    // Rows packed one after the other; a strip one pixel wide, as an outline's
    // sides are, copies a word a row rather than calling memcpy for it.
    static void CopyRows(std::uint8_t* to, const std::uint8_t* from, std::size_t rowBytes,
                         qsizetype stride, int rows);
};
