#pragma once
// PNG files put together by hand, chunk by chunk, for the tests of pictures
// that lie about themselves.

#include <QByteArray>
#include <QtEndian>
#include <array>
#include <zlib.h>

// Four bytes, most significant first, as PNG writes its numbers.
inline QByteArray Be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// The body's length, the type, the body and the checksum of type and body.
inline QByteArray PngChunk(const QByteArray& type, const QByteArray& body)
{
    const QByteArray checked = type + body;
    const auto crc = quint32(
        crc32(0, reinterpret_cast<const Bytef*>(checked.constData()), uInt(checked.size())));
    return Be32(quint32(body.size())) + checked + Be32(crc);
}

inline const QByteArray PngSignature("\x89PNG\r\n\x1a\n", 8);

// The header chunk, with compression and filter method 0.
inline QByteArray Ihdr(quint32 width, quint32 height, int depth, int colourType, int interlace)
{
    return PngChunk("IHDR", Be32(width) + Be32(height) + char(depth) + char(colourType) + '\0' +
                                '\0' + char(interlace));
}

// An opaque sixteen-bit gray-and-alpha picture of one gray, deflated a row at a time, in one
// IDAT chunk. Qt decodes it at eight bytes a pixel.
inline QByteArray OpaqueGray16Png(int width, int height, quint16 gray)
{
    QByteArray row(1 + 4 * qsizetype(width), '\0');
    for (int x = 0; x < width; ++x) {
        qToBigEndian(gray, row.data() + 1 + 4 * x);
        qToBigEndian(quint16(0xffff), row.data() + 3 + 4 * x);
    }
    z_stream stream{};
    deflateInit(&stream, Z_BEST_SPEED);
    QByteArray compressed;
    std::array<char, 1 << 16> out;
    for (int y = 0; y < height; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(row.data());
        stream.avail_in = uInt(row.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, y == height - 1 ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(out.data(), qsizetype(out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return PngSignature + Ihdr(quint32(width), quint32(height), 16, 4, 0) +
           PngChunk("IDAT", compressed) + PngChunk("IEND", {});
}
