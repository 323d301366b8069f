#include "TXcbShmPut.h"

#include <TXTransport.h>

#include <algorithm>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::size_t SegmentBytes = TXcbShmPut::SectionBytes * TXcbShmPut::Sections;
// Each copy starts on a cache line of its own.
constexpr std::size_t Alignment = 64;
// A row of blocks as wide as X allows a window fits in a section.
static_assert(std::size_t(0x7fff) * 4 * TXTransport::MaxScale <= TXcbShmPut::SectionBytes);

} // namespace

std::unique_ptr<TXcbShmPut> TXcbShmPut::Make(xcb_connection_t* connection)
{
    const int fd = memfd_create("plenk-present", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    void* memory = MAP_FAILED;
    if (ftruncate(fd, SegmentBytes) == 0)
        memory = mmap(nullptr, SegmentBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    // The request takes the descriptor and closes it once sent; the server
    // keeps its own mapping until the segment is detached.
    const xcb_shm_seg_t segment = xcb_generate_id(connection);
    if (xcb_generic_error_t* error =
            xcb_request_check(connection, xcb_shm_attach_fd_checked(connection, segment, fd, 1))) {
        std::free(error);
        munmap(memory, SegmentBytes);
        return nullptr;
    }
    return std::unique_ptr<TXcbShmPut>(
        new TXcbShmPut(connection, segment, static_cast<std::uint8_t*>(memory)));
}

TXcbShmPut::TXcbShmPut(xcb_connection_t* connection, xcb_shm_seg_t segment, std::uint8_t* memory)
    : FConnection(connection)
    , FSegment(segment)
    , FMemory(memory)
{
}

TXcbShmPut::~TXcbShmPut()
{
    for (const auto& fence : FFences) {
        if (fence)
            xcb_discard_reply(FConnection, fence->sequence);
    }
    // The server handles the detach after every put sent before it.
    xcb_shm_detach(FConnection, FSegment);
    xcb_flush(FConnection);
    munmap(FMemory, SegmentBytes);
}

std::uint32_t TXcbShmPut::Take(std::size_t bytes)
{
    bytes = (bytes + Alignment - 1) / Alignment * Alignment;
    if (FUsed + bytes > SectionBytes) {
        FFences[std::size_t(FSection)] = xcb_get_input_focus(FConnection);
        FSection = (FSection + 1) % Sections;
        FUsed = 0;
        if (auto& fence = FFences[std::size_t(FSection)]) {
            std::free(xcb_get_input_focus_reply(FConnection, *fence, nullptr));
            fence.reset();
        }
    }
    const std::size_t offset = std::size_t(FSection) * SectionBytes + FUsed;
    FUsed += bytes;
    return std::uint32_t(offset);
}

void TXcbShmPut::Put(xcb_window_t window, xcb_gcontext_t gc, const QImage& pixels,
                     const QRect& source, QPoint target, int scale)
{
    // The bytes of one image row's blocks: scale rows, each scale times as wide.
    const std::size_t rowBytes = std::size_t(source.width()) * 4 * std::size_t(scale * scale);
    const int bandRows = int(std::min<std::size_t>(SectionBytes / rowBytes, 0xffff / scale));
    const auto width = std::uint16_t(source.width() * scale);
    for (int y = 0; y < source.height(); y += bandRows) {
        const QRect band(source.left(), source.top() + y, source.width(),
                         std::min(bandRows, source.height() - y));
        const std::uint32_t offset = Take(rowBytes * std::size_t(band.height()));
        CopyBlocks(FMemory + offset, pixels, band, scale);
        const auto height = std::uint16_t(band.height() * scale);
        xcb_shm_put_image(FConnection, window, gc, width, height, 0, 0, width, height,
                          std::int16_t(target.x()), std::int16_t(target.y() + y * scale), 24,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, 0, FSegment, offset);
    }
}
