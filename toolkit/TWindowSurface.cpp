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

TWindowSurface::TWindowSurface(QWidget& window)
    : FWindow(window)
    , FCanvas(&FImage)
{
}

void TWindowSurface::Resize()
{
    if (FImage.size() == FWindow.size())
        return;
    QImage next = SurfaceMemory::NewImage(FWindow.size());
    next.fill(FWindow.palette().color(QPalette::Window));
    if (!FImage.isNull()) {
        QPainter painter(&next);
        painter.drawImage(0, 0, FImage);
    }
    FImage = std::move(next);
}

void TWindowSurface::Erase(const QRegion& region)
{
    QPainter painter(&FImage);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QColor colour = FWindow.palette().color(QPalette::Window);
    for (const QRect& rect : region)
        painter.fillRect(rect, colour);
}

void TWindowSurface::Paint(const QRegion& region)
{
    // Each copy clipped to its own rectangle: under the event's whole region the
    // raster engine blends span by span, and hands tall strips to its thread
    // pool, instead of copying rows.
    QPainter painter(&FWindow);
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
// cleared) instead of being copied back from the backing store. A control that
// draws its own pixels too: their changes went to the window, not to the
// backing store, and Qt paints no opaque control for the window beneath it.
void TWindowSurface::Repaint(const QRegion& exposed)
{
    FWindow.update(exposed);
    for (QWidget* control : FWindow.findChildren<QWidget*>()) {
        if (dynamic_cast<TDrawnControl*>(control))
            control->update(exposed.translated(-control->mapTo(&FWindow, QPoint(0, 0))));
    }
}
