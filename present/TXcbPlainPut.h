#pragma once

#include "TXcbPut.h"

#include <cstdint>
#include <vector>

// The pixels carried in PutImage requests, each within the server's largest
// request: for servers without shared memory, remote ones among them.
class TXcbPlainPut : public TXcbPut
{
public:
    explicit TXcbPlainPut(xcb_connection_t* connection);

    static constexpr const char* PathName = "X server, put-image";
    const char* Name() const override { return PathName; }
    void Put(xcb_window_t window, xcb_gcontext_t gc, const QImage& pixels, const QRect& source,
             QPoint target, int scale) override;

private:
    xcb_connection_t* FConnection;
    // Pixel bytes one request may carry.
    std::size_t FMaxBytes;
    std::vector<std::uint32_t> FRows;
};
