/*
 * Splits the source into tiles that fit one PutImage request each, widens each tile into FRows and
 * sends it. FRows is reused from tile to tile, which works because xcb has queued or written the
 * data when xcb_put_image returns.
 */
#include "TXcbPlainPut.h"

#include <algorithm>

namespace {

// Bounds the copy buffer; more per request saves nothing.
constexpr std::size_t BufferBytes = 4 << 20;

} // namespace

// The server's limit counts units of 4 bytes and includes the request header, so the header comes
// off before the cap applies.
TXcbPlainPut::TXcbPlainPut(xcb_connection_t* connection)
    : FConnection(connection)
    , FMaxBytes(std::min(std::size_t(xcb_get_maximum_request_length(connection)) * 4 -
                             sizeof(xcb_put_image_request_t),
                         BufferBytes))
{
}

void TXcbPlainPut::Put(xcb_window_t window, xcb_gcontext_t gc, const QImage& pixels,
                       const QRect& source, QPoint target, int scale)
{
    // Tiles of whole rows where a row of blocks fits in one request, of row
    // parts where not.
    const int maxPixels = int(FMaxBytes / 4) / (scale * scale);
    // With FMaxBytes at 4 MiB and scale 2, maxPixels is 1048576 / 4 = 262144, so a source 1000
    // wide goes in tiles of up to 262 rows.
    const int tileWidth = std::min(source.width(), maxPixels);
    // The source must be at least one pixel wide, as tileWidth divides here.
    const int tileHeight = std::min(source.height(), maxPixels / tileWidth);
    for (int y = 0; y < source.height(); y += tileHeight) {
        for (int x = 0; x < source.width(); x += tileWidth) {
            const QRect tile(source.left() + x, source.top() + y,
                             std::min(tileWidth, source.width() - x),
                             std::min(tileHeight, source.height() - y));
            const QSize blocks = tile.size() * scale;
            // The tile's offset counts image pixels, so it is scaled before it joins the target,
            // which counts window pixels.
            const QPoint at = target + QPoint(x, y) * scale;
            FRows.resize(std::size_t(blocks.width()) * std::size_t(blocks.height()));
            CopyBlocks(reinterpret_cast<std::uint8_t*>(FRows.data()), pixels, tile, scale);
            xcb_put_image(FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc,
                          std::uint16_t(blocks.width()), std::uint16_t(blocks.height()),
                          std::int16_t(at.x()), std::int16_t(at.y()), 0, 24,
                          std::uint32_t(FRows.size() * 4),
                          reinterpret_cast<const std::uint8_t*>(FRows.data()));
        }
    }
}
