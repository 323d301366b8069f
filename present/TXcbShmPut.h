#pragma once

#include "TXcbPut.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <xcb/shm.h>

// The pixels copied into a segment of memory shared with the X server and put
// from there (MIT-SHM). The segment is a ring of sections used in turn; when
// the copies leave a section, a request whose reply proves that the server has
// done every put before it goes out, and that reply is awaited only before the
// section is written again, by then long since arrived. So a put costs one
// request, and nothing the server may still read is overwritten.
//
// The segment is a memfd passed to the server: it has no name that could
// outlive the process, whatever way the process ends.
class TXcbShmPut : public TXcbPut
{
public:
    // None when no segment can be made or the server refuses it.
    static std::unique_ptr<TXcbShmPut> Make(xcb_connection_t* connection);
    ~TXcbShmPut() override;
    TXcbShmPut(const TXcbShmPut&) = delete;
    TXcbShmPut& operator=(const TXcbShmPut&) = delete;

    static constexpr const char* PathName = "X server, shared memory";
    const char* Name() const override { return PathName; }
    void Put(xcb_window_t window, xcb_gcontext_t gc, const QImage& pixels, const QRect& source,
             QPoint target, int scale) override;

    static constexpr std::size_t SectionBytes = 1 << 20;
    static constexpr int Sections = 4;

private:
    TXcbShmPut(xcb_connection_t* connection, xcb_shm_seg_t segment, std::uint8_t* memory);

    // The offset of `bytes` (at most SectionBytes) of the segment that no put
    // still to be done reads.
    std::uint32_t Take(std::size_t bytes);

    xcb_connection_t* FConnection;
    xcb_shm_seg_t FSegment;
    std::uint8_t* FMemory;
    int FSection = 0;
    std::size_t FUsed = 0;
    // Per section, the proof awaited before it is written again.
    std::array<std::optional<xcb_get_input_focus_cookie_t>, Sections> FFences;
};
