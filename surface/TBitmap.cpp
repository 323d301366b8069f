/*
 * Each whole-picture change goes through Replace, which assigns into FImage in place, so the
 * canvas's pointer to it stays valid, then reports old and new areas together.
 */
#include "TBitmap.h"

#include "PictureFile.h"

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int width, int height)
{
    QImage image;
    if (width > 0 && height > 0) {
        image = QImage(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
    }
    Replace(std::move(image));
}

void TBitmap::SetImage(const QImage& image)
{
    Replace(image.isNull() ? QImage() : PictureFile::Opaque(image));
}

void TBitmap::LoadFromFile(const QString& fileName)
{
    const PictureFile::TOpenFile file(fileName);
    Replace(QImage());
    const QByteArray bytes = file.ReadAll();
    if (!bytes.isEmpty())
        Replace(PictureFile::Decode(bytes));
}

TCanvas& TBitmap::Canvas()
{
    if (!FCanvas) {
        FCanvas = std::make_unique<TCanvas>(&FImage);
        // FOnChange is read at each change, so a handler set after the canvas was created still
        // hears of its drawing.
        FCanvas->SetOnChange([this](const QRegion& region) {
            if (FOnChange)
                FOnChange(region);
        });
    }
    return *FCanvas;
}

void TBitmap::SetOnChange(TCanvas::TChangeHandler handler)
{
    FOnChange = std::move(handler);
}

void TBitmap::Replace(QImage image)
{
    // Must precede the move: going from 10x10 to 20x5, rows 5 to 9 still count as changed.
    const QRegion changed = QRegion(FImage.rect()) | QRegion(image.rect());
    FImage = std::move(image);
    if (FOnChange && !changed.isEmpty())
        FOnChange(changed);
}
