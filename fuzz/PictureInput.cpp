/*
 * Decodes one input, checks the picture that comes out, and draws it only when the check finds
 * nothing to report.
 */
#include "PictureInput.h"

#include "PictureFile.h"
#include "TBitmap.h"
#include "TGraphicsError.h"

namespace {

QString BrokenPromise(const QImage& image)
{
    if (image.isNull() || image.format() != QImage::Format_RGB32)
        return QStringLiteral("Decode returned a picture that is not RGB32");
    // Widened to 64 bits before multiplying, as the byte count of a large picture can exceed an
    // int.
    if (qint64(image.width()) * image.height() * 4 > PictureFile::MaxDecodedBytes)
        return QStringLiteral("Decode returned a picture over the memory budget");
    return {};
}

// Unscaled at an offset and stretched mirrored, into a small target.
void DrawOnce(const QImage& image)
{
    TBitmap picture;
    picture.SetImage(image);
    TBitmap target;
    target.SetSize(20, 20);
    target.Canvas().Draw(-3, 5, &picture);
    // From x 25 back to -4 and y -7 to 13, the rectangle overhangs the 20 x 20 target on three
    // sides.
    target.Canvas().StretchDraw({25, -7, -4, 13}, &picture);
}

} // namespace

QString ReplayPictureInput(const QByteArray& bytes)
{
    QImage image;
    try {
        image = PictureFile::Decode(bytes);
    } catch (const TGraphicsError&) {
        // Only TGraphicsError counts as a refusal; any other exception leaves the function.
        return {};
    }
    const QString broken = BrokenPromise(image);
    if (broken.isEmpty())
        DrawOnce(image);
    return broken;
}
