// libFuzzer target: any bytes through PictureFile::Decode, and a decoded picture drawn the way
// the program draws one. A crash, a hang, an allocation past the limit or a picture that breaks
// Decode's promise is a finding; "Image format not recognized" is the expected answer.

#include "PictureFile.h"
#include "PictureInput.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    PictureFile::LimitDecoderMemory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy, as TOpenFile::ReadAll hands over: owned and zero-terminated.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString broken = ReplayPictureInput(bytes);
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "fuzz_picturefile: %s\n", qPrintable(broken));
        std::abort();
    }
    return 0;
}
