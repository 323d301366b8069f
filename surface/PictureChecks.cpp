#include "PictureChecks.h"

#include "PictureFile.h"

#include <QScopeGuard>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <bitset>
#include <csetjmp>
#include <cstdio>
#include <new>
#include <optional>
#include <vector>
#define ZLIB_CONST
#include <jerror.h>
#include <jpeglib.h>
#include <zlib.h>

namespace PictureFile {

bool WithinBudget(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && height <= MaxDecodedBytes / 4 / width;
}

namespace {

quint32 Be32(QByteArrayView data, qsizetype at)
{
    return qFromBigEndian<quint32>(data.data() + at);
}
quint16 Be16(QByteArrayView data, qsizetype at)
{
    return qFromBigEndian<quint16>(data.data() + at);
}
quint32 Le32(QByteArrayView data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.data() + at);
}
quint16 Le16(QByteArrayView data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.data() + at);
}
uchar ByteAt(QByteArrayView data, qsizetype at)
{
    return uchar(data[at]);
}

// --- zlib ----------------------------------------------------------------------------------

// Whether the zlib stream split over the parts inflates to more than limit bytes. A stream
// that breaks or ends sooner is left to the decoder, which reports it.
bool InflatesBeyond(const std::vector<QByteArrayView>& parts, qint64 limit)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        throw std::bad_alloc();
    const auto release = qScopeGuard([&] { inflateEnd(&stream); });
    // Only the size counts here, and libpng checks the sum itself: computing it would double the
    // time this takes.
    inflateValidate(&stream, 0);
    std::array<Bytef, 16 << 10> scratch;
    qint64 total = 0;
    for (const QByteArrayView part : parts) {
        stream.next_in = reinterpret_cast<const Bytef*>(part.data());
        stream.avail_in = uInt(part.size());
        int status;
        // A full scratch buffer may leave output pending after the last input byte.
        do {
            stream.next_out = scratch.data();
            stream.avail_out = uInt(scratch.size());
            status = inflate(&stream, Z_NO_FLUSH);
            total += qint64(scratch.size() - stream.avail_out);
            if (total > limit)
                return true;
        } while (status == Z_OK && (stream.avail_in > 0 || stream.avail_out == 0));
        // Z_BUF_ERROR only says this part is used up.
        if (status != Z_OK && status != Z_BUF_ERROR)
            return false;
    }
    return false;
}

// --- PNG -----------------------------------------------------------------------------------

constexpr char PngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr qsizetype PngSignatureSize = 8;

bool IsPng(QByteArrayView data)
{
    return data.startsWith(QByteArrayView(PngSignature, PngSignatureSize));
}

struct TPngHeader
{
    qint64 Width = 0, Height = 0;
    int Depth = 0, ColorType = 0, Interlace = 0;
};

// Bytes of filtered image data libpng expects: a filter byte and the packed pixels per row,
// for each of the seven passes of an interlaced picture.
qint64 PngRawSize(const TPngHeader& h)
{
    static constexpr std::array<int, 7> channelsOfType{1, 0, 3, 1, 2, 0, 4};
    const int bitsPerPixel = h.ColorType < 7 ? channelsOfType[h.ColorType] * h.Depth : 0;
    const auto rows = [&](qint64 w, qint64 rowCount) {
        return w > 0 && rowCount > 0 ? rowCount * (1 + (w * bitsPerPixel + 7) / 8) : 0;
    };
    if (h.Interlace == 0)
        return rows(h.Width, h.Height);
    struct TPass
    {
        int X, Y, DX, DY;
    };
    static constexpr std::array<TPass, 7> adam7{{{0, 0, 8, 8},
                                                 {4, 0, 8, 8},
                                                 {0, 4, 4, 8},
                                                 {2, 0, 4, 4},
                                                 {0, 2, 2, 4},
                                                 {1, 0, 2, 2},
                                                 {0, 1, 1, 2}}};
    qint64 total = 0;
    for (const TPass& p : adam7)
        total += rows((h.Width - p.X + p.DX - 1) / p.DX, (h.Height - p.Y + p.DY - 1) / p.DY);
    return total;
}

// libpng inflates any surplus image data after the last row. Up to the picture's own size
// again, or 1 MiB for a small one, is tolerated: the work stays in proportion to the picture.
qint64 PngInflateLimit(qint64 rawSize)
{
    return rawSize + std::max(rawSize, qint64(1) << 20);
}

// A PNG's header and its image data, as its chunks give them.
struct TPngLayout
{
    TPngHeader Header;
    std::vector<QByteArrayView> ImageData;
};

// libpng allocates whatever a chunk claims (2 GiB for a 52-byte file) before it notices the
// file is shorter. So every chunk lies inside the bytes, IHDR comes first, there is image data
// and the file reaches IEND (what follows is ignored).
std::optional<TPngLayout> PngLayout(QByteArrayView data)
{
    TPngLayout layout;
    for (qsizetype at = PngSignatureSize;;) {
        if (data.size() - at < 12)
            return {};
        const quint32 length = Be32(data, at);
        const QByteArrayView type = data.sliced(at + 4, 4);
        if (length > quint64(data.size() - at - 12))
            return {};
        const QByteArrayView body = data.sliced(at + 8, length);
        if (at == PngSignatureSize) {
            if (type != "IHDR" || length != 13)
                return {};
            layout.Header = {Be32(body, 0), Be32(body, 4), ByteAt(body, 8), ByteAt(body, 9),
                             ByteAt(body, 12)};
        } else if (type == "IDAT") {
            layout.ImageData.push_back(body);
        } else if (type == "IEND") {
            return layout.ImageData.empty() ? std::nullopt : std::optional(layout);
        }
        at += 12 + length;
    }
}

// libpng also inflates surplus image data to its end, so the picture must be within budget and
// its compressed data must not inflate far beyond what the picture holds.
bool PngSound(QByteArrayView data)
{
    const std::optional<TPngLayout> layout = PngLayout(data);
    return layout && WithinBudget(layout->Header.Width, layout->Header.Height) &&
           !InflatesBeyond(layout->ImageData, PngInflateLimit(PngRawSize(layout->Header)));
}

// An icon directory may hold whole PNG files, which go to the same decoder.
bool IcoSound(QByteArrayView data)
{
    if (data.size() < 6)
        return false;
    const int entries = Le16(data, 4);
    for (int i = 0; i < entries; ++i) {
        const qsizetype entry = 6 + 16 * qsizetype(i);
        if (data.size() - entry < 16)
            return false;
        const quint32 offset = Le32(data, entry + 12);
        if (offset < quint64(data.size()) && IsPng(data.sliced(offset)) &&
            !PngSound(data.sliced(offset)))
            return false;
    }
    return true;
}

// --- JPEG ----------------------------------------------------------------------------------

// The marker codes that follow a 0xff byte and that the walk below tells apart; every other
// marker begins a segment with a two-byte length.
namespace JpegMarker {
constexpr uchar Stuffed = 0x00;                // 0xff 0x00 is a 0xff byte of entropy-coded data
constexpr uchar Temporary = 0x01;              // TEM: no segment
constexpr uchar FirstFrame = 0xc0;             // SOF0
constexpr uchar HuffmanTables = 0xc4;          // DHT
constexpr uchar Extension = 0xc8;              // JPG
constexpr uchar ArithmeticConditioning = 0xcc; // DAC
constexpr uchar LastFrame = 0xcf;              // SOF15
constexpr uchar Restart0 = 0xd0;               // RST0: no segment, inside a scan
constexpr uchar Restart7 = 0xd7;               // RST7, the last of the eight restarts
constexpr uchar StartOfImage = 0xd8;           // SOI: no segment
constexpr uchar EndOfImage = 0xd9;             // EOI
constexpr uchar StartOfScan = 0xda;            // SOS: its header, then entropy-coded data
constexpr uchar Fill = 0xff;                   // any number of 0xff may precede a marker
} // namespace JpegMarker

// Each scan of a progressive JPEG runs over the whole picture and libjpeg takes any number of
// them: a few kilobytes of repeated scans keep it busy for minutes. Encoders write about ten.
constexpr int MaxJpegScans = 100;

bool IsJpegRestart(uchar marker)
{
    return marker >= JpegMarker::Restart0 && marker <= JpegMarker::Restart7;
}

// The end of a scan's entropy-coded data: the next marker other than a restart.
qsizetype JpegScanEnd(QByteArrayView data, qsizetype at)
{
    for (;;) {
        at = data.indexOf('\xff', at);
        if (at < 0 || at + 1 >= data.size())
            return -1;
        const uchar next = ByteAt(data, at + 1);
        if (next != JpegMarker::Stuffed && next != JpegMarker::Fill && !IsJpegRestart(next))
            return at;
        at += next == JpegMarker::Fill ? 1 : 2;
    }
}

// A frame header, SOF0 to SOF15 but for the three other markers in that range.
bool IsJpegFrame(uchar marker)
{
    return marker >= JpegMarker::FirstFrame && marker <= JpegMarker::LastFrame &&
           marker != JpegMarker::HuffmanTables && marker != JpegMarker::Extension &&
           marker != JpegMarker::ArithmeticConditioning;
}

// SOF2, SOF6, SOF10 and SOF14.
bool IsProgressiveJpegFrame(uchar marker)
{
    return IsJpegFrame(marker) && (marker & 0x03) == 0x02;
}

// Which coefficients of each component of the frame the scans so far code to full precision.
// libjpeg shows a progressive file that ends between two scans as a coarser picture, without
// a complaint; only once every coefficient is coded is it the whole picture.
class TJpegCoverage
{
public:
    void Frame(uchar marker, QByteArrayView body)
    {
        FProgressive = IsProgressiveJpegFrame(marker);
        FComponents.clear();
        // Precision, height and width, the count, then three bytes for each component.
        const qsizetype count = body.size() > 5 ? ByteAt(body, 5) : 0;
        for (qsizetype i = 0; i < count && 6 + 3 * i < body.size(); ++i)
            FComponents.push_back({ByteAt(body, 6 + 3 * i), {}});
    }

    void Scan(QByteArrayView body)
    {
        // The count, two bytes for each component, then the first and last coefficient and the
        // approximation bits. A sequential scan codes all coefficients of its components; a
        // progressive one codes its range to full precision when its low bit position is 0.
        const qsizetype count = body.isEmpty() ? 0 : ByteAt(body, 0);
        const qsizetype tail = 1 + 2 * count;
        if (body.size() < tail + 3)
            return;
        std::bitset<64> coded;
        if (!FProgressive)
            coded.set();
        else if ((ByteAt(body, tail + 2) & 0x0f) == 0)
            for (int k = ByteAt(body, tail); k <= std::min<int>(ByteAt(body, tail + 1), 63); ++k)
                coded.set(std::size_t(k));
        for (qsizetype i = 0; i < count; ++i)
            for (TComponent& component : FComponents)
                if (component.Id == ByteAt(body, 1 + 2 * i))
                    component.Coded |= coded;
    }

    bool Complete() const
    {
        return !FComponents.empty() &&
               std::all_of(FComponents.begin(), FComponents.end(),
                           [](const TComponent& component) { return component.Coded.all(); });
    }

private:
    struct TComponent
    {
        uchar Id;
        std::bitset<64> Coded;
    };
    bool FProgressive = false;
    std::vector<TComponent> FComponents;
};

// libjpeg reading a file to its last scan line: it fills data that runs out with zero bits, so
// a file cut inside a scan decodes with its missing part in grey. It warns when that happens.
class TJpegCheck
{
public:
    TJpegCheck()
    {
        FInfo.err = jpeg_std_error(&FErrors);
        FErrors.error_exit = Fatal;
        FErrors.emit_message = Message;
    }
    ~TJpegCheck() { jpeg_destroy_decompress(&FInfo); }
    TJpegCheck(const TJpegCheck&) = delete;
    TJpegCheck& operator=(const TJpegCheck&) = delete;

    // Whether every scan decodes without a warning other than for the missing end of the file.
    // The state that a fatal error's jump leaves behind is the members', which stay defined.
    bool ScansComplete(QByteArrayView data)
    {
        if (setjmp(FErrors.Exit))
            return false;
        jpeg_create_decompress(&FInfo);
        jpeg_mem_src(&FInfo, reinterpret_cast<const unsigned char*>(data.data()),
                     static_cast<unsigned long>(data.size()));
        jpeg_read_header(&FInfo, TRUE);
        // The arithmetic decoder runs out of data without a word.
        if (FInfo.arith_code)
            return false;
        // What counts is the data read, not the pixels made of it: at an eighth of the size,
        // every coefficient is still read.
        FInfo.scale_num = 1;
        FInfo.scale_denom = 8;
        jpeg_start_decompress(&FInfo);
        JSAMPARRAY row =
            (*FInfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&FInfo), JPOOL_IMAGE,
                                       FInfo.output_width * FInfo.output_components, 1);
        while (FInfo.output_scanline < FInfo.output_height)
            jpeg_read_scanlines(&FInfo, row, 1);
        return !FErrors.Complained;
    }

private:
    struct TErrors : jpeg_error_mgr
    {
        std::jmp_buf Exit;
        bool Complained = false;
    };

    static void Fatal(j_common_ptr info)
    {
        std::longjmp(static_cast<TErrors*>(info->err)->Exit, 1);
    }
    static void Message(j_common_ptr info, int level)
    {
        if (level < 0 && info->err->msg_code != JWRN_JPEG_EOF)
            static_cast<TErrors*>(info->err)->Complained = true;
    }

    TErrors FErrors;
    jpeg_decompress_struct FInfo{};
};

// Where a JPEG's markers end, and what its scans cover by then.
struct TJpegMarkers
{
    enum class TEnd { Broken, EndOfImage, Missing };
    TEnd End = TEnd::Broken;
    TJpegCoverage Coverage;
};

// Every segment lies inside the bytes and the scan count is bounded as above. The markers run
// to EOI, or the bytes end in a scan's data or between two segments after a scan.
TJpegMarkers JpegMarkers(QByteArrayView data)
{
    using enum TJpegMarkers::TEnd;
    TJpegMarkers markers;
    const auto ending = [&](TJpegMarkers::TEnd end) {
        markers.End = end;
        return markers;
    };
    int scans = 0;
    for (qsizetype at = 2;;) {
        at = data.indexOf('\xff', at);
        while (at >= 0 && at < data.size() && ByteAt(data, at) == JpegMarker::Fill)
            ++at;
        // Without a scan there is no picture.
        if (at < 0 || at >= data.size())
            return ending(scans > 0 ? Missing : Broken);
        const uchar marker = ByteAt(data, at++);
        if (marker == JpegMarker::EndOfImage)
            return ending(EndOfImage);
        if (marker == JpegMarker::Temporary || IsJpegRestart(marker) ||
            marker == JpegMarker::StartOfImage)
            continue;
        if (data.size() - at < 2)
            return ending(Broken);
        const int length = Be16(data, at);
        if (length < 2 || data.size() - at < length)
            return ending(Broken);
        const QByteArrayView body = data.sliced(at + 2, length - 2);
        at += length;
        if (IsJpegFrame(marker))
            markers.Coverage.Frame(marker, body);
        if (marker == JpegMarker::StartOfScan) {
            if (++scans > MaxJpegScans)
                return ending(Broken);
            markers.Coverage.Scan(body);
            at = JpegScanEnd(data, at);
            if (at < 0)
                return ending(Missing);
        }
    }
}

// A JPEG whose markers stop before EOI, as some cameras and streams write it, is whole when its
// scans code every coefficient and libjpeg reads them without running out of data.
bool JpegWhole(QByteArrayView data)
{
    using enum TJpegMarkers::TEnd;
    const TJpegMarkers markers = JpegMarkers(data);
    return markers.End == EndOfImage || (markers.End == Missing && markers.Coverage.Complete() &&
                                         TJpegCheck().ScansComplete(data));
}

// --- BMP -----------------------------------------------------------------------------------

// Run-length data is complete when it reaches its end-of-bitmap code.
bool BmpRleComplete(QByteArrayView data, qsizetype at, bool fourBit)
{
    while (data.size() - at >= 2) {
        const uchar count = ByteAt(data, at);
        const uchar code = ByteAt(data, at + 1);
        at += 2;
        if (count != 0 || code == 0)
            continue;
        if (code == 1)
            return true;
        const qsizetype literal = fourBit ? (code + 1) / 2 : code;
        at += code == 2 ? 2 : (literal + 1) & ~qsizetype(1);
    }
    return false;
}

// Qt shows a cut-off BMP with its missing rows blank, so the pixel data must all be there.
bool BmpComplete(QByteArrayView data)
{
    if (data.size() < 26)
        return false;
    const quint32 offset = Le32(data, 10);
    const bool core = Le32(data, 14) == 12;
    if (!core && data.size() < 34)
        return false;
    const qint64 width = core ? Le16(data, 18) : qint32(Le32(data, 18));
    const qint64 height = core ? Le16(data, 20) : qint32(Le32(data, 22));
    const int bitCount = Le16(data, core ? 24 : 28);
    const quint32 compression = core ? 0 : Le32(data, 30);
    if (offset >= quint64(data.size()))
        return false;
    if (compression == 1 || compression == 2)
        return BmpRleComplete(data, offset, compression == 2);
    if (compression != 0 && compression != 3 && compression != 6)
        return true;
    const qint64 stride = (std::abs(width) * bitCount + 31) / 32 * 4;
    return stride == 0 || std::abs(height) <= (data.size() - offset) / stride;
}

// --- GIF -----------------------------------------------------------------------------------

// Sub-blocks run to an empty one; returns where it ends, or -1 past the data.
qsizetype GifSubBlocksEnd(QByteArrayView data, qsizetype at)
{
    while (at < data.size()) {
        const int length = ByteAt(data, at);
        at += 1 + length;
        if (length == 0)
            return at;
    }
    return -1;
}

qsizetype GifColourTableSize(uchar flags)
{
    return flags & 0x80 ? 3 * (qsizetype(2) << (flags & 7)) : 0;
}

// Qt shows the pixels of a cut-off GIF that arrived, so the first picture's data must end.
bool GifComplete(QByteArrayView data)
{
    if (data.size() < 13)
        return false;
    qsizetype at = 13 + GifColourTableSize(ByteAt(data, 10));
    while (at >= 0 && at < data.size()) {
        const uchar block = ByteAt(data, at);
        if (block == ',') {
            if (data.size() - at < 11)
                return false;
            return GifSubBlocksEnd(data, at + 11 + GifColourTableSize(ByteAt(data, at + 9))) >= 0;
        }
        if (block != '!')
            return false;
        at = GifSubBlocksEnd(data, at + 2);
    }
    return false;
}

// --- XBM -----------------------------------------------------------------------------------

// Qt fills a cut-off XBM with white, so there must be a byte for every eight pixels of a row,
// each written as 0x and two digits.
bool XbmComplete(QByteArrayView data, QSize size)
{
    const qsizetype needed = qsizetype(size.height()) * ((size.width() + 7) / 8);
    qsizetype found = 0;
    for (qsizetype at = data.indexOf("0x"); at >= 0 && at + 3 < data.size() && found < needed;
         at = data.indexOf("0x", at + 2))
        ++found;
    return found >= needed;
}

} // namespace

// Checks that run before the decoder reads a header, against traps of that decoder.
bool HeaderSound(const QByteArray& format, QByteArrayView data)
{
    if (format == "png")
        return PngLayout(data).has_value();
    if (format == "jpeg" || format == "jpg")
        return JpegMarkers(data).End != TJpegMarkers::TEnd::Broken;
    if (format == "bmp")
        return BmpComplete(data);
    if (format == "ico" || format == "cur")
        return IcoSound(data);
    if (format == "gif")
        return GifComplete(data);
    return true;
}

// Checks that run once the picture's size is known to fit, before the decoder reads the data.
bool DataSound(const QByteArray& format, QByteArrayView data, QSize size)
{
    if (format == "png")
        return PngSound(data);
    if (format == "jpeg" || format == "jpg")
        return JpegWhole(data);
    if (format == "xbm")
        return XbmComplete(data, size);
    return true;
}

} // namespace PictureFile
