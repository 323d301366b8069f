// Loading a picture of 64 megapixels, the most that is taken, with its structure checks and its
// conversion to an opaque picture, against QImageReader alone reading the same bytes.

#include "PictureFile.h"
#include "TPairClock.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>

namespace {

// Smooth ramps with three bits of noise in each channel: as a PNG it shrinks by half, about as
// a photograph does.
const QImage& Photograph()
{
    static const QImage photograph = [] {
        QImage image(8192, 8192, QImage::Format_RGB32);
        QRandomGenerator noise(7);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const quint32 n = noise.generate();
                row[x] = qRgb((x >> 5) + (n & 7), (y >> 5) + (n >> 3 & 7),
                              ((x + y) >> 6) + (n >> 6 & 7));
            }
        }
        return image;
    }();
    return photograph;
}

// Qt's writer at the quality that keeps the PNG's making to seconds.
QByteArray Encoded(const char* format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(80);
    writer.write(Photograph());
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
    const QByteArray bytes = Encoded(format).chopped(chopped);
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

// The PNG's image data is inflated once more, to bound it.
BENCHMARK_CAPTURE(Load, png, "png", 0, 2.0)->Apply(SurfaceTiming);
BENCHMARK_CAPTURE(Load, jpeg, "jpeg", 0, 1.1)->Apply(SurfaceTiming);
// Without its end-of-image marker: libjpeg reads the scans once more, at an eighth of the size.
BENCHMARK_CAPTURE(Load, jpeg_without_eoi, "jpeg", 2, 1.45)->Apply(SurfaceTiming);
