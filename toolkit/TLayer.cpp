/*
 * Works out which pixels a control contributes to its form and where they show. For the form the
 * layer is the window surface less the areas that image pictures fill; for an image it is its
 * picture, clipped by its ancestors. Both cases also collect what other widgets cover, so that the
 * caller can treat those parts differently.
 */
#include "TLayer.h"

#include "TImage.h"

namespace {

bool ShownChild(const QObject* object)
{
    // This check must come first: the cast below is valid only for widgets, and children() also
    // holds layouts and other plain objects.
    if (!object->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(object);
    return !widget->isWindow() && widget->isVisible();
}

QRect OnForm(const QWidget& form, const QWidget& widget)
{
    return {widget.mapTo(&form, QPoint(0, 0)), widget.size()};
}

// The part of a widget that its ancestors up to the form let show.
QRect VisibleArea(const QWidget& form, const QWidget& widget)
{
    QRect area = OnForm(form, widget);
    // Clipping by each ancestor matters in a scroll area: a child 300 wide in a viewport 200 wide
    // shows 200 at most.
    for (const QWidget* parent = widget.parentWidget(); parent != &form;
         parent = parent->parentWidget())
        area &= OnForm(form, *parent);
    return area & form.rect();
}

// Where a shown image shows its picture.
QRect PictureArea(const QWidget& form, const TImage& image)
{
    const TBitmap* picture = image.Picture();
    if (!picture || !image.isVisible())
        return {};
    // The picture is drawn unscaled from the top-left corner, so a picture of 100 by 50 in an
    // image of 200 by 200 fills only 100 by 50.
    const QRect drawn(image.mapTo(&form, QPoint(0, 0)), QSize(picture->Width(), picture->Height()));
    return drawn & VisibleArea(form, image);
}

// What lies above a widget: the shown siblings after it, and after each of its
// ancestors up to the form.
QRegion Above(const QWidget& form, const QWidget& widget)
{
    QRegion above;
    for (const QWidget* level = &widget; level != &form; level = level->parentWidget()) {
        const QObjectList& siblings = level->parentWidget()->children();
        // Qt keeps children in stacking order, so only those after this one can lie over it.
        for (auto sibling = siblings.begin() + siblings.indexOf(level) + 1;
             sibling != siblings.end(); ++sibling) {
            if (ShownChild(*sibling))
                above += OnForm(form, *static_cast<const QWidget*>(*sibling));
        }
    }
    return above;
}

} // namespace

std::optional<TLayer> LayerOf(const QWidget& form, const QImage& surface, const QWidget& control)
{
    if (&control == &form) {
        TLayer layer{&surface, {}, surface.rect() & form.rect(), {}};
        for (const TImage* image : form.findChildren<TImage*>())
            layer.Shown -= PictureArea(form, *image);
        for (const QObject* child : form.children()) {
            // Images are left out because their pictures have already been taken from Shown.
            if (ShownChild(child) && !qobject_cast<const TImage*>(child))
                layer.Covered += static_cast<const QWidget*>(child)->geometry();
        }
        return layer;
    }
    const auto* image = qobject_cast<const TImage*>(&control);
    if (!image || !image->Picture() || !form.isAncestorOf(image))
        return std::nullopt;
    return TLayer{&image->Picture()->Image(), image->mapTo(&form, QPoint(0, 0)),
                  PictureArea(form, *image), Above(form, *image)};
}
