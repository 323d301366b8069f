#include "TXcbPlainPut.h"

#include <algorithm>

namespace {

// Bounds the copy buffer; more per request saves nothing.
constexpr std::size_t BufferBytes = 4 << 20;

} // namespace

TXcbPlainPut::TXcbPlainPut(xcb_connection_t* connection)
    : FConnection(connection)
    , FMaxBytes(std::min(std::size_t(xcb_get_maximum_request_length(connection)) * 4 -
                             sizeof(xcb_put_image_request_t),
                         BufferBytes))
{
}

void TXcbPlainPut::Put(xcb_window_t window, xcb_gcontext_t gc, const QImage& pixels,
                       const QRect& source, QPoint target)
{
    // Tiles of whole rows where a row fits in one request, of row parts where not.
    const int tileWidth = std::min(source.width(), int(FMaxBytes / 4));
    const int tileHeight = std::min(source.height(), int(FMaxBytes / 4 / std::size_t(tileWidth)));
    for (int y = 0; y < source.height(); y += tileHeight) {
        const int rows = std::min(tileHeight, source.height() - y);
        for (int x = 0; x < source.width(); x += tileWidth) {
            const int columns = std::min(tileWidth, source.width() - x);
            FRows.resize(std::size_t(columns) * std::size_t(rows));
            CopyRows(reinterpret_cast<std::uint8_t*>(FRows.data()),
                     pixels.constScanLine(source.top() + y) + std::size_t(source.left() + x) * 4,
                     std::size_t(columns) * 4, pixels.bytesPerLine(), rows);
            xcb_put_image(FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc,
                          std::uint16_t(columns), std::uint16_t(rows), std::int16_t(target.x() + x),
                          std::int16_t(target.y() + y), 0, 24, std::uint32_t(FRows.size() * 4),
                          reinterpret_cast<const std::uint8_t*>(FRows.data()));
        }
    }
}
