#include "TWindowSurface.h"

#include "SurfaceMemory.h"

#include <TDrawnControl.h>

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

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

} // namespace

TWindowSurface::TWindowSurface(QWidget& window, TCanvas::TChangeHandler onChange)
    : FWindow(window)
    , FCanvas(&FImage)
{
    FCanvas.SetOnChange(std::move(onChange));
}

// The image of a window nobody draws on would only cost its memory, and the
// time to fill it, at the start.
TCanvas& TWindowSurface::Canvas()
{
    if (FImage.isNull())
        Fit();
    return FCanvas;
}

QColor TWindowSurface::Colour() const
{
    return FWindow.palette().color(QPalette::Window);
}

void TWindowSurface::Resize()
{
    if (!FImage.isNull())
        Fit();
}

void TWindowSurface::Fit()
{
    if (FImage.size() == FWindow.size())
        return;
    QImage next = SurfaceMemory::NewImage(FWindow.size());
    next.fill(Colour());
    if (!FImage.isNull()) {
        QPainter painter(&next);
        painter.drawImage(0, 0, FImage);
    }
    FImage = std::move(next);
}

void TWindowSurface::Erase(const QRegion& region)
{
    if (FImage.isNull())
        return;
    QPainter painter(&FImage);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QColor colour = Colour();
    for (const QRect& rect : region)
        painter.fillRect(rect, colour);
}

void TWindowSurface::Paint(const QRegion& region)
{
    QPainter painter(&FWindow);
    if (FImage.isNull()) {
        painter.setClipRegion(region);
        painter.fillRect(FWindow.rect(), Colour());
        return;
    }
    // Each copy clipped to its own rectangle: under the event's whole region the
    // raster engine blends span by span, and hands tall strips to its thread
    // pool, instead of copying rows.
    for (const QRect& rect : region) {
        painter.setClipRect(rect);
        painter.drawImage(rect.topLeft(), FImage, rect);
    }
}

void TWindowSurface::WatchExposes()
{
    if (FWatchingExposes || !FWindow.windowHandle())
        return;
    FWindow.windowHandle()->installEventFilter(this);
    FWatchingExposes = true;
}

bool TWindowSurface::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FWindow.windowHandle() && event->type() == QEvent::Expose)
        Repaint(ExposedRegion(static_cast<const QExposeEvent&>(*event)));
    return false;
}

// Marked dirty before Qt flushes the exposed area, it is painted (and so
// cleared) instead of being copied back from the backing store. A window
// without an image shows its colour, which the backing store holds as it is.
// A control that draws its own pixels is painted too: their changes went to
// the window, not to the backing store, and Qt paints no opaque control for
// the window beneath it.
void TWindowSurface::Repaint(const QRegion& exposed)
{
    if (!FImage.isNull())
        FWindow.update(exposed);
    for (QWidget* control : FWindow.findChildren<QWidget*>()) {
        if (dynamic_cast<TDrawnControl*>(control))
            control->update(exposed.translated(-control->mapTo(&FWindow, QPoint(0, 0))));
    }
}
