#include "TForm.h"

#include "SurfaceMemory.h"
#include "TMouseRouter.h"
#include "TPresenter.h"

#include <TColors.h>
#include <TFont.h>
#include <TXEvents.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QWindow>
#include <algorithm>

namespace {

// Qt deprecated the region of an expose event in favour of paint events, but a
// widget's backing store flushes an uncovered area without painting it, so the
// exposed region is the only way to learn of that repaint.
QRegion ExposedRegion(const QExposeEvent& event)
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return event.region();
    QT_WARNING_POP
}

bool IsBottomAligned(const QWidget* control)
{
    return control->property("align").toString() == QLatin1String("bottom");
}

} // namespace

TForm::TForm(TForm* owner)
    : FOwner(owner)
    , FRouter(std::make_unique<TMouseRouter>(this))
    , FCanvas(&FBacking)
    , FPresenter(std::make_unique<TPresenter>(*this, FBacking))
{
    if (FOwner)
        FOwner->FOwned.push_back(this);
    // The paint event copies every pixel it is asked for from the backing image,
    // so Qt need not fill them with the window colour first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FCanvas.SetOnChange([this](const QRegion& region) { Flush(this, region); });
}

TForm::~TForm() = default;

void TForm::Free()
{
    Fire(OnDestroy, this);
    while (!FOwned.empty()) {
        TForm* owned = FOwned.back();
        FOwned.pop_back();
        owned->FOwner = nullptr;
        owned->Free();
    }
    if (FOwner)
        std::erase(FOwner->FOwned, this);
    delete this;
}

void TForm::Show()
{
    show();
    raise();
}

void TForm::BringToFront()
{
    raise();
    // An open modal window stays in front: behind this one it would take every
    // click unseen, and the program would look hung.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this)
        modal->raise();
    emit broughtToFront();
}

void TForm::Loaded()
{
    if (const QVariant position = property("position"); position.isValid())
        move(position.toPoint());
    if (const QVariant name = property("color"); name.isValid())
        SetColor(ColorFromName(name.toString()).value_or(clBackground));
    ApplyFontHeights();
    FitLabels();
    ApplyAlignment();
    ApplyScrollRange();
    FRouter->Add(this, this);
    for (QWidget* child : findChildren<QWidget*>()) {
        if (auto* events = dynamic_cast<TMouseEvents*>(child))
            FRouter->Add(child, events);
    }
    if (const QVariant name = property("activeControl"); name.isValid()) {
        if (auto* control = findChild<QWidget*>(name.toString()))
            control->setFocus();
    }
    ResizeBacking();
}

void TForm::SetColor(TColor colour)
{
    FColor = colour;
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ToQColor(FColor));
    setPalette(colours);
}

void TForm::ApplyFontHeights()
{
    QList<QWidget*> widgets = findChildren<QWidget*>();
    widgets.prepend(this);
    for (QWidget* widget : widgets) {
        const QVariant height = widget->property("fontHeight");
        if (!height.isValid())
            continue;
        TFont font;
        font.AssignQFont(widget->font());
        font.SetHeight(height.toInt());
        widget->setFont(font.ToQFont());
    }
}

// Labels take the width of their text, so that a font wider than the one the
// layout was made with does not cut them off.
void TForm::FitLabels()
{
    for (QLabel* label : findChildren<QLabel*>())
        label->resize(label->sizeHint().width(), label->height());
}

void TForm::ApplyAlignment()
{
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (IsBottomAligned(child))
            FBottomAligned.push_back({child, height() - child->geometry().bottom() - 1});
    }
}

// The controls keep their places inside the scrolled area, which is as large
// as the window allows: at the layout's size or more it shows no scroll bar.
// The range holds the bottom-aligned controls, which stay below the area. The
// area takes no focus itself, so the tab order stays the layout's.
void TForm::ApplyScrollRange()
{
    const QVariant range = property("scrollRange");
    if (!range.isValid())
        return;
    int alignedHeight = 0;
    for (const TBottomAligned& aligned : FBottomAligned)
        alignedHeight = std::max(alignedHeight, height() - aligned.Control->y());
    auto* content = new QWidget;
    content->setMinimumSize(range.toSize() - QSize(0, alignedHeight));
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!IsBottomAligned(child))
            child->setParent(content);
    }
    auto* area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    area->setWidget(content);
    FScrolled = area;
    ArrangeAligned();
}

void TForm::ArrangeAligned()
{
    int top = height();
    for (const TBottomAligned& aligned : FBottomAligned) {
        const int h = aligned.Control->height();
        aligned.Control->setGeometry(0, height() - aligned.Gap - h, width(), h);
        top = std::min(top, aligned.Control->y());
    }
    if (FScrolled)
        FScrolled->setGeometry(0, 0, width(), std::max(top, 0));
}

void TForm::ResizeBacking()
{
    if (FBacking.size() == size())
        return;
    QImage next = SurfaceMemory::NewImage(size());
    next.fill(ToQColor(FColor));
    if (!FBacking.isNull()) {
        QPainter painter(&next);
        painter.drawImage(0, 0, FBacking);
    }
    FBacking = std::move(next);
}

void TForm::Erase(const QRegion& region)
{
    QPainter painter(&FBacking);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QColor colour = ToQColor(FColor);
    for (const QRect& rect : region)
        painter.fillRect(rect, colour);
}

void TForm::Flush(QWidget* control, const QRegion& region)
{
    if (auto* form = qobject_cast<TForm*>(control->window()))
        form->FPresenter->Changed(control, region);
    else
        control->update(region);
}

const char* TForm::PresentationPath() const
{
    return FPresenter->Path();
}

void TForm::paintEvent(QPaintEvent* event)
{
    const QRegion& region = event->region();
    const QRegion system = FPresenter->SystemPart(region);
    if (!system.isEmpty()) {
        Erase(system);
        Fire(OnPaint, this);
    }
    // Each copy clipped to its own rectangle: under the event's whole region the
    // raster engine blends span by span, and hands tall strips to its thread
    // pool, instead of copying rows.
    QPainter painter(this);
    for (const QRect& rect : region) {
        painter.setClipRect(rect);
        painter.drawImage(rect.topLeft(), FBacking, rect);
    }
}

void TForm::resizeEvent(QResizeEvent* event)
{
    ResizeBacking();
    ArrangeAligned();
    QWidget::resizeEvent(event);
}

void TForm::showEvent(QShowEvent* event)
{
    if (!FWatchingExposes && windowHandle()) {
        windowHandle()->installEventFilter(this);
        FWatchingExposes = true;
    }
    QWidget::showEvent(event);
}

void TForm::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closed();
}

// Qt's xcb platform passes the DestroyNotify of a window another client
// destroyed on and acts on it nowhere: the form would stay shown on a window
// that is gone. So it closes, as if from the window manager, once Qt is done
// with the event: the main form ends the program, a tool window is hidden.
// Qt drops a closed form's native window, so a later Show makes a new one.
bool TForm::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    if (TXEvents::IsDestroyOf(eventType, message, internalWinId()))
        QMetaObject::invokeMethod(this, &TForm::Close, Qt::QueuedConnection);
    return QWidget::nativeEvent(eventType, message, result);
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    // Marked dirty here, before Qt flushes the exposed area, it is painted (and
    // so cleared) instead of being copied back from the backing store.
    if (watched == windowHandle() && event->type() == QEvent::Expose)
        update(ExposedRegion(static_cast<const QExposeEvent&>(*event)));
    return QWidget::eventFilter(watched, event);
}
