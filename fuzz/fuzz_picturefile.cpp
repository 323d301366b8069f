// libFuzzer target: any bytes through PictureFile::Decode, and a decoded picture drawn the way
// the program draws one. A crash, a hang, an allocation past the limit or a picture that breaks
// Decode's promise is a finding; "Image format not recognized" is the expected answer.

#include "EGraphicsError.h"
#include "PictureFile.h"
#include "TBitmap.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "fuzz_picturefile: %s\n", what);
    std::abort();
}

void checkDecoded(const QImage& image)
{
    if (image.isNull() || image.format() != QImage::Format_RGB32)
        broken("Decode returned a picture that is not RGB32");
    if (qint64(image.width()) * image.height() * 4 > PictureFile::MaxDecodedBytes)
        broken("Decode returned a picture over the memory budget");
}

// Unscaled at an offset and stretched mirrored, into a small target.
void drawOnce(const QImage& image)
{
    TBitmap picture;
    picture.SetImage(image);
    TBitmap target;
    target.SetSize(20, 20);
    target.Canvas().Draw(-3, 5, &picture);
    target.Canvas().StretchDraw({25, -7, -4, 13}, &picture);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy, as TOpenFile::ReadAll hands over: owned and zero-terminated.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QImage image;
    try {
        image = PictureFile::Decode(bytes);
    } catch (const EGraphicsError&) {
        return 0;
    }
    checkDecoded(image);
    drawOnce(image);
    return 0;
}
