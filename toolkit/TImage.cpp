/*
 * A widget that paints a picture made on the first use of its canvas and passes each change the
 * picture signals on to the form.
 */
#include "TImage.h"

#include "TForm.h"

#include <QPaintEvent>
#include <QPainter>

TImage::TImage(QWidget* parent)
    : QWidget(parent)
{
}

TImage::~TImage() = default;

TCanvas& TImage::Canvas()
{
    if (!FPicture) {
        FPicture = std::make_unique<TBitmap>();
        FPicture->SetSize(width(), height());
        FPicture->SetOnChange([this](const QRegion& region) { TForm::Flush(this, region); });
        // A new picture takes up the whole widget, so all of it is flushed.
        TForm::Flush(this, rect());
    }
    return FPicture->Canvas();
}

void TImage::paintEvent(QPaintEvent* event)
{
    if (!FPicture)
        return;
    QPainter painter(this);
    for (const QRect& rect : event->region())
        painter.drawImage(rect.topLeft(), FPicture->Image(), rect);
}
