/*
 * Paints the expected picture of a status bar from the rectangles, font and palette that the bar
 * itself reports.
 */
#include "ControlLooks.h"

#include <TStatusBar.h>

#include <QPainter>
#include <qdrawutil.h>

QImage StatusBarLook(const TStatusBar& bar, const QStringList& texts, int ratio)
{
    QImage look(bar.size() * ratio, QImage::Format_RGB32);
    // The painter keeps working in the bar's own coordinates: a 200x20 bar at ratio 2 gets 400x40
    // pixels.
    look.setDevicePixelRatio(ratio);
    const QPalette& colours = bar.palette();
    look.fill(colours.color(QPalette::Window));
    QPainter painter(&look);
    painter.setFont(bar.font());
    painter.setPen(colours.color(QPalette::WindowText));
    for (int i = 0; i < texts.size(); ++i) {
        qDrawShadePanel(&painter, bar.PanelRect(i), colours, true, 1);
        painter.drawText(bar.PanelTextRect(i), TStatusBar::TextFlags, texts[i]);
    }
    return look;
}
