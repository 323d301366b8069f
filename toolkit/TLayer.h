#pragma once

#include <QPoint>
#include <QRegion>
#include <optional>

class QImage;
class QWidget;

// A control's pixels as the form shows them, in the form's coordinates.
struct TLayer
{
    const QImage* Pixels;
    QPoint Origin;   // where their top-left lies on the form
    QRegion Shown;   // the part of the form they show in
    QRegion Covered; // the part of that under other controls, which Qt paints
};

// The layer of the form's window surface `surface`, or of an image control's
// picture wherever the image sits under the form (in a scroll area too); none
// for another control or an image without a picture.
std::optional<TLayer> LayerOf(const QWidget& form, const QImage& surface, const QWidget& control);
