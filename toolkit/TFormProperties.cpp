/*
 * Lays out a form from dynamic properties set on it and its children, then keeps the layout up to
 * date through an event filter. Apply records how far each bottom-aligned control sits from the
 * lower edge and may move the other children into a scroll area. Each later resize places the
 * controls from those records and gives the area the height left above them. Apply must run once,
 * after the children exist, because it appends to the records without clearing them.
 */
#include "TFormProperties.h"

#include <TColors.h>
#include <TFont.h>

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>

namespace {

bool IsBottomAligned(const QWidget* control)
{
    return control->property(TFormProperties::Align).toString() == QLatin1String("bottom");
}

} // namespace

TFormProperties::TFormProperties(QWidget& form)
    : QObject(&form)
    , FForm(form)
{
    FForm.installEventFilter(this);
}

void TFormProperties::Apply()
{
    if (const QVariant position = FForm.property(Position); position.isValid())
        FForm.move(position.toPoint());
    // An unknown colour name falls back to clBackground.
    if (const QVariant name = FForm.property(Color); name.isValid())
        SetWindowColor(FForm, ColorFromName(name.toString()).value_or(clBackground));
    // The order matters: labels are measured in their final font, and the scroll range needs the
    // recorded bottom-aligned controls.
    ApplyFontHeights();
    FitLabels();
    ApplyAlignment();
    ApplyScrollRange();
    ApplyActiveControl();
}

void TFormProperties::SetWindowColor(QWidget& widget, TColor colour)
{
    QPalette colours = widget.palette();
    colours.setColor(QPalette::Window, ToQColor(colour));
    widget.setPalette(colours);
}

bool TFormProperties::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &FForm)
        return false;
    if (event->type() == QEvent::Resize)
        Arrange();
    else if (event->type() == QEvent::DynamicPropertyChange &&
             static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == FontHeight)
        ApplyFontHeight(FForm);
    // False lets the form handle the event too.
    return false;
}

void TFormProperties::ApplyFontHeight(QWidget& widget)
{
    const QVariant height = widget.property(FontHeight);
    // A font sized in points reports a pixel size of -1, so it never matches a positive height and
    // is replaced.
    if (!height.isValid() || widget.font().pixelSize() == height.toInt())
        return;
    TFont font;
    font.AssignQFont(widget.font());
    font.SetHeight(height.toInt());
    widget.setFont(font.ToQFont());
}

void TFormProperties::ApplyFontHeights()
{
    ApplyFontHeight(FForm);
    for (QWidget* widget : FForm.findChildren<QWidget*>())
        ApplyFontHeight(*widget);
}

void TFormProperties::FitLabels()
{
    for (QLabel* label : FForm.findChildren<QLabel*>())
        label->resize(label->sizeHint().width(), label->height());
}

void TFormProperties::ApplyAlignment()
{
    for (QWidget* child : FForm.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // bottom() is the last row inside the control, hence the - 1: in a form 300 high, a
        // control at y 260 with height 30 has bottom 289 and gap 10.
        if (IsBottomAligned(child))
            FBottomAligned.push_back({child, FForm.height() - child->geometry().bottom() - 1});
    }
}

// The controls keep their places inside the scrolled area, which is as large
// as the window allows: at the layout's size or more it shows no scroll bar.
// The range holds the bottom-aligned controls, which stay below the area. The
// area takes no focus itself, so the tab order stays the layout's.
void TFormProperties::ApplyScrollRange()
{
    const QVariant range = FForm.property(ScrollRange);
    if (!range.isValid())
        return;
    int alignedHeight = 0;
    for (const TBottomAligned& aligned : FBottomAligned)
        alignedHeight = std::max(alignedHeight, FForm.height() - aligned.Control->y());
    auto* content = new QWidget;
    // With that control 40 rows go to the aligned part, so a range of 500 x 300 leaves the content
    // at least 500 x 260.
    content->setMinimumSize(range.toSize() - QSize(0, alignedHeight));
    for (QWidget* child : FForm.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!IsBottomAligned(child))
            child->setParent(content);
    }
    // Made after the loop above, which would otherwise move the area into its own content.
    auto* area = new QScrollArea(&FForm);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    area->setWidget(content);
    FScrolled = area;
    Arrange();
}

void TFormProperties::ApplyActiveControl()
{
    if (const QVariant name = FForm.property(ActiveControl); name.isValid()) {
        if (auto* control = FForm.findChild<QWidget*>(name.toString()))
            control->setFocus();
    }
}

void TFormProperties::Arrange()
{
    const int height = FForm.height();
    int top = height;
    for (const TBottomAligned& aligned : FBottomAligned) {
        const int h = aligned.Control->height();
        // At a form height of 400, the same control lands at 400 - 10 - 30 = 360, which is also
        // the area's height.
        aligned.Control->setGeometry(0, height - aligned.Gap - h, FForm.width(), h);
        top = std::min(top, aligned.Control->y());
    }
    if (FScrolled)
        FScrolled->setGeometry(0, 0, FForm.width(), std::max(top, 0));
}
