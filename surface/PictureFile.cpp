#include "PictureFile.h"

#include "PictureChecks.h"
#include "TGraphicsError.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PictureFile {

namespace {

[[noreturn]] void ThrowOpenError(const QString& path)
{
    throw TGraphicsError(("Cannot open file " + path).toUtf8().toStdString());
}

[[noreturn]] void ThrowFormatError()
{
    throw TGraphicsError("Image format not recognized");
}

// Reads to end of file; sizeHint is only a first guess. A read error or a file past
// MaxFileBytes is a format error: the file was there, its contents are not a picture.
QByteArray ReadToEnd(int fd, qint64 sizeHint)
{
    QByteArray bytes;
    bytes.resize(std::clamp<qint64>(sizeHint, 0, MaxFileBytes) + 1);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (used > MaxFileBytes)
                ThrowFormatError();
            bytes.resize(std::min<qint64>(std::max<qint64>(2 * used, 64 << 10), MaxFileBytes + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + used, size_t(bytes.size() - used));
        if (n == 0)
            break;
        if (n < 0 && errno != EINTR)
            ThrowFormatError();
        used += std::max<ssize_t>(n, 0);
    }
    bytes.truncate(used);
    return bytes;
}

// Tenths of a megapixel as a user reads them.
QString Megapixels(qint64 tenths)
{
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

// A picture that is there, but too large to hold.
[[noreturn]] void ThrowTooLarge(QSize size)
{
    constexpr qint64 tenth = 100'000;
    constexpr int maxSide = 8192;
    static_assert(qint64(maxSide) * maxSide * 4 == MaxDecodedBytes);
    const qint64 pixels = qint64(size.width()) * size.height();
    // Rounded apart, so that a picture just over the bound does not read as the bound.
    const QString message =
        QStringLiteral("The picture is too large: %1 x %2 pixels (%3 megapixels); at most %4 "
                       "megapixels can be loaded, such as %5 x %5")
            .arg(size.width())
            .arg(size.height())
            .arg(Megapixels((pixels + tenth - 1) / tenth))
            .arg(Megapixels(MaxDecodedBytes / 4 / tenth))
            .arg(maxSide);
    throw TGraphicsError(message.toUtf8().toStdString());
}

// A picture of no pixels is broken; one of too many is refused with its size.
void CheckSize(QSize size)
{
    if (size.width() <= 0 || size.height() <= 0)
        ThrowFormatError();
    if (!WithinBudget(size.width(), size.height()))
        ThrowTooLarge(size);
}

} // namespace

TOpenFile::TOpenFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Opening a device can act by itself (a tape rewinds, a watchdog arms), so only regular
    // files are opened; fstat on the descriptor is the check that counts.
    struct stat st;
    // A name with a NUL in it would open only the part before the NUL.
    if (name.contains('\0') || ::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        ThrowOpenError(path);
    FFd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (FFd < 0)
        ThrowOpenError(path);
    if (::fstat(FFd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(FFd);
        ThrowOpenError(path);
    }
    FSizeHint = st.st_size;
}

TOpenFile::~TOpenFile()
{
    ::close(FFd);
}

QByteArray TOpenFile::ReadAll() const
{
    return ReadToEnd(FFd, FSizeHint);
}

void LimitDecoderMemory()
{
    // Sixteen-bit PNGs decode to eight bytes a pixel before they become RGB32.
    QImageReader::setAllocationLimit(int(2 * MaxDecodedBytes >> 20));
}

QImage Opaque(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.setDevicePixelRatio(image.devicePixelRatio());
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, image);
    return opaque;
}

QImage Decode(const QByteArray& bytes)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);

    const QByteArray format = reader.format();
    if (format.isEmpty() || !HeaderSound(format, bytes))
        ThrowFormatError();
    const QSize size = reader.size();
    if (size.isValid())
        CheckSize(size);
    if (!DataSound(format, bytes, size))
        ThrowFormatError();
    const QImage image = reader.read();
    if (image.isNull())
        ThrowFormatError();
    // The header may have understated the picture; a small native format grows in RGB32.
    CheckSize(image.size());
    return Opaque(image);
}

} // namespace PictureFile
