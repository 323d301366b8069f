#pragma once
// Reading picture files safely: never blocking, bounded in memory, the format
// taken from the contents alone.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace PictureFile {

// Largest file read, and largest decoded picture accepted (width * height * 4).
inline constexpr qint64 MaxFileBytes = qint64(256) << 20;
inline constexpr qint64 MaxDecodedBytes = qint64(256) << 20;

// Bounds what Qt's decoders allocate for one picture to what the largest picture accepted
// needs. The bound is process-wide: the program sets it once at start-up, before any Decode.
void LimitDecoderMemory();

// A regular file open for reading. Opening and reading fail apart, so that a
// caller can tell a file that is not there from one whose contents are bad.
class TOpenFile
{
public:
    // Throws TGraphicsError("Cannot open file <path>") when the path cannot be
    // opened for reading or is not a regular file (a FIFO, a device, a socket or
    // a directory). Never blocks.
    explicit TOpenFile(const QString& path);
    ~TOpenFile();
    TOpenFile(const TOpenFile&) = delete;
    TOpenFile& operator=(const TOpenFile&) = delete;

    // All bytes of the file. Throws TGraphicsError("Image format not recognized")
    // when reading fails or the file holds more than MaxFileBytes.
    QByteArray ReadAll() const;

private:
    int FFd;
    qint64 FSizeHint; // st_size; files in /proc report 0
};

// The image as an opaque RGB32 picture: where it has transparency, laid over
// white as a viewer shows it, by Qt's source-over with its own rounding.
QImage Opaque(const QImage& image);

// The picture in the bytes, opaque (as Opaque makes it), its format recognised
// from the contents.
// Throws TGraphicsError("Image format not recognized") when no format is
// recognised or the data is broken, and a TGraphicsError that names the
// picture's size and the largest one taken when it would exceed MaxDecodedBytes.
QImage Decode(const QByteArray& bytes);

} // namespace PictureFile
