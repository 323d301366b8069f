#pragma once
// PNG files put together by hand, chunk by chunk, for the tests of pictures
// that lie about themselves.

#include <QByteArray>
#include <QtEndian>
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
