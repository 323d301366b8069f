#pragma once

#include "TEvents.h"

#include <TBitmap.h>

#include <QWidget>
#include <memory>

// Image control. It holds no picture until its surface is first asked for,
// which gives it a white bitmap of the control's size. The bitmap is shown
// unscaled at the control's top-left whenever the control is visible, and each
// drawing operation on it shows only the region it touched. It is not opaque:
// the form beneath is painted too, so that a repaint of the window always
// reaches the form's OnPaint.
class TImage : public QWidget, public TMouseEvents
{
    Q_OBJECT

public:
    explicit TImage(QWidget* parent = nullptr);
    ~TImage() override;

    TCanvas& Canvas();
    // The picture, or none before the first request for the surface.
    const TBitmap* Picture() const { return FPicture.get(); }
    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<TBitmap> FPicture;
};
