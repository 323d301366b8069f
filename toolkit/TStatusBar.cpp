#include "TStatusBar.h"

#include <QPaintEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace {
constexpr int TextMargin = 3;
}

TStatusBar::TStatusBar(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
}

void TStatusBar::SetPanelText(int index, const QString& text)
{
    TStatusPanel& panel = FPanels.at(Index(index));
    if (panel.Text == text)
        return;
    panel.Text = text;
    update(PanelRect(index));
}

QRect TStatusBar::PanelRect(int index) const
{
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += FPanels.at(Index(i)).Width;
    return {left, 0, FPanels.at(Index(index)).Width, height()};
}

QRect TStatusBar::PanelTextRect(int index) const
{
    return PanelRect(index).adjusted(TextMargin, 1, -TextMargin, -1);
}

QStringList TStatusBar::panelTexts() const
{
    QStringList texts;
    for (const TStatusPanel& panel : FPanels)
        texts << panel.Text;
    return texts;
}

void TStatusBar::setPanelTexts(const QStringList& texts)
{
    SetPanelCount(std::max(texts.size(), static_cast<qsizetype>(FPanels.size())));
    for (qsizetype i = 0; i < texts.size(); ++i)
        FPanels[static_cast<std::size_t>(i)].Text = texts[i];
    update();
}

QStringList TStatusBar::panelWidths() const
{
    QStringList widths;
    for (const TStatusPanel& panel : FPanels)
        widths << QString::number(panel.Width);
    return widths;
}

void TStatusBar::setPanelWidths(const QStringList& widths)
{
    SetPanelCount(std::max(widths.size(), static_cast<qsizetype>(FPanels.size())));
    for (qsizetype i = 0; i < widths.size(); ++i)
        FPanels[static_cast<std::size_t>(i)].Width = widths[i].toInt();
    update();
}

void TStatusBar::SetPanelCount(qsizetype count)
{
    FPanels.resize(static_cast<std::size_t>(count));
}

void TStatusBar::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    for (int i = 0; i < PanelCount(); ++i) {
        qDrawShadePanel(&painter, PanelRect(i), palette(), true, 1);
        painter.drawText(PanelTextRect(i), TextFlags, PanelText(i));
    }
}
