// Reading picture files: what may be opened, how much is read, which bytes decode.

#include "PictureFile.h"
#include "PngChunks.h"
#include "TBitmap.h"
#include "TCanvas.h"
#include "TGraphicsError.h"
#include "TestImages.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Refusals by content and by file size share this one text, so a test that expects it proves that
// the input was refused, not which check refused it.
const QString FormatError = QStringLiteral("Image format not recognized");

// Only TGraphicsError is turned into text; an exception of another type passes through and ends
// the test. The "(no error)" returned at the end keeps success apart from an error whose text is
// empty.
QString ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const TGraphicsError& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("(no error)");
}

// The opened file is a temporary that lives until the bytes are returned, so errors of opening and
// errors of reading both leave through this one call and ErrorOf sees either.
QByteArray ReadFile(const QString& path)
{
    return PictureFile::TOpenFile(path).ReadAll();
}

// The decoded picture is dropped; what counts is the message, or "(no error)" when the bytes did
// decode.
QString DecodeError(const QByteArray& bytes)
{
    return ErrorOf([&] { PictureFile::Decode(bytes); });
}

// What Qt's image readers log while an action runs; other messages pass on.
QStringList ImageReaderMessages(const std::function<void()>& action)
{
    // A Qt message handler is a plain function pointer, so the lambda below cannot capture and has
    // to reach its list and the former handler through statics. One call at a time may therefore
    // run, and not one inside another.
    static QStringList* sink;
    static QtMessageHandler previous;
    QStringList messages;
    // The list is a local of this call: the pointer is good until the former handler is put back,
    // which has to come before the return. Callers pass actions that catch the graphics errors
    // themselves, so that control comes back here.
    sink = &messages;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            // Matching the start of the category takes in the categories below it as well, such as
            // one for a single format.
            if (QByteArrayView(context.category).startsWith("qt.gui.imageio"))
                sink->append(text);
            else
                previous(type, context, text);
        });
    action();
    qInstallMessageHandler(previous);
    return messages;
}

QString OpenError(const QString& path)
{
    return QStringLiteral("Cannot open file ") + path;
}

// --- pictures ------------------------------------------------------------------------------

QImage Quadrants(QRgb topLeft, QRgb topRight, QRgb bottomLeft, QRgb bottomRight, int size = 16)
{
    // Each quadrant is size / 2 pixels wide, 8 for the default 16 and 2 for the tiny picture.
    // Rle8Bmp counts on this layout: a row is exactly two runs of half the width.
    QImage image(size, size, QImage::Format_RGB32);
    const int half = size / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y,
                           y < half ? (x < half ? topLeft : topRight)
                                    : (x < half ? bottomLeft : bottomRight));
    return image;
}

QImage ColourPicture()
{
    // These four colours are repeated as the palette in Samples and in the run-length row of
    // rejectsBrokenAndHostileData. Gif and Rle8Bmp look pixels up there, so a colour changed here
    // has to change in those lists too.
    return Quadrants(qRgb(200, 30, 60), qRgb(20, 180, 90), qRgb(40, 70, 220), qRgb(250, 240, 10));
}
// The bottom-right corner is black: Qt fills a cut-off mono picture with white.
QImage MonoPicture()
{
    // Pure black and white pass through a one-bit format unchanged, so the picture itself can
    // serve as the expected result.
    return Quadrants(qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(0, 0, 0));
}
QImage GrayPicture()
{
    // Equal channels in each pixel mean that storing one gray value a pixel loses nothing.
    return Quadrants(qRgb(32, 32, 32), qRgb(96, 96, 96), qRgb(160, 160, 160), qRgb(224, 224, 224));
}

QImage TinyPicture()
{
    // At 4x4 its filtered RGB rows take 4 * (1 + 4 * 3) = 52 bytes, the length from which the
    // tests of short and surplus image data count.
    return Quadrants(qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9), qRgb(10, 11, 12), 4);
}

QImage Gradient(int w, int h)
{
    // Neighbouring pixels differ in both directions, so a shifted or missing row shows in a
    // comparison. Red and green stay below 255 because x < w and y < h: for w = 200 the last red
    // is 199 * 255 / 200 = 253.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x * y) % 256));
    return image;
}

// Colours over alpha values from clear to opaque.
QImage HalfTransparent()
{
    // The format is not premultiplied, so the colours stay exactly as written here, even the red
    // under alpha 0, which must come out as plain white.
    QImage image(4, 2, QImage::Format_ARGB32);
    const QRgb pixels[] = {qRgba(255, 0, 0, 0),      qRgba(0, 0, 255, 255),   qRgba(0, 0, 0, 128),
                           qRgba(200, 100, 50, 128), qRgba(255, 255, 255, 1), qRgba(10, 20, 30, 64),
                           qRgba(90, 180, 250, 200), qRgba(255, 128, 0, 254)};
    // The index runs along the rows of four: i = 5 lands at x = 1, y = 1.
    for (int i = 0; i < 8; ++i)
        image.setPixel(i % 4, i / 4, pixels[i]);
    return image;
}

// A channel over white as Qt's source-over lays it: premultiplied by the alpha with Qt's rounding
// of c * a / 255, (t + (t >> 8) + 0x80) >> 8 for t = c * a, plus white's share, 255 - a.
int OverWhite(int c, int a)
{
    // For c = 229 and a = 152, t is 34808 and t >> 8 is 135; 34808 + 135 + 128 = 35071, which
    // shifted by 8 gives 136. White adds 255 - 152 = 103, so the channel becomes 239. With a = 0
    // the result is 255 for any colour.
    const int t = c * a;
    return ((t + (t >> 8) + 0x80) >> 8) + 255 - a;
}

QImage OverWhite(const QImage& image)
{
    // pixel() gives the colour without premultiplication and looks up palette entries, so the same
    // loop serves ARGB32 and indexed pictures. The result has no alpha left and can be compared
    // directly with what Decode returns.
    QImage opaque(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int a = qAlpha(p);
            opaque.setPixel(
                x, y, qRgb(OverWhite(qRed(p), a), OverWhite(qGreen(p), a), OverWhite(qBlue(p), a)));
        }
    return opaque;
}

// The progressive flag matters for JPEG only. Quality 100 is set for each format, but a JPEG still
// changes pixels, which is why its expected image comes from JpegPixels and not from the source.
QByteArray Encoded(const QImage& image, const QByteArray& format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(100);
    writer.setProgressiveScanWrite(progressive);
    // Without these bytes a test would check nothing, so a failed write ends the whole program
    // instead of handing on an empty array.
    if (!writer.write(image))
        qFatal("cannot write %s: %s", format.constData(), qPrintable(writer.errorString()));
    return bytes;
}

// A valid 9000x8000 PNG of Qt's writer, one bit a pixel.
QByteArray LargePng()
{
    // 9000 * 8000 is 72,000,000 pixels, above the 8192 * 8192 = 67,108,864 that may be loaded,
    // while one bit a pixel keeps the image here at about 9 MB.
    QImage image(9000, 8000, QImage::Format_Mono);
    image.fill(0);
    return Encoded(image, "png");
}

// --- hand-made PNG -------------------------------------------------------------------------

QByteArray ZlibStream(const QByteArray& raw, int level)
{
    // qCompress puts four bytes with the uncompressed length before the zlib stream. PNG image
    // data has no such prefix, so it is cut off. Level 0 stores the bytes without compressing
    // them.
    return qCompress(raw, level).mid(4);
}

// Image data split over IDAT chunks of at most chunkSize bytes.
QByteArray Png(const QByteArray& header, const QByteArray& stream, qsizetype chunkSize = 1 << 20)
{
    // The header is a complete IHDR chunk. Signature and IHDR take 8 + 25 = 33 bytes, the offset
    // at which other tests cut such a file to put something in between.
    QByteArray file = PngSignature + header;
    // With chunks of 1000 bytes the 200x120 RGB sample, 120 * 601 = 72120 raw bytes, spreads over
    // at least 73 IDAT chunks, so a reader has to join them to inflate the stream. An empty stream
    // gives no IDAT at all.
    for (qsizetype at = 0; at < stream.size(); at += chunkSize)
        file += PngChunk("IDAT", stream.mid(at, chunkSize));
    return file + PngChunk("IEND", {});
}

// Filtered (filter 0) rows of 8-bit RGB.
QByteArray RgbRows(const QImage& image)
{
    QByteArray raw;
    for (int y = 0; y < image.height(); ++y) {
        // PNG puts a filter type before every row; 0 means that the bytes follow as they are.
        raw += '\0';
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The QByteArray in the middle makes both pluses join bytes. Three plain chars would
            // be added up as numbers and leave a single byte.
            raw += char(qRed(p)) + QByteArray(1, char(qGreen(p))) + char(qBlue(p));
        }
    }
    return raw;
}

// Filtered rows of a black 1024x1024 8-bit gray picture: more than 1 MiB, so the surplus
// image data allowed is as much again.
QByteArray BlackGrayRows()
{
    // One zero byte serves both as filter type and as black pixel. 1024 * 1025 is 1,049,600 bytes,
    // just above the 1,048,576 of 1 MiB.
    return QByteArray(1024 * (1 + 1024), '\0');
}

// Gray rows of the seven Adam7 passes, one or eight bits a pixel.
QByteArray InterlacedGrayRows(const QImage& image, int depth)
{
    // Each pass is first x, first y, step in x and step in y, in the order in which PNG stores the
    // passes.
    static constexpr int pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    QByteArray raw;
    for (const auto& p : pass) {
        // A pass without pixels has no rows, not even their filter bytes. A 3x2 picture keeps
        // passes 1, 4, 6 and 7 with 1, 1, 1 and 3 pixels, so at 8 bits it takes 2 + 2 + 2 + 4 = 10
        // bytes. Without this skip, empty rows would shift the data behind them.
        if (p[0] >= image.width() || p[1] >= image.height())
            continue;
        for (int y = p[1]; y < image.height(); y += p[3]) {
            QByteArray row(1, '\0');
            int bits = 0, acc = 0;
            for (int x = p[0]; x < image.width(); x += p[2]) {
                const int gray = qGray(image.pixel(x, y));
                // Pixels enter from the right, so the first of a byte ends up in its highest bit.
                // At one bit the top bit of the gray is kept: 255 gives 1 and 0 gives 0. At eight
                // bits the accumulator holds a single pixel, as it is emptied after each.
                acc = (acc << depth) | (depth == 8 ? gray : gray >> 7);
                bits += depth;
                if (bits == 8) {
                    row += char(acc);
                    bits = acc = 0;
                }
            }
            // A row starts on a new byte, so the last bits move up to the high end. A full row of
            // 13 one-bit pixels gives one whole byte and 5 bits, shifted left by 3.
            if (bits > 0)
                row += char(acc << (8 - bits));
            raw += row;
        }
    }
    return raw;
}

QImage GrayPattern(int w, int h, int depth)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // At depth 1 the values are only 0 and 255, so nothing is lost in one bit. The uneven
            // multipliers make neighbours differ, and a pixel put into the wrong pass shows.
            const int v = depth == 1 ? ((x * 3 + y) % 5 < 2 ? 255 : 0) : (x * 29 + y * 53) % 256;
            image.setPixel(x, y, qRgb(v, v, v));
        }
    return image;
}

// --- hand-made GIF and BMP -----------------------------------------------------------------

// A four-colour GIF. The LZW stream restarts after every two pixels, so its codes stay
// three bits wide.
QByteArray Gif(const QImage& image, const QList<QRgb>& palette)
{
    // The palette has to hold exactly four colours, since the header and the code size written
    // below are fixed for that number.
    QByteArray codes;
    int acc = 0, bits = 0;
    // Codes fill each byte from its low end. A code may straddle two bytes: whole bytes leave the
    // accumulator and the rest waits for the next code.
    const auto put = [&](int code) {
        acc |= code << bits;
        for (bits += 3; bits >= 8; bits -= 8, acc >>= 8)
            codes += char(acc & 0xff);
    };
    // Codes 0 to 3 are the colours, so 4 and 5 are the two control codes and 6 is the first free
    // one. A decoder adds code 6 at the second pixel after a clear; a third pixel would add 7 and
    // widen the codes to four bits.
    const int clear = 4, end = 5;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x, ++n) {
            // The pixel count runs on across rows, so the restarts depend on the whole stream and
            // not on the width. Two pixels take 9 bits, and the 256 pixels of a 16x16 picture with
            // the end code take 1155 bits, or 145 bytes.
            if (n % 2 == 0)
                put(clear);
            // Each pixel must be in the palette: indexOf gives -1 for a colour that is not, and
            // its set bits would spoil the codes around it.
            put(int(palette.indexOf(image.pixel(x, y))));
        }
    put(end);
    // The end code seldom finishes on a byte boundary; the rest goes out with zeros above it.
    if (bits > 0)
        codes += char(acc & 0xff);

    QByteArray file("GIF89a");
    // A GIF stores its 16-bit numbers low byte first. As in RgbRows, the QByteArray is there so
    // that the bytes are joined and not added.
    const auto le16 = [&](int v) { file += char(v & 0xff) + QByteArray(1, char(v >> 8)); };
    le16(image.width());
    le16(image.height());
    // The low bits of the first byte announce 2^(1+1) = 4 palette entries, so 12 bytes of colours
    // have to follow. The length is given because the literal contains NULs.
    file += QByteArray("\x81\0\0", 3);
    for (const QRgb c : palette)
        file += char(qRed(c)) + QByteArray(1, char(qGreen(c))) + char(qBlue(c));
    file += ',';
    le16(0);
    le16(0);
    le16(image.width());
    le16(image.height());
    file += QByteArray("\0\x02", 2);
    // A block's length is a single byte, hence at most 255 bytes in each. A block of length 0 ends
    // the data, which is the NUL in the final two bytes of the file.
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        file += char(block.size()) + block;
    }
    return file + QByteArray("\0;", 2);
}

QByteArray Le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// An 8-bit run-length BMP whose rows are each two runs of half the width.
QByteArray Rle8Bmp(const QImage& image, const QList<QRgb>& palette)
{
    // Only columns 0 and half of a row are read, so the image must have an even width and two
    // plain halves, and a run length must fit a byte. The 16x16 picture gives 16 rows of 6 bytes,
    // 96 in all.
    QByteArray data;
    const int half = image.width() / 2;
    // BMP rows are stored from the bottom up. Each ends with two zero bytes, the mark for the end
    // of a line.
    for (int y = image.height() - 1; y >= 0; --y)
        data += char(half) + QByteArray(1, char(palette.indexOf(image.pixel(0, y)))) + char(half) +
                char(palette.indexOf(image.pixel(half, y))) + QByteArray(2, '\0');
    // The end mark of the last line gives way to the mark for the end of the bitmap, so the data
    // length stays the same. Chopping two bytes from the finished file therefore removes exactly
    // this mark.
    data.chop(2);
    data += QByteArray("\0\x01", 2);
    QByteArray colours;
    // BMP palette entries are blue, green, red and a zero byte.
    for (const QRgb c : palette)
        colours += char(qBlue(c)) + QByteArray(1, char(qGreen(c))) + char(qRed(c)) + '\0';
    // File header, info header and palette come before the pixels: 14 + 40 + 4 * 4 = 70 for four
    // colours.
    const quint32 offset = 14 + 40 + quint32(colours.size());
    // Ten pieces of four bytes make up the 40 that the first of them states. A piece added or
    // dropped would put the palette and the pixel offset out of step.
    const QByteArray info = Le32(40) + Le32(quint32(image.width())) +
                            Le32(quint32(image.height())) + QByteArray("\x01\0\x08\0", 4) +
                            Le32(1) + Le32(quint32(data.size())) + Le32(0) + Le32(0) +
                            Le32(quint32(palette.size())) + Le32(0);
    return "BM" + Le32(offset + quint32(data.size())) + Le32(0) + Le32(offset) + info + colours +
           data;
}

// --- samples of every format ---------------------------------------------------------------

struct TSample
{
    // Used as the name of the test row, so it should differ from sample to sample.
    QByteArray Name;
    QByteArray Format; // as QImageReader::supportedImageFormats() names it
    QString FileName;  // a name that says otherwise
    QByteArray Bytes;
    // The RGB32 picture that Decode must return, for a JPEG already with its losses.
    QImage Expected;
};

// The handler Qt picks for the contents: cursors are read by the icon handler.
QByteArray HandlerOf(const QByteArray& format)
{
    return format == "cur" ? "ico" : format;
}

// JPEG is lossy: its pixels are what Qt's JPEG reader makes of the bytes.
QImage JpegPixels(const QByteArray& bytes)
{
    // Both sides of the comparison come from the same decoder, so the pixels can be compared
    // exactly despite the losses.
    return QImage::fromData(bytes, "jpeg").convertToFormat(QImage::Format_RGB32);
}

// Three tests run over this list: decoding by content, covering Qt's formats, and cutting files
// short. A new sample must therefore also give either a format error or the whole picture for its
// shorter prefixes.
QList<TSample> Samples()
{
    const QImage colour = ColourPicture(), mono = MonoPicture(), gray = GrayPicture();
    // The position in this list is the index that Gif and Rle8Bmp write for a colour.
    const QList<QRgb> palette{qRgb(200, 30, 60), qRgb(20, 180, 90), qRgb(40, 70, 220),
                              qRgb(250, 240, 10)};
    const QImage big = Gradient(200, 120);
    // Both sizes have pixels in all seven passes, and 13 one-bit pixels leave a row with a partly
    // filled last byte.
    const QImage interlaced8 = GrayPattern(9, 11, 8), interlaced1 = GrayPattern(13, 6, 1);
    // These two are small enough to leave passes empty: 1x1 has only the first, 3x2 lacks the
    // second, third and fifth.
    const QImage tiny8 = GrayPattern(1, 1, 8), odd8 = GrayPattern(3, 2, 8);
    const QImage tiny = TinyPicture();
    QImage black(1024, 1024, QImage::Format_RGB32);
    black.fill(qRgb(0, 0, 0));
    const QByteArray blackRows = BlackGrayRows();
    const QByteArray baseline = Encoded(colour, "jpeg"),
                     progressive = Encoded(colour, "jpeg", true);
    // The alpha channel is opaque throughout, so laying the picture over white changes nothing and
    // the plain colours stay the expected result.
    QImage colourAlpha = colour.convertToFormat(QImage::Format_ARGB32);
    // The conversions to indexed, one-bit, gray and 16-bit images lose nothing on these pictures,
    // so the source stands as the expected result. The surplus data samples sit exactly on the
    // limit: 1 MiB for a tiny picture, as much again for one larger than that. The rows one byte
    // further are in rejectsBrokenAndHostileData_data.
    return {
        {"bmp 24-bit", "bmp", "picture.png", Encoded(colour, "bmp"), colour},
        {"bmp 8-bit", "bmp", "picture",
         Encoded(colour.convertToFormat(QImage::Format_Indexed8), "bmp"), colour},
        {"bmp 1-bit", "bmp", "PICTURE.JPG",
         Encoded(mono.convertToFormat(QImage::Format_Mono), "bmp"), mono},
        {"bmp rle8", "bmp", "picture.gif", Rle8Bmp(colour, palette), colour},
        {"cur", "cur", "picture.ico", Encoded(colour, "cur"), colour},
        {"gif", "gif", "picture.bmp", Gif(colour, palette), colour},
        {"ico", "ico", "picture.png", Encoded(colour, "ico"), colour},
        {"jpeg baseline", "jpeg", "picture.png", baseline, JpegPixels(baseline)},
        {"jpeg progressive", "jpeg", "picture.gif", progressive, JpegPixels(progressive)},
        {"pbm", "pbm", "picture.ppm", Encoded(mono, "pbm"), mono},
        {"pgm", "pgm", "picture.pbm", Encoded(gray, "pgm"), gray},
        {"ppm", "ppm", "picture.xpm", Encoded(colour, "ppm"), colour},
        {"png rgb", "png", "picture.jpg", Encoded(colour, "png"), colour},
        {"png rgba", "png", "picture.bmp", Encoded(colourAlpha, "png"), colour},
        {"png 16-bit", "png", "picture.jpeg",
         Encoded(colour.convertToFormat(QImage::Format_RGBA64), "png"), colour},
        {"png palette", "png", "picture.gif",
         Encoded(colour.convertToFormat(QImage::Format_Indexed8), "png"), colour},
        {"png mono", "png", "picture.xbm",
         Encoded(mono.convertToFormat(QImage::Format_Mono), "png"), mono},
        {"png gray", "png", "picture.pgm",
         Encoded(gray.convertToFormat(QImage::Format_Grayscale8), "png"), gray},
        {"png gradient", "png", "picture.ico", Encoded(big, "png"), big},
        {"png stored in small chunks", "png", "picture.bmp",
         Png(Ihdr(200, 120, 8, 2, 0), ZlibStream(RgbRows(big), 0), 1000), big},
        {"png interlaced 8-bit", "png", "picture.jpg",
         Png(Ihdr(9, 11, 8, 0, 1), ZlibStream(InterlacedGrayRows(interlaced8, 8), 9)), interlaced8},
        {"png interlaced 1-bit", "png", "picture.jpg",
         Png(Ihdr(13, 6, 1, 0, 1), ZlibStream(InterlacedGrayRows(interlaced1, 1), 9)), interlaced1},
        {"png interlaced 1x1", "png", "picture.jpg",
         Png(Ihdr(1, 1, 8, 0, 1), ZlibStream(InterlacedGrayRows(tiny8, 8), 0)), tiny8},
        {"png interlaced 3x2", "png", "picture.jpg",
         Png(Ihdr(3, 2, 8, 0, 1), ZlibStream(InterlacedGrayRows(odd8, 8), 6)), odd8},
        // What follows IEND is not read; surplus image data within bounds costs little.
        {"png with bytes after IEND", "png", "picture.gif",
         Encoded(colour, "png") + "appended by a download tool", colour},
        {"png data one byte too long", "png", "picture.jpg",
         Png(Ihdr(4, 4, 8, 2, 0), ZlibStream(RgbRows(tiny) + '\0', 9)), tiny},
        {"png interlaced data one byte too long", "png", "picture.jpg",
         Png(Ihdr(3, 2, 8, 0, 1), ZlibStream(InterlacedGrayRows(odd8, 8) + '\0', 0)), odd8},
        {"png data 1 MiB too long", "png", "picture.jpg",
         Png(Ihdr(4, 4, 8, 2, 0), ZlibStream(RgbRows(tiny) + QByteArray(1 << 20, '\0'), 9)), tiny},
        {"png 1024x1024 data twice as long", "png", "picture.jpg",
         Png(Ihdr(1024, 1024, 8, 0, 0), ZlibStream(blackRows + blackRows, 9)), black},
        {"xbm", "xbm", "picture.png", Encoded(mono, "xbm"), mono},
        {"xpm", "xpm", "picture.bmp", Encoded(colour, "xpm"), colour},
    };
}

// Every prefix of a small file; of a larger one, a spread of them and the last few.
QList<qsizetype> PrefixLengths(qsizetype size)
{
    constexpr qsizetype Spread = 1500;
    QList<qsizetype> lengths;
    // Below 3000 bytes the step is 1 and every prefix is tried; 72,000 bytes give a step of 48.
    // The full length is not among the results.
    const qsizetype step = std::max<qsizetype>(1, size / Spread);
    for (qsizetype n = 0; n < size; n += step)
        lengths << n;
    // A step above 1 can jump over the end marks of a format, so the last 16 lengths are added.
    // Some may then occur twice, which only repeats a check.
    if (step > 1)
        for (qsizetype n = size - 16; n < size; ++n)
            lengths << n;
    return lengths;
}

} // namespace

// The tests share one temporary directory, filled once before the first of them. Qt Test runs the
// slots in the order of their declaration and calls the slot with the same name plus _data before
// each to get its rows.
class tst_PictureFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void openingRefusesWhatIsNotARegularFile_data();
    void openingRefusesWhatIsNotARegularFile();
    void openingNeverBlocksOnAFifo_data();
    void openingNeverBlocksOnAFifo();
    void readingTakesAnyName_data();
    void readingTakesAnyName();
    void openingCannotBeHandedANameThatIsNotUtf8();
    void readingGoesPastAReportedSizeOfZero();
    void readingLimitsTheFileSize_data();
    void readingLimitsTheFileSize();
    // Has to stay ahead of decodesEveryFormatByItsContent: that test writes samples under the name
    // picture.png, over the file made in initTestCase that this one expects to load as the colour
    // picture.
    void loadingDiscardsThePictureOnceTheFileIsOpen_data();
    void loadingDiscardsThePictureOnceTheFileIsOpen();

    void decodesEveryFormatByItsContent_data();
    void decodesEveryFormatByItsContent();
    void samplesCoverEveryFormatQtReads();
    void truncatedFilesNeverGiveAPartialPicture_data();
    void truncatedFilesNeverGiveAPartialPicture();
    void jpegWithoutItsEndLoadsWhenItsScansAreWhole_data();
    void jpegWithoutItsEndLoadsWhenItsScansAreWhole();
    void rejectsBrokenAndHostileData_data();
    void rejectsBrokenAndHostileData();
    void refusesAPictureOverTheBudgetBySize_data();
    void refusesAPictureOverTheBudgetBySize();
    void transparencyIsLaidOverWhite_data();
    void transparencyIsLaidOverWhite();
    void transparentPicturesDrawOpaque_data();
    void transparentPicturesDrawOpaque();
    void acceptsAPictureOfExactlyTheBudget_data();
    void acceptsAPictureOfExactlyTheBudget();

private:
    QString Path(const QString& name) const { return FDir.filePath(name); }
    QString WriteFile(const QString& name, const QByteArray& bytes) const;

    // Removes the directory with its contents when the test object goes away.
    QTemporaryDir FDir;
    // Open from initTestCase to cleanupTestCase.
    int FSocket = -1;
};

// Replaces a file of the same name and returns its full path. The file is closed when the function
// returns, so the caller can open it at once.
QString tst_PictureFile::WriteFile(const QString& name, const QByteArray& bytes) const
{
    QFile file(Path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
    return file.fileName();
}

void tst_PictureFile::initTestCase()
{
    // Comes before the first decoding, so that every test runs under the same limit.
    PictureFile::LimitDecoderMemory();
    QVERIFY(FDir.isValid());
    QVERIFY(QDir().mkdir(Path("directory")));
    // Serves in three roles: a readable file that is not a picture, a file wrongly used as a
    // directory, and the file that a name cut at its NUL would reach.
    WriteFile("plain", "plain bytes");
    WriteFile("unreadable", "secret");
    // No permission is left, not even for the owner. Only root can still read the file, which its
    // test takes into account.
    QVERIFY(QFile::setPermissions(Path("unreadable"), {}));
    WriteFile("empty", {});
    WriteFile("picture.png", Encoded(ColourPicture(), "png"));
    WriteFile("large.png", LargePng());
    // Sparse: it takes no disk space and reads as zeros.
    QFile tooLarge(Path("too large"));
    QVERIFY(tooLarge.open(QIODevice::WriteOnly) && tooLarge.resize(PictureFile::MaxFileBytes + 1));

    FSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(FSocket >= 0);
    // Zeroed, so that the path copied in below is followed by a NUL.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(Path("socket"));
    // Strictly smaller, to leave room for that NUL. A long temporary directory name fails here and
    // not as an obscure error from bind.
    QVERIFY(socketPath.size() < qsizetype(sizeof address.sun_path));
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    // Binding is what creates the name in the directory. Nothing listens on the socket, as the
    // test only tries to open it as a file.
    QCOMPARE(::bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
}

void tst_PictureFile::cleanupTestCase()
{
    ::close(FSocket);
}

void tst_PictureFile::openingRefusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("name");
    // False where only the permissions stand in the way, since these do not hold for root.
    QTest::addColumn<bool>("failsForRoot");
    // clang-format off
    QTest::newRow("missing") << Path("missing.png") << true;
    // The expected message then ends after "Cannot open file " with nothing behind it.
    QTest::newRow("empty name") << QString() << true;
    QTest::newRow("directory") << Path("directory") << true;
    QTest::newRow("directory with a slash") << Path("directory") + "/" << true;
    QTest::newRow("a file taken as a directory") << Path("plain/picture.png") << true;
    QTest::newRow("socket") << Path("socket") << true;
    // Reading this device would never reach an end, so it has to be refused by its kind and not by
    // its size.
    QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero") << true;
    // Reads as no bytes at all; if it were let through, it would pass for an empty file, which
    // loads without an error.
    QTest::newRow("/dev/null") << QStringLiteral("/dev/null") << true;
    // Without a controlling terminal the open itself fails, with one the kind of file is wrong;
    // the message is the same.
    QTest::newRow("/dev/tty") << QStringLiteral("/dev/tty") << true;
    QTest::newRow("/proc/self/fd (a directory)") << QStringLiteral("/proc/self/fd") << true;
    // Cut at the NUL, the name would be that of a file that exists and can be read, so the refusal
    // shows that the whole name was looked at.
    QTest::newRow("a NUL after a file's name") << Path("plain") + QChar(0) + "ignored" << true;
    QTest::newRow("without read permission") << Path("unreadable") << false;
    // clang-format on
}

void tst_PictureFile::openingRefusesWhatIsNotARegularFile()
{
    QFETCH(QString, name);
    QFETCH(bool, failsForRoot);
    // Root would read the file and raise no error, so the row is skipped rather than reported as
    // failed.
    if (!failsForRoot && ::geteuid() == 0)
        QSKIP("root reads files without read permission");
    // The message is C text: a name's NUL ends it.
    QCOMPARE(ErrorOf([&] { ReadFile(name); }), OpenError(name.section(QChar(0), 0, 0)));
}

void tst_PictureFile::openingNeverBlocksOnAFifo_data()
{
    QTest::addColumn<bool>("withWriter");
    // Opening a FIFO without a writer blocks; reading one whose writer is idle blocks.
    // clang-format off
    QTest::newRow("no writer") << false;
    QTest::newRow("idle writer") << true;
    // clang-format on
}

void tst_PictureFile::openingNeverBlocksOnAFifo()
{
    QFETCH(bool, withWriter);
    // Each row needs its own name, since mkfifo fails on one that exists.
    const QString fifo = Path(withWriter ? "fifo-with-writer" : "fifo");
    const QByteArray name = QFile::encodeName(fifo);
    QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    // Opened for reading and writing, a FIFO does not wait for another side. Opening it without
    // blocking for writing only would fail while there is no reader.
    const int writer = withWriter ? ::open(name.constData(), O_RDWR | O_NONBLOCK) : -1;
    QCOMPARE(writer >= 0, withWriter);

    // Runs on a thread of its own so that a blocked call can be noticed after ten seconds. The
    // future waits for that thread when it is destroyed, so a call that stays blocked must be
    // released before this function can end.
    auto result = std::async(std::launch::async, [&] { return ErrorOf([&] { ReadFile(fifo); }); });
    const bool returned = result.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!returned) {
        // Release the blocked call: a writer ends open(), closing every writer ends read().
        ::close(::open(name.constData(), O_WRONLY | O_NONBLOCK));
    }
    // The idle writer stays open until the wait is over: closed earlier, it would let a read end
    // at once and hide the blocking.
    if (writer >= 0)
        ::close(writer);
    // Collected before the checks, because a failed check leaves the function.
    const QString error = result.get();
    QVERIFY2(returned, "opening or reading blocked on a FIFO");
    QCOMPARE(error, OpenError(fifo));
}

void tst_PictureFile::readingTakesAnyName_data()
{
    QTest::addColumn<QString>("name");
    // clang-format off
    QTest::newRow("spaces") << QStringLiteral(" a picture with spaces .png");
    QTest::newRow("newline") << QStringLiteral("two\nlines.bmp");
    QTest::newRow("tab and carriage return") << QStringLiteral("tab\there\r.gif");
    // Holds characters of two, three and four UTF-8 bytes, the last being a surrogate pair in the
    // QString.
    QTest::newRow("non-ASCII") << QStringLiteral("Bild-ä-€-\U0001F600.png");
    QTest::newRow("leading dash") << QStringLiteral("-rf");
    // The percent signs would show if a name were ever used as a format string, the others if it
    // went through a shell or a wildcard match.
    QTest::newRow("shell and format characters") << QStringLiteral("*?[x]%s%n$HOME\\'\".png");
    // clang-format on
}

void tst_PictureFile::readingTakesAnyName()
{
    QFETCH(QString, name);
    // The content differs with the name, so reading some other file could not pass.
    const QByteArray content = "content of " + name.toUtf8();
    QCOMPARE(ReadFile(WriteFile(name, content)), content);
}

void tst_PictureFile::openingCannotBeHandedANameThatIsNotUtf8()
{
    // Qt 6 decodes file names as UTF-8 and replaces bytes that are not, so such a file cannot
    // be named in a QString: the replaced name is reported as not there, without a crash.
    const QByteArray raw = QFile::encodeName(FDir.path()) + "/latin1-\xe4\xf6.png";
    // O_EXCL makes sure that the file is new; that it exists under its raw name is what gives the
    // refusal below its meaning.
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    QVERIFY(fd >= 0);
    ::close(fd);
    const QString name = QFile::decodeName(raw);
    // Removed by its raw bytes, as the decoded name does not lead back to this file.
    const auto removeFile = qScopeGuard([&] { ::unlink(raw.constData()); });
    QVERIFY(name.contains(QChar::ReplacementCharacter));
    QCOMPARE(ErrorOf([&] { ReadFile(name); }), OpenError(name));
}

void tst_PictureFile::readingGoesPastAReportedSizeOfZero()
{
    const QString status = QStringLiteral("/proc/self/status");
    struct stat st;
    QCOMPARE(::stat(status.toUtf8().constData(), &st), 0);
    // Confirms the premise: the system reports no size although there is content. A reader that
    // asked for st_size bytes would return nothing.
    QCOMPARE(st.st_size, 0);
    const QByteArray bytes = ReadFile(status);
    // The second text lies some lines into the file, so more than its beginning must have been
    // read.
    QVERIFY2(bytes.startsWith("Name:\t") && bytes.contains("\nPid:\t"), bytes.left(64).constData());
    QCOMPARE(DecodeError(bytes), FormatError);
}

void tst_PictureFile::readingLimitsTheFileSize_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("error");
    // clang-format off
    QTest::newRow("empty") << qint64(0) << QString();
    QTest::newRow("one byte") << qint64(1) << QString();
    // The limit itself is still allowed; the next row is one byte above it.
    QTest::newRow("largest") << PictureFile::MaxFileBytes << QString();
    QTest::newRow("one byte too large") << PictureFile::MaxFileBytes + 1 << FormatError;
    // clang-format on
}

void tst_PictureFile::readingLimitsTheFileSize()
{
    QFETCH(qint64, size);
    QFETCH(QString, error);
    // Sparse: the file takes no disk space and reads as zeros.
    QFile file(Path("sized"));
    // Every row uses the same file. Truncating before the resize drops earlier content, so all
    // bytes read as zero.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.resize(size));
    file.close();
    if (error.isEmpty()) {
        const QByteArray bytes = ReadFile(file.fileName());
        QCOMPARE(bytes.size(), size);
        // The length alone would not show bytes that were reserved but never filled from the file.
        QCOMPARE(bytes.count('\0'), size);
    } else {
        QCOMPARE(ErrorOf([&] { ReadFile(file.fileName()); }), error);
    }
}

void tst_PictureFile::loadingDiscardsThePictureOnceTheFileIsOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QImage>("after"); // null: the picture is empty
    // Has to equal the picture that the test sets before loading. The rows that fail to open
    // expect it back untouched; the later ones expect it gone.
    const QImage previous = Gradient(3, 5);
    // clang-format off
    QTest::newRow("missing") << Path("missing.png") << OpenError(Path("missing.png")) << previous;
    QTest::newRow("directory") << Path("directory") << OpenError(Path("directory")) << previous;
    QTest::newRow("device") << QStringLiteral("/dev/zero") << OpenError(QStringLiteral("/dev/zero")) << previous;
    // Counts as a regular file and opens, but its first byte stands for address 0, which is not
    // mapped, so the read fails. This separates an error of reading from one of opening.
    QTest::newRow("opens, then cannot be read") << QStringLiteral("/proc/self/mem") << FormatError << QImage();
    QTest::newRow("over the size cap") << Path("too large") << FormatError << QImage();
    QTest::newRow("not a picture") << Path("plain") << FormatError << QImage();
    // 9000 * 8000 is 72.0 million pixels, and 8192 * 8192 = 67,108,864 gives the 67.1 in the
    // message.
    QTest::newRow("over the memory bound") << Path("large.png")
        << QStringLiteral("The picture is too large: 9000 x 8000 pixels (72.0 megapixels); at most "
                          "67.1 megapixels can be loaded, such as 8192 x 8192") << QImage();
    // An empty file loads without an error as an empty picture, although Decode by itself refuses
    // an empty array with a format error.
    QTest::newRow("no bytes") << Path("empty") << QString() << QImage();
    QTest::newRow("a picture") << Path("picture.png") << QString() << ColourPicture();
    // clang-format on
}

void tst_PictureFile::loadingDiscardsThePictureOnceTheFileIsOpen()
{
    QFETCH(QString, name);
    QFETCH(QString, error);
    QFETCH(QImage, after);
    TBitmap bitmap;
    bitmap.SetImage(Gradient(3, 5));
    const QString raised = ErrorOf([&] { bitmap.LoadFromFile(name); });
    // The rows write success as an empty text, while ErrorOf reports it in words.
    QCOMPARE(raised, error.isEmpty() ? QStringLiteral("(no error)") : error);
    QCOMPARE(bitmap.Empty(), after.isNull());
    // FirstDifference returns an empty text when nothing differs. The rows that expect an empty
    // picture compare two null images here.
    QCOMPARE(FirstDifference(bitmap.Image(), after), QString());
}

void tst_PictureFile::decodesEveryFormatByItsContent_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QImage>("expected");
    for (const TSample& s : Samples())
        QTest::newRow(s.Name.constData()) << s.Format << s.FileName << s.Bytes << s.Expected;
}

void tst_PictureFile::decodesEveryFormatByItsContent()
{
    QFETCH(QByteArray, format);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QImage, expected);

    // First makes sure that the sample is what it claims to be: Qt, given only the contents and no
    // file name, must pick the handler of that format.
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), HandlerOf(format));

    QImage image;
    // Written under the misleading name, so a choice made by file extension would go wrong here.
    const QString file = WriteFile(fileName, bytes);
    QCOMPARE(ErrorOf([&] { image = PictureFile::Decode(ReadFile(file)); }),
             QStringLiteral("(no error)"));
    // The format is the same for every source, whether one-bit, indexed, 16-bit or with alpha.
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(FirstDifference(image, expected), QString());
}

void tst_PictureFile::samplesCoverEveryFormatQtReads()
{
    std::set<QByteArray> covered{"jpg"}; // another name of jpeg
    for (const TSample& s : Samples())
        covered.insert(s.Format);
    // The list depends on the image plugins of the Qt installation. One more plugin makes this
    // fail until Samples has a picture of its format.
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        QVERIFY2(covered.count(format), QByteArray("no sample of " + format).constData());
}

void tst_PictureFile::truncatedFilesNeverGiveAPartialPicture_data()
{
    QTest::addColumn<QByteArray>("bytes");
    for (const TSample& s : Samples())
        QTest::newRow(s.Name.constData()) << s.Bytes;
}

void tst_PictureFile::truncatedFilesNeverGiveAPartialPicture()
{
    QFETCH(QByteArray, bytes);
    // The reference is Decode's own result for the full file; whether that is right is checked in
    // decodesEveryFormatByItsContent.
    const QImage whole = PictureFile::Decode(bytes);
    for (const qsizetype n : PrefixLengths(bytes.size())) {
        QImage part;
        const QString error = ErrorOf([&] { part = PictureFile::Decode(bytes.left(n)); });
        // A null picture must come with the format error; one returned without any error fails
        // here too, as the text is then "(no error)". A prefix may still decode if the missing
        // bytes were not needed, such as those after a PNG's IEND, but then it must match the
        // whole.
        if (part.isNull()) {
            QVERIFY2(error == FormatError, qPrintable(QString("%1 bytes: %2").arg(n).arg(error)));
        } else {
            QVERIFY2(part == whole, qPrintable(QString("%1 of %2 bytes: %3")
                                                   .arg(n)
                                                   .arg(bytes.size())
                                                   .arg(FirstDifference(part, whole))));
        }
    }
}

void tst_PictureFile::jpegWithoutItsEndLoadsWhenItsScansAreWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QImage>("expected"); // null: a format error
    const QImage picture = Gradient(200, 120);
    const QByteArray baseline = Encoded(picture, "jpeg"),
                     progressive = Encoded(picture, "jpeg", true);
    const QImage fromBaseline = JpegPixels(baseline), fromProgressive = JpegPixels(progressive);
    // Finds the start of the last scan. Within a scan's data a byte of ff is followed by a stuffed
    // zero or a restart mark, so this pair cannot occur there by chance.
    const qsizetype lastScan = progressive.lastIndexOf("\xff\xda");
    // The segment's length counts its own two bytes but not the marker: a length of 8 puts the
    // first data byte 10 bytes after the marker.
    const qsizetype lastScanData =
        lastScan + 2 + qFromBigEndian<quint16>(progressive.data() + lastScan + 2);
    // Length 6 is the two length bytes and the four of the text.
    const QByteArray comment("\xff\xfe\0\x06note", 8);
    // clang-format off
    QTest::newRow("baseline without EOI") << baseline.chopped(2) << fromBaseline;
    QTest::newRow("progressive without EOI") << progressive.chopped(2) << fromProgressive;
    QTest::newRow("baseline without EOI, a comment after its scan")
        << baseline.chopped(2) + comment << fromBaseline;
    // Two of the three bytes are the end marker, so exactly one byte of the scan is lost.
    QTest::newRow("baseline cut in the last byte of its scan") << baseline.chopped(3) << QImage();
    QTest::newRow("baseline cut in the middle of its scan")
        << baseline.left(baseline.size() / 2) << QImage();
    QTest::newRow("progressive cut in the last byte of its last scan")
        << progressive.chopped(3) << QImage();
    // The scan is announced in full but has no data, so finding its header must not be enough.
    QTest::newRow("progressive cut before the data of its last scan")
        << progressive.left(lastScanData) << QImage();
    // The earlier scans are whole and would already show a coarser picture; that must not pass for
    // the complete one.
    QTest::newRow("progressive cut before its last scan") << progressive.left(lastScan) << QImage();
    // clang-format on
}

// A JPEG's scans are complete without EOI as some cameras and streams write them; the pixels are
// those Qt decodes from the complete file. One cut inside its scans stays a format error.
void tst_PictureFile::jpegWithoutItsEndLoadsWhenItsScansAreWhole()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QImage, expected);
    QImage image;
    const QString error = ErrorOf([&] { image = PictureFile::Decode(bytes); });
    QCOMPARE(error, expected.isNull() ? FormatError : QStringLiteral("(no error)"));
    QCOMPARE(FirstDifference(image, expected), QString());
}

void tst_PictureFile::rejectsBrokenAndHostileData_data()
{
    // A trap costs the decoder seconds or gigabytes, so it must be refused before the decoder
    // sees it, which shows as the decoder logging nothing.
    QTest::addColumn<QByteArray>("bytes");
    // Set on the rows that must be refused without a word from the decoder. The others may reach
    // it and let it complain.
    QTest::addColumn<bool>("trap");
    // A fixed seed gives the same bytes in every run, so a failure can be repeated.
    const auto random = [](quint32 seed, int size) {
        QByteArray b(size, '\0');
        QRandomGenerator rng(seed);
        for (char& c : b)
            c = char(rng.bounded(256));
        return b;
    };
    const QByteArray tinyRows = RgbRows(TinyPicture());
    const QByteArray blackRows = BlackGrayRows();
    // A valid picture to damage: its first 33 bytes are signature and IHDR, its last 12 the IEND
    // chunk.
    const QByteArray tinyPng = Png(Ihdr(4, 4, 8, 2, 0), ZlibStream(tinyRows, 9));
    // The directory takes 6 + 16 = 22 bytes, which is the offset given for the payload. That
    // offset is stored at byte 18, where the row with the entry far outside overwrites it.
    const auto ico = [](const QByteArray& payload) {
        return QByteArray("\0\0\x01\0\x01\0\x04\x04\0\0\x01\0\x20\0", 14) +
               Le32(quint32(payload.size())) + Le32(22) + payload;
    };
    // The chunk claims 2^31 - 1 bytes while only 11 follow, so memory reserved on its word would
    // be 2 GiB.
    const QByteArray hugeText =
        PngSignature + Ihdr(4, 4, 8, 2, 0) + Be32(0x7fffffff) + "tEXt" + QByteArray(11, '\0');
    // 16 MiB of zeros behind 52 bytes of rows, which deflate packs into a small file. Only the
    // inflated length gives it away.
    const QByteArray bomb =
        Png(Ihdr(4, 4, 8, 2, 0), ZlibStream(tinyRows + QByteArray(16 << 20, '\0'), 9));
    const QByteArray progressive = Encoded(ColourPicture(), "jpeg", true);
    const qsizetype lastScan = progressive.lastIndexOf("\xff\xda");
    // The last scan with its header but without the end marker, so that copies of it can be strung
    // together.
    const QByteArray scan = progressive.mid(lastScan, progressive.size() - 2 - lastScan);
    // Ends after the info header's own size. Each row adds width, height, planes with bits, and 24
    // more bytes: 4 + 4 + 4 + 4 + 24 = 40.
    const QByteArray bmpHeader = QByteArray("BM", 2) + Le32(54) + Le32(0) + Le32(54) + Le32(40);

    // clang-format off
    QTest::newRow("nothing") << QByteArray() << false;
    QTest::newRow("text") << QByteArray("This is not a picture.\n") << false;
    QTest::newRow("random 1") << random(1, 64) << false;
    QTest::newRow("random 2") << random(2, 4096) << false;
    QTest::newRow("random 3") << random(3, 100000) << false;
    QTest::newRow("png signature only") << PngSignature << false;
    QTest::newRow("png chunk claims 2 GiB")
        << PngSignature + Ihdr(4, 4, 8, 2, 0) + Be32(0x80000000u) + "IDAT" + QByteArray(11, '\0')
        << false;
    QTest::newRow("png text chunk claims 2 GiB") << hugeText << true;
    // Without image data this is a format error, whereas the same size with data is reported as
    // too large in refusesAPictureOverTheBudgetBySize.
    QTest::newRow("png 100000x100000 without image data")
        << PngSignature + Ihdr(100000, 100000, 8, 2, 0) + PngChunk("IEND", {}) << false;
    QTest::newRow("png IHDR not first")
        << PngSignature + PngChunk("tEXt", "Comment") + tinyPng.mid(8) << false;
    // Byte 21 of the chunk is the first of its checksum, after 4 bytes of length, 4 of type and 13
    // of data.
    QTest::newRow("png bad IHDR checksum")
        << PngSignature + Ihdr(4, 4, 8, 2, 0).replace(21, 1, "\x55") + tinyPng.mid(33) << false;
    QTest::newRow("png without IEND") << tinyPng.chopped(12) << false;
    QTest::newRow("png data inflates to 16 MiB") << bomb << true;
    // The first IDAT holds nothing, so a check of that chunk alone would miss the stream in the
    // next.
    QTest::newRow("png data inflates to 16 MiB behind an empty IDAT")
        << PngSignature + Ihdr(4, 4, 8, 2, 0) + PngChunk("IDAT", {}) + bomb.mid(33) << true;
    // One byte beyond the surplus that the sample "png data 1 MiB too long" still loads with; the
    // two rows pin the limit from both sides.
    QTest::newRow("png data 1 MiB and one byte too long")
        << Png(Ihdr(4, 4, 8, 2, 0), ZlibStream(tinyRows + QByteArray((1 << 20) + 1, '\0'), 9))
        << true;
    // Twice 1,049,600 bytes still loads as a sample, so for a picture above 1 MiB the limit
    // follows its own size.
    QTest::newRow("png 1024x1024 data one byte more than twice as long")
        << Png(Ihdr(1024, 1024, 8, 0, 0), ZlibStream(blackRows + blackRows + '\0', 9)) << true;
    // 51 of the 52 bytes of rows are there.
    QTest::newRow("png data short")
        << Png(Ihdr(4, 4, 8, 2, 0), ZlibStream(tinyRows.chopped(1), 9)) << false;
    QTest::newRow("png bad colour type")
        << Png(Ihdr(4, 4, 8, 5, 0), ZlibStream(tinyRows, 9)) << false;
    QTest::newRow("ico holding a png chunk of 2 GiB") << ico(hugeText) << true;
    QTest::newRow("ico holding a png that inflates to 16 MiB") << ico(bomb) << true;
    QTest::newRow("ico entry far outside")
        << ico(tinyPng).replace(18, 4, Le32(0x7fffffff)) << false;
    QTest::newRow("ico bmp larger than its entry")
        << ico(Le32(40) + Le32(60000) + Le32(120000) + QByteArray("\x01\0\x20\0", 4) +
               QByteArray(24, '\0'))
        << false;
    QTest::newRow("jpeg of 1000 scans")
        << progressive.chopped(2) + scan.repeated(1000) + "\xff\xd9" << true;
    // The segment claims 65535 bytes and 100 follow.
    QTest::newRow("jpeg segment past the end")
        << progressive.left(20) + "\xff\xe1\xff\xff" + QByteArray(100, 'x') << false;
    QTest::newRow("jpeg 0x0") << QByteArray::fromHex("ffd8ffc0000b080000000001011100ffd9") << false;
    QTest::newRow("bmp 100000x100000") << bmpHeader + Le32(100000) + Le32(100000) +
                                              QByteArray("\x01\0\x18\0", 4) + QByteArray(24, '\0')
                                       << false;
    // Four rows of 4 * 3 bytes need 48, and 47 are given.
    QTest::newRow("bmp rows missing")
        << bmpHeader + Le32(4) + Le32(4) + QByteArray("\x01\0\x18\0", 4) + QByteArray(24, '\0') +
               QByteArray(47, '\x7f')
        << false;
    QTest::newRow("bmp 0 bits a pixel")
        << bmpHeader + Le32(4) + Le32(4) + QByteArray("\x01\0\0\0", 4) + QByteArray(24, '\0') +
               QByteArray(48, '\x7f')
        << false;
    QTest::newRow("bmp rle without end")
        << Rle8Bmp(ColourPicture(),
                   {qRgb(200, 30, 60), qRgb(20, 180, 90), qRgb(40, 70, 220), qRgb(250, 240, 10)})
               .chopped(2)
        << false;
    QTest::newRow("gif screen 65535x65535")
        << QByteArray("GIF89a\xff\xff\xff\xff\x80\0\0\0\0\0\xff\xff\xff,"
                      "\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0;",
                      35)
        << false;
    QTest::newRow("gif without image")
        << QByteArray("GIF89a\x01\0\x01\0\x80\0\0\0\0\0\xff\xff\xff;", 20) << false;
    QTest::newRow("ppm 0x0") << QByteArray("P6\n0 0\n255\n") << false;
    QTest::newRow("ppm maxval 0") << QByteArray("P6\n1 1\n0\n\0\0\0", 13) << false;
    QTest::newRow("xbm 100000x100000") << QByteArray("#define x_width 100000\n#define x_height "
                                                     "100000\nstatic char x_bits[] = {\n0x00 };\n")
                                       << false;
    QTest::newRow("xpm claims 2000000000 colours")
        << QByteArray("/* XPM */\nstatic char *x[] = {\n\"1 1 2000000000 1\",\n\"a c "
                      "#ff0000\",\n\"a\"};\n")
        << false;
    QTest::newRow("xpm 100000x100000") << QByteArray("/* XPM */\nstatic char *x[] = {\n\"100000 "
                                                     "100000 1 1\",\n\"a c #ff0000\",\n\"a\"};\n")
                                       << false;
    // clang-format on
}

void tst_PictureFile::rejectsBrokenAndHostileData()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, trap);
    QString error;
    // The error is set inside the logged action, so the decoding runs once for both results.
    const QStringList logged = ImageReaderMessages([&] { error = DecodeError(bytes); });
    QCOMPARE(error, FormatError);
    if (trap)
        QCOMPARE(logged, QStringList());
}

void tst_PictureFile::refusesAPictureOverTheBudgetBySize_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    // The megapixels are rounded up in the rows below: 8192 * 8193 is 67.117 million and reads as
    // 67.2, so the message does not name the same number twice.
    const auto tooLarge = [](const char* size, const char* megapixels) {
        return QStringLiteral("The picture is too large: %1 pixels (%2 megapixels); at most 67.1 "
                              "megapixels can be loaded, such as 8192 x 8192")
            .arg(QLatin1String(size), QLatin1String(megapixels));
    };
    QImage gray(9000, 8000, QImage::Format_Grayscale8);
    gray.fill(0x80);
    // clang-format off
    QTest::newRow("png 9000x8000") << LargePng() << tooLarge("9000 x 8000", "72.0");
    QTest::newRow("jpeg 9000x8000") << Encoded(gray, "jpeg") << tooLarge("9000 x 8000", "72.0");
    // Just over the bound reads as more than the bound.
    QTest::newRow("pbm 8192x8193") << QByteArray("P4\n8192 8193\n") + QByteArray(8192 / 8 * 8193, '\0')
                                   << tooLarge("8192 x 8193", "67.2");
    // The size is refused before the data is read, whatever the data holds.
    QTest::newRow("png 100000x100000 with the data of 4x4")
        << Png(Ihdr(100000, 100000, 8, 2, 0), ZlibStream(RgbRows(TinyPicture()), 9))
        << tooLarge("100000 x 100000", "10000.0");
    // clang-format on
}

void tst_PictureFile::refusesAPictureOverTheBudgetBySize()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QString raised;
    const QStringList logged = ImageReaderMessages([&] { raised = DecodeError(bytes); });
    QCOMPARE(raised, error);
    // Nothing logged shows that the refusal came from the size and not from a decoder that tried
    // and gave up.
    QCOMPARE(logged, QStringList());
}

void tst_PictureFile::transparencyIsLaidOverWhite_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QImage>("expected");
    const QImage picture = HalfTransparent();
    // Its expected result is worked out from this converted image and not from the original, so a
    // colour changed by the conversion does not count against the decoder.
    QImage palette = picture.convertToFormat(QImage::Format_Indexed8);
    // c * a / 255 is 136.502 for the red here, which Qt's premultiplication takes down to 136.
    QImage roundedDown(1, 1, QImage::Format_ARGB32);
    roundedDown.setPixel(0, 0, qRgba(229, 212, 241, 152));
    // clang-format off
    QTest::newRow("png rgba") << Encoded(picture, "png") << OverWhite(picture);
    QTest::newRow("png palette with alpha") << Encoded(palette, "png") << OverWhite(palette);
    QTest::newRow("png 16-bit rgba")
        << Encoded(picture.convertToFormat(QImage::Format_RGBA64), "png") << OverWhite(picture);
    QTest::newRow("png rgba rounded down") << Encoded(roundedDown, "png") << OverWhite(roundedDown);
    // clang-format on
}

void tst_PictureFile::transparencyIsLaidOverWhite()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QImage, expected);
    const QImage image = PictureFile::Decode(bytes);
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(FirstDifference(image, expected), QString());
}

void tst_PictureFile::transparentPicturesDrawOpaque_data()
{
    QTest::addColumn<bool>("fromFile");
    // clang-format off
    QTest::newRow("loaded from a file") << true;
    QTest::newRow("given as an image") << false;
    // clang-format on
}

// A bitmap's picture is opaque: drawn, stretched and tiled as the pattern of a brush over a
// black surface, it shows as over white.
void tst_PictureFile::transparentPicturesDrawOpaque()
{
    QFETCH(bool, fromFile);
    const QImage overWhite = OverWhite(HalfTransparent());
    TBitmap bitmap;
    if (fromFile)
        bitmap.LoadFromFile(WriteFile("transparent.png", Encoded(HalfTransparent(), "png")));
    else
        bitmap.SetImage(HalfTransparent());
    // The picture is 4x2, so the surface takes three copies side by side and a second band below.
    // On black, any transparency left would darken a pixel.
    QImage surface(12, 4, QImage::Format_RGB32);
    surface.fill(Qt::black);
    TCanvas canvas(&surface);
    canvas.Draw(0, 0, &bitmap);
    // Right and bottom are exclusive, so the target is again 4x2 and stretching must not change a
    // pixel.
    canvas.StretchDraw({4, 0, 8, 2}, &bitmap);
    // The pattern is expected to repeat from the surface's corner. As 8 is a multiple of 4 and 2
    // of 2, the filled areas line up with the drawn copies.
    canvas.Brush().SetBitmap(&bitmap);
    canvas.FillRect({8, 0, 12, 2});
    // Without a pen the rectangle has no outline, so the pattern reaches its edges.
    canvas.Pen().SetStyle(psClear);
    canvas.Rectangle(0, 2, 12, 4);

    QImage expected(surface.size(), QImage::Format_RGB32);
    // One formula covers the four ways of drawing, because each begins on a multiple of the
    // picture's size.
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            expected.setPixel(x, y, overWhite.pixel(x % 4, y % 2));
    QCOMPARE(FirstDifference(surface, expected), QString());
}

void tst_PictureFile::acceptsAPictureOfExactlyTheBudget_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QRgb>("beforeLast");
    QTest::addColumn<QRgb>("last");
    // 8192 x 8192 x 4 bytes is the budget. A one-bit PBM stays small until it becomes RGB32; a
    // sixteen-bit PNG takes twice the budget in Qt's decoder.
    QByteArray pbm = "P4\n8192 8192\n" + QByteArray(8192 / 8 * 8192, '\0');
    // In a PBM a set bit is black and the lowest bit of a byte is its rightmost pixel, so only the
    // last pixel of the picture turns black.
    pbm[pbm.size() - 1] = '\x01';
    const QRgb gray = qRgb(0x80, 0x80, 0x80);
    // clang-format off
    QTest::newRow("one-bit pbm") << pbm << qRgb(255, 255, 255) << qRgb(0, 0, 0);
    // A 16-bit gray of 0x8080 is 0x80 in eight bits.
    QTest::newRow("16-bit png") << OpaqueGray16Png(8192, 8192, 0x8080) << gray << gray;
    // clang-format on
}

void tst_PictureFile::acceptsAPictureOfExactlyTheBudget()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QRgb, beforeLast);
    QFETCH(QRgb, last);
    QImage image;
    QCOMPARE(ErrorOf([&] { image = PictureFile::Decode(bytes); }), QStringLiteral("(no error)"));
    QCOMPARE(image.size(), QSize(8192, 8192));
    // The last two pixels of the last row show that the data was decoded to its very end, and in
    // the PBM that neighbouring bits were not swapped.
    QCOMPARE(image.pixel(8190, 8191), beforeLast);
    QCOMPARE(image.pixel(8191, 8191), last);
}

QTEST_GUILESS_MAIN(tst_PictureFile)
#include "tst_picturefile.moc"
