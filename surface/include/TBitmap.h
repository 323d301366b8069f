#pragma once

#include "TCanvas.h"

#include <QImage>
#include <QString>
#include <memory>

// A picture in RGB32 with a canvas that draws into it. Empty until it is given
// a size or loaded from a file.
class TBitmap
{
public:
    TBitmap();
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    bool Empty() const { return FImage.isNull(); }
    const QImage& Image() const { return FImage; }

    // A new white picture of this size; zero or negative sizes make it empty.
    void SetSize(int width, int height);
    // Takes a copy of an image, converted to RGB32; any transparency is laid
    // over white.
    void SetImage(const QImage& image);
    void Assign(const TBitmap& source) { SetImage(source.FImage); }

    // Opens the file (failing with "Cannot open file <path>", picture untouched)
    // and discards the picture. Then reads the file and decodes its bytes by their
    // content; a read error, a file too large and contents that are not a picture
    // all fail with "Image format not recognized", a picture too large to hold
    // with a message that names its size, the picture left empty. A file of no
    // bytes leaves it empty without an error.
    void LoadFromFile(const QString& fileName);

    // The canvas drawing into this picture; its changes are passed to the
    // handler set with SetOnChange.
    TCanvas& Canvas();
    void SetOnChange(TCanvas::TChangeHandler handler);

private:
    void Replace(QImage image);

    QImage FImage;
    std::unique_ptr<TCanvas> FCanvas;
    TCanvas::TChangeHandler FOnChange;
};
