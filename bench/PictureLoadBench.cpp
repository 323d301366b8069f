// Loading a picture of 64 megapixels, the most that is taken, with its structure checks and its
// conversion to an opaque picture, against QImageReader alone reading the same bytes.

#include "PictureFile.h"
#include "TBenchSurface.h"
#include "TPairClock.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

namespace {

QByteArray Encoded(const QImage& image, const char* format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return buffer.data();
}

QImage QtRead(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).read();
}

// bytes: the file as the format's writer makes it, less its last `chopped` bytes.
void Load(benchmark::State& state, const char* format, qsizetype chopped, double target)
{
    PictureFile::LimitDecoderMemory();
    const QByteArray bytes = Encoded(GradientImage({8192, 8192}), format).chopped(chopped);
    if (PictureFile::Decode(bytes) != QtRead(bytes).convertToFormat(QImage::Format_RGB32)) {
        state.SkipWithError("Decode and QImageReader read different pictures");
        return;
    }
    TPairClock clock;
    for (auto _ : state) {
        state.SetIterationTime(
            clock.Time([&] { benchmark::DoNotOptimize(PictureFile::Decode(bytes)); },
                       [&] { benchmark::DoNotOptimize(QtRead(bytes)); }));
    }
    clock.Report(state, target);
}

} // namespace

// The PNG's image data is inflated once more to measure it.
BENCHMARK_CAPTURE(Load, png, "png", 0, 1.2)->Apply(SurfaceTiming);
BENCHMARK_CAPTURE(Load, jpeg, "jpeg", 0, 1.1)->Apply(SurfaceTiming);
// Without its end-of-image marker: libjpeg reads the scans once more, at an eighth of the size.
BENCHMARK_CAPTURE(Load, jpeg_without_eoi, "jpeg", 2, 1.45)->Apply(SurfaceTiming);
