#include "PictureFile.h"

#include "EGraphicsError.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace PictureFile {

namespace {

[[noreturn]] void throwOpenError(const QString& path)
{
    throw EGraphicsError(("Cannot open file " + path).toUtf8().toStdString());
}

[[noreturn]] void throwFormatError()
{
    throw EGraphicsError("Image format not recognized");
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : FFd(fd) {}
    ~FileDescriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

bool isRegularFile(const struct stat& st)
{
    return S_ISREG(st.st_mode);
}

// Reads to end of file; st_size is only a first guess (files in /proc report 0).
// Returns false on a read error; a file past MaxFileBytes is a format error.
bool readToEnd(int fd, qint64 sizeHint, QByteArray& bytes)
{
    bytes.resize(std::clamp<qint64>(sizeHint, 0, MaxFileBytes) + 1);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (used > MaxFileBytes)
                throwFormatError();
            bytes.resize(std::min<qint64>(std::max<qint64>(2 * used, 64 << 10), MaxFileBytes + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + used, size_t(bytes.size() - used));
        if (n == 0)
            break;
        if (n < 0 && errno != EINTR)
            return false;
        used += std::max<ssize_t>(n, 0);
    }
    bytes.truncate(used);
    return true;
}

bool withinBudget(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && height <= MaxDecodedBytes / 4 / width;
}

quint32 be32(QByteArrayView data, qsizetype at)
{
    return qFromBigEndian<quint32>(data.data() + at);
}
quint32 le32(QByteArrayView data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.data() + at);
}
quint16 le16(QByteArrayView data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.data() + at);
}
uchar byteAt(QByteArrayView data, qsizetype at)
{
    return uchar(data[at]);
}

// --- deflate -------------------------------------------------------------------------------
// libpng inflates everything left in the image data after the last row, so a tiny picture
// with megabytes of zeros behind it costs seconds. Counting what the stream would inflate to
// takes time in proportion to its compressed size and no window.

class BitReader
{
public:
    explicit BitReader(const std::vector<QByteArrayView>& parts) : FParts(parts) {}

    // -1 once the data has run out.
    int Bits(int count)
    {
        if (FCount < count) {
            Fill();
            if (FCount < count)
                return -1;
        }
        const int value = int(Peek(count));
        Drop(count);
        return value;
    }
    // The next bits without taking them; past the end of the data they read as zero.
    quint32 Peek(int count)
    {
        if (FCount < count)
            Fill();
        return quint32(FBuffer & ((quint64(1) << count) - 1));
    }
    int Available() const { return FCount; }
    void Drop(int count)
    {
        FBuffer >>= count;
        FCount -= count;
    }
    void AlignToByte() { Drop(FCount % 8); }
    bool SkipBytes(qsizetype count)
    {
        const int buffered = int(std::min<qsizetype>(count, FCount / 8));
        Drop(8 * buffered);
        count -= buffered;
        while (count > 0 && FPart < FParts.size()) {
            const qsizetype step = std::min(count, FParts[FPart].size() - FPos);
            FPos += step;
            count -= step;
            NextPartIfDone();
        }
        return count == 0;
    }

private:
    void Fill()
    {
        while (FCount <= 56) {
            NextPartIfDone();
            if (FPart == FParts.size())
                return;
            FBuffer |= quint64(byteAt(FParts[FPart], FPos++)) << FCount;
            FCount += 8;
        }
    }
    void NextPartIfDone()
    {
        while (FPart < FParts.size() && FPos == FParts[FPart].size()) {
            ++FPart;
            FPos = 0;
        }
    }

    const std::vector<QByteArrayView>& FParts;
    size_t FPart = 0;
    qsizetype FPos = 0;
    quint64 FBuffer = 0;
    int FCount = 0;
};

constexpr int MaxCodeBits = 15;
constexpr int FastBits = 10;

// A canonical Huffman code: the number of codes of each length, the symbols in code order,
// and a table that decodes codes of up to FastBits bits in one look-up.
struct Huffman
{
    struct Entry
    {
        short Symbol = 0;
        short Length = 0; // 0: longer than FastBits, or no such code
    };
    std::array<short, MaxCodeBits + 1> Count{};
    std::array<short, 288> Symbol{};
    std::array<Entry, 1 << FastBits> Fast{};

    // Returns 0 for a complete code, > 0 for an incomplete one, < 0 for an over-full one.
    int Build(const short* lengths, int n)
    {
        Count.fill(0);
        for (int s = 0; s < n; ++s)
            ++Count[lengths[s]];
        Fast.fill({});
        if (Count[0] == n)
            return 0;
        int left = 1;
        for (int len = 1; len <= MaxCodeBits; ++len) {
            left = 2 * left - Count[len];
            if (left < 0)
                return left;
        }
        std::array<short, MaxCodeBits + 1> offset{};
        std::array<int, MaxCodeBits + 1> nextCode{};
        for (int len = 1; len < MaxCodeBits; ++len) {
            offset[len + 1] = short(offset[len] + Count[len]);
            nextCode[len + 1] = (nextCode[len] + Count[len]) << 1;
        }
        for (int s = 0; s < n; ++s) {
            const int len = lengths[s];
            if (len == 0)
                continue;
            Symbol[offset[len]++] = short(s);
            const int code = nextCode[len]++;
            if (len <= FastBits)
                for (int i = reversed(code, len); i < (1 << FastBits); i += 1 << len)
                    Fast[i] = {short(s), short(len)};
        }
        return left;
    }

    // -1 for data that ran out or a code that is not there.
    int Decode(BitReader& in) const
    {
        const Entry e = Fast[in.Peek(FastBits)];
        if (e.Length > 0 && e.Length <= in.Available()) {
            in.Drop(e.Length);
            return e.Symbol;
        }
        int code = 0, first = 0, index = 0;
        for (int len = 1; len <= MaxCodeBits; ++len) {
            const int bit = in.Bits(1);
            if (bit < 0)
                return -1;
            code |= bit;
            const int count = Count[len];
            if (code - count < first)
                return Symbol[index + (code - first)];
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return -1;
    }

private:
    // Codes go into the stream first bit first, so a look-up by the next bits is reversed.
    static int reversed(int code, int len)
    {
        int r = 0;
        for (int i = 0; i < len; ++i, code >>= 1)
            r = (r << 1) | (code & 1);
        return r;
    }
};

class InflatedSize
{
public:
    InflatedSize(const std::vector<QByteArrayView>& parts, qint64 limit) : FIn(parts), FLimit(limit)
    {}

    // The bytes the zlib stream yields before it ends or breaks, or limit + 1 once it
    // would yield more than limit.
    qint64 Count()
    {
        if (!ZlibHeader())
            return 0;
        int last = 0;
        while (last == 0 && FTotal <= FLimit) {
            last = FIn.Bits(1);
            const int type = FIn.Bits(2);
            const bool ok = type == 0   ? Stored()
                            : type == 1 ? Codes(FixedTables().first, FixedTables().second)
                            : type == 2 ? Dynamic()
                                        : false;
            if (!ok || last < 0)
                break;
        }
        return std::min(FTotal, FLimit + 1);
    }

private:
    bool ZlibHeader()
    {
        const int cmf = FIn.Bits(8);
        const int flg = FIn.Bits(8);
        return cmf >= 0 && flg >= 0 && (cmf & 0x0f) == 8 && (cmf >> 4) <= 7 && (flg & 0x20) == 0 &&
               (cmf * 256 + flg) % 31 == 0;
    }

    bool Stored()
    {
        FIn.AlignToByte();
        const int lo = FIn.Bits(16);
        const int inverted = FIn.Bits(16);
        if (lo < 0 || inverted < 0 || lo != (~inverted & 0xffff))
            return false;
        FTotal += lo;
        return FIn.SkipBytes(lo);
    }

    static const std::pair<Huffman, Huffman>& FixedTables()
    {
        static const std::pair<Huffman, Huffman> tables = [] {
            std::array<short, 288> lengths{};
            std::fill(lengths.begin(), lengths.begin() + 144, 8);
            std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
            std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
            std::fill(lengths.begin() + 280, lengths.end(), 8);
            std::pair<Huffman, Huffman> t;
            t.first.Build(lengths.data(), 288);
            std::fill(lengths.begin(), lengths.begin() + 30, 5);
            t.second.Build(lengths.data(), 30);
            return t;
        }();
        return tables;
    }

    bool Dynamic()
    {
        const int nlen = FIn.Bits(5) + 257;
        const int ndist = FIn.Bits(5) + 1;
        const int ncode = FIn.Bits(4) + 4;
        if (nlen < 257 || ndist < 1 || ncode < 4 || nlen > 286 || ndist > 30)
            return false;
        static constexpr std::array<int, 19> order{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                   11, 4,  12, 3, 13, 2, 14, 1, 15};
        std::array<short, 320> lengths{};
        for (int i = 0; i < ncode; ++i) {
            const int len = FIn.Bits(3);
            if (len < 0)
                return false;
            lengths[order[i]] = short(len);
        }
        Huffman lencode;
        if (lencode.Build(lengths.data(), 19) != 0)
            return false;
        if (!CodeLengths(lencode, lengths.data(), nlen + ndist) || lengths[256] == 0)
            return false;
        // A code of a single symbol may be incomplete; anything else must fill its tree.
        Huffman lit, dist;
        const int litLeft = lit.Build(lengths.data(), nlen);
        const int distLeft = dist.Build(lengths.data() + nlen, ndist);
        const auto usable = [](int left, const Huffman& h, int n) {
            return left == 0 || (left > 0 && n - h.Count[0] == 1);
        };
        return usable(litLeft, lit, nlen) && usable(distLeft, dist, ndist) && Codes(lit, dist);
    }

    bool CodeLengths(const Huffman& lencode, short* lengths, int n)
    {
        for (int i = 0; i < n;) {
            const int sym = lencode.Decode(FIn);
            if (sym < 0)
                return false;
            if (sym < 16) {
                lengths[i++] = short(sym);
                continue;
            }
            // 16 repeats the previous length 3-6 times, 17 and 18 write 3-10 and 11-138 zeros.
            const int extra = FIn.Bits(sym == 16 ? 2 : sym == 17 ? 3 : 7);
            const int repeat = (sym == 18 ? 11 : 3) + extra;
            if (extra < 0 || (sym == 16 && i == 0) || i + repeat > n)
                return false;
            std::fill(lengths + i, lengths + i + repeat, sym == 16 ? lengths[i - 1] : short(0));
            i += repeat;
        }
        return true;
    }

    bool Codes(const Huffman& lit, const Huffman& dist)
    {
        static constexpr std::array<short, 29> lengthBase{
            3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
            31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static constexpr std::array<short, 29> lengthExtra{
            0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        static constexpr std::array<short, 30> distExtra{0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                         4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                         9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
        while (FTotal <= FLimit) {
            int sym = lit.Decode(FIn);
            if (sym < 0)
                return false;
            if (sym < 256) {
                ++FTotal;
                continue;
            }
            if (sym == 256)
                return true;
            sym -= 257;
            if (sym >= 29)
                return false;
            const int extra = FIn.Bits(lengthExtra[sym]);
            const int distSym = dist.Decode(FIn);
            if (extra < 0 || distSym < 0 || distSym >= 30 || FIn.Bits(distExtra[distSym]) < 0)
                return false;
            FTotal += lengthBase[sym] + extra;
        }
        return true;
    }

    BitReader FIn;
    qint64 FLimit;
    qint64 FTotal = 0;
};

// --- PNG -----------------------------------------------------------------------------------

constexpr char PngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr qsizetype PngSignatureSize = 8;

bool isPng(QByteArrayView data)
{
    return data.startsWith(QByteArrayView(PngSignature, PngSignatureSize));
}

struct PngHeader
{
    qint64 Width = 0, Height = 0;
    int Depth = 0, ColorType = 0, Interlace = 0;
};

// Bytes of filtered image data libpng expects: a filter byte and the packed pixels per row,
// for each of the seven passes of an interlaced picture.
qint64 pngRawSize(const PngHeader& h)
{
    static constexpr std::array<int, 7> channelsOfType{1, 0, 3, 1, 2, 0, 4};
    const int bitsPerPixel = h.ColorType < 7 ? channelsOfType[h.ColorType] * h.Depth : 0;
    const auto rows = [&](qint64 w, qint64 rowCount) {
        return w > 0 && rowCount > 0 ? rowCount * (1 + (w * bitsPerPixel + 7) / 8) : 0;
    };
    if (h.Interlace == 0)
        return rows(h.Width, h.Height);
    struct Pass
    {
        int X, Y, DX, DY;
    };
    static constexpr std::array<Pass, 7> adam7{{{0, 0, 8, 8},
                                                {4, 0, 8, 8},
                                                {0, 4, 4, 8},
                                                {2, 0, 4, 4},
                                                {0, 2, 2, 4},
                                                {1, 0, 2, 2},
                                                {0, 1, 1, 2}}};
    qint64 total = 0;
    for (const Pass& p : adam7)
        total += rows((h.Width - p.X + p.DX - 1) / p.DX, (h.Height - p.Y + p.DY - 1) / p.DY);
    return total;
}

// libpng allocates whatever a chunk claims (2 GiB for a 52-byte file) before it notices the
// file is shorter, and it inflates surplus image data to the end. So: every chunk lies inside
// the bytes, the file reaches IEND, the picture is within budget and its compressed data does
// not inflate to more than the picture holds.
bool pngSound(QByteArrayView data)
{
    PngHeader header;
    std::vector<QByteArrayView> imageData;
    for (qsizetype at = PngSignatureSize;;) {
        if (data.size() - at < 12)
            return false;
        const quint32 length = be32(data, at);
        const QByteArrayView type = data.sliced(at + 4, 4);
        if (length > 0x7fffffffu || length > quint64(data.size() - at - 12))
            return false;
        const QByteArrayView body = data.sliced(at + 8, length);
        if (at == PngSignatureSize) {
            if (type != "IHDR" || length != 13)
                return false;
            header = {be32(body, 0), be32(body, 4), byteAt(body, 8), byteAt(body, 9),
                      byteAt(body, 12)};
            if (!withinBudget(header.Width, header.Height))
                return false;
        } else if (type == "IDAT") {
            imageData.push_back(body);
        } else if (type == "IEND") {
            break;
        }
        at += 12 + length;
    }
    const qint64 rawSize = pngRawSize(header);
    return InflatedSize(imageData, rawSize).Count() <= rawSize;
}

// An icon directory may hold whole PNG files, which go to the same decoder.
bool icoSound(QByteArrayView data)
{
    if (data.size() < 6)
        return false;
    const int entries = le16(data, 4);
    for (int i = 0; i < entries; ++i) {
        const qsizetype entry = 6 + 16 * qsizetype(i);
        if (data.size() - entry < 16)
            return false;
        const quint32 offset = le32(data, entry + 12);
        if (offset < quint64(data.size()) && isPng(data.sliced(offset)) &&
            !pngSound(data.sliced(offset)))
            return false;
    }
    return true;
}

// --- JPEG ----------------------------------------------------------------------------------

// Each scan of a progressive JPEG runs over the whole picture and libjpeg takes any number of
// them: a few kilobytes of repeated scans keep it busy for minutes. Encoders write about ten.
constexpr int MaxJpegScans = 100;

// The end of a scan's entropy-coded data: the next marker other than a restart.
qsizetype jpegScanEnd(QByteArrayView data, qsizetype at)
{
    for (;;) {
        const void* ff = std::memchr(data.data() + at, 0xff, size_t(data.size() - at));
        if (!ff)
            return -1;
        at = static_cast<const char*>(ff) - data.data();
        if (at + 1 >= data.size())
            return -1;
        const uchar next = byteAt(data, at + 1);
        if (next != 0x00 && next != 0xff && (next < 0xd0 || next > 0xd7))
            return at;
        at += next == 0xff ? 1 : 2;
    }
}

// libjpeg shows a cut-off file with its missing part in grey, so the markers must run to EOI;
// the scan count is bounded as above.
bool jpegSound(QByteArrayView data)
{
    int scans = 0;
    for (qsizetype at = 2;;) {
        const void* ff = std::memchr(data.data() + at, 0xff, size_t(data.size() - at));
        if (!ff)
            return false;
        at = static_cast<const char*>(ff) - data.data();
        while (at < data.size() && byteAt(data, at) == 0xff)
            ++at;
        if (at >= data.size())
            return false;
        const uchar marker = byteAt(data, at++);
        if (marker == 0xd9)
            return true;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8))
            continue;
        if (data.size() - at < 2)
            return false;
        const int length = qFromBigEndian<quint16>(data.data() + at);
        if (length < 2 || data.size() - at < length)
            return false;
        at += length;
        if (marker == 0xda) {
            if (++scans > MaxJpegScans)
                return false;
            at = jpegScanEnd(data, at);
            if (at < 0)
                return false;
        }
    }
}

// --- BMP -----------------------------------------------------------------------------------

// Run-length data is complete when it reaches its end-of-bitmap code.
bool bmpRleComplete(QByteArrayView data, qsizetype at, bool fourBit)
{
    while (data.size() - at >= 2) {
        const uchar count = byteAt(data, at);
        const uchar code = byteAt(data, at + 1);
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
bool bmpComplete(QByteArrayView data)
{
    if (data.size() < 26)
        return false;
    const quint32 offset = le32(data, 10);
    const bool core = le32(data, 14) == 12;
    if (!core && data.size() < 34)
        return false;
    const qint64 width = core ? le16(data, 18) : qint32(le32(data, 18));
    const qint64 height = core ? le16(data, 20) : qint32(le32(data, 22));
    const int bitCount = le16(data, core ? 24 : 28);
    const quint32 compression = core ? 0 : le32(data, 30);
    if (offset >= quint64(data.size()))
        return false;
    if (compression == 1 || compression == 2)
        return bmpRleComplete(data, offset, compression == 2);
    if (compression != 0 && compression != 3 && compression != 6)
        return true;
    const qint64 stride = (std::abs(width) * bitCount + 31) / 32 * 4;
    return stride == 0 || std::abs(height) <= (data.size() - offset) / stride;
}

// --- GIF -----------------------------------------------------------------------------------

// Sub-blocks run to an empty one; returns where it ends, or -1 past the data.
qsizetype gifSubBlocksEnd(QByteArrayView data, qsizetype at)
{
    while (at < data.size()) {
        const int length = byteAt(data, at);
        at += 1 + length;
        if (length == 0)
            return at;
    }
    return -1;
}

qsizetype gifColourTableSize(uchar flags)
{
    return flags & 0x80 ? 3 * (qsizetype(2) << (flags & 7)) : 0;
}

// Qt shows the pixels of a cut-off GIF that arrived, so the first picture's data must end.
bool gifComplete(QByteArrayView data)
{
    if (data.size() < 13)
        return false;
    qsizetype at = 13 + gifColourTableSize(byteAt(data, 10));
    while (at >= 0 && at < data.size()) {
        const uchar block = byteAt(data, at);
        if (block == ',') {
            if (data.size() - at < 11)
                return false;
            return gifSubBlocksEnd(data, at + 11 + gifColourTableSize(byteAt(data, at + 9))) >= 0;
        }
        if (block != '!')
            return false;
        at = gifSubBlocksEnd(data, at + 2);
    }
    return false;
}

// --- XBM -----------------------------------------------------------------------------------

// Qt fills a cut-off XBM with white, so there must be a byte for every eight pixels of a row,
// each written as 0x and two digits.
bool xbmComplete(QByteArrayView data, QSize size)
{
    const qsizetype needed = qsizetype(size.height()) * ((size.width() + 7) / 8);
    qsizetype found = 0;
    for (qsizetype at = data.indexOf("0x"); at >= 0 && at + 3 < data.size() && found < needed;
         at = data.indexOf("0x", at + 2))
        ++found;
    return found >= needed;
}

// Checks that run before the decoder reads a header, against traps of that decoder.
bool structureSound(const QByteArray& format, QByteArrayView data)
{
    if (format == "png")
        return pngSound(data);
    if (format == "jpeg" || format == "jpg")
        return jpegSound(data);
    if (format == "bmp")
        return bmpComplete(data);
    if (format == "ico" || format == "cur")
        return icoSound(data);
    if (format == "gif")
        return gifComplete(data);
    return true;
}

} // namespace

QByteArray ReadBytes(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Opening a device can act by itself (a tape rewinds, a watchdog arms), so only regular
    // files are opened; fstat on the descriptor is the check that counts.
    struct stat st;
    if (::stat(name.constData(), &st) != 0 || !isRegularFile(st))
        throwOpenError(path);
    const FileDescriptor file(
        ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0 || ::fstat(file.Get(), &st) != 0 || !isRegularFile(st))
        throwOpenError(path);
    QByteArray bytes;
    if (!readToEnd(file.Get(), st.st_size, bytes))
        throwOpenError(path);
    return bytes;
}

QImage Decode(const QByteArray& bytes)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    // Sixteen-bit PNGs decode to eight bytes a pixel before they become RGB32.
    QImageReader::setAllocationLimit(int(2 * MaxDecodedBytes >> 20));

    const QByteArray format = reader.format();
    if (format.isEmpty() || !structureSound(format, bytes))
        throwFormatError();
    const QSize size = reader.size();
    if (size.isValid() && !withinBudget(size.width(), size.height()))
        throwFormatError();
    if (format == "xbm" && !xbmComplete(bytes, size))
        throwFormatError();
    const QImage image = reader.read();
    // The header may have understated the picture; a small native format grows in RGB32.
    if (image.isNull() || !withinBudget(image.width(), image.height()))
        throwFormatError();
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace PictureFile
