/*
 * Keeps a row of text panels drawn in an off-screen image that each paint copies to the widget. A
 * new panel text redraws just that panel in the image and flushes its inside. New lists of texts
 * or widths, and changes of font or colours, discard the image instead, and the next paint draws
 * it anew. DrawPanel needs the image and the colours that DrawAll sets up, so it runs only after
 * Pixels() has found the image current or from DrawAll itself.
 */
#include "TStatusBar.h"

#include "TForm.h"

#include <QPaintEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace {
constexpr int TextMargin = 3;
}

TStatusBar::TStatusBar(QWidget* parent)
    : QWidget(parent)
{
    // Every pixel comes from its own, so nothing beneath is painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Its texts need no shaping, which costs most of drawing one.
    QFont unshaped;
    unshaped.setStyleStrategy(QFont::PreferNoShaping);
    setFont(unshaped);
}

void TStatusBar::SetPanelText(int index, const QString& text)
{
    TStatusPanel& panel = FPanels.at(Index(index));
    if (panel.Text == text)
        return;
    panel.Text = text;
    // Without a current image the text is only stored; the next paint draws all the panels.
    if (Pixels())
        DrawPanel(index);
    TForm::Flush(this, PanelInside(index));
}

QRect TStatusBar::PanelRect(int index) const
{
    // A panel starts where the widths before it end: with widths 50, 80 and 30, panel 2 starts at
    // 130.
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += FPanels.at(Index(i)).Width;
    return {left, 0, FPanels.at(Index(index)).Width, height()};
}

QRect TStatusBar::PanelInside(int index) const
{
    // The outermost pixel on each side belongs to the shaded frame, which DrawAll draws once and a
    // text change leaves untouched.
    return PanelRect(index).adjusted(1, 1, -1, -1);
}

QRect TStatusBar::PanelTextRect(int index) const
{
    return PanelRect(index).adjusted(TextMargin, 1, -TextMargin, -1);
}

const QImage* TStatusBar::Pixels() const
{
    const qreal ratio = devicePixelRatio();
    // The image counts in device pixels: a bar of 200 by 20 at ratio 1.5 needs 300 by 30. A resize
    // or a move to a screen with another ratio thus makes it outdated.
    const bool current = !FPixels.isNull() && FPixels.devicePixelRatio() == ratio &&
                         FPixels.size() == (QSizeF(size()) * ratio).toSize();
    return current ? &FPixels : nullptr;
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
    // A shorter list never removes panels: two texts for three panels leave the third as it was.
    SetPanelCount(std::max(texts.size(), static_cast<qsizetype>(FPanels.size())));
    for (qsizetype i = 0; i < texts.size(); ++i)
        FPanels[static_cast<std::size_t>(i)].Text = texts[i];
    Invalidate();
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
    // Text that is not a number gives width 0.
    for (qsizetype i = 0; i < widths.size(); ++i)
        FPanels[static_cast<std::size_t>(i)].Width = widths[i].toInt();
    Invalidate();
}

void TStatusBar::SetPanelCount(qsizetype count)
{
    FPanels.resize(static_cast<std::size_t>(count));
}

void TStatusBar::Invalidate()
{
    FPixels = QImage();
    update();
}

void TStatusBar::DrawAll()
{
    const qreal ratio = devicePixelRatio();
    FPixels = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_RGB32);
    FPixels.setDevicePixelRatio(ratio);
    // The colours are kept for later single-panel redraws, so that these match the rest of the
    // image.
    FText = palette().color(foregroundRole());
    FBackground = palette().color(backgroundRole());
    FPixels.fill(FBackground);
    {
        // This painter must end before DrawPanel opens its own, as an image takes one painter at a
        // time.
        QPainter painter(&FPixels);
        for (int i = 0; i < PanelCount(); ++i)
            qDrawShadePanel(&painter, PanelRect(i), palette(), true, 1);
    }
    for (int i = 0; i < PanelCount(); ++i)
        DrawPanel(i);
}

void TStatusBar::DrawPanel(int index)
{
    QPainter painter(&FPixels);
    const QRect inside = PanelInside(index);
    // The clip keeps a long text off the frame and the neighbouring panels.
    painter.setClipRect(inside);
    painter.fillRect(inside, FBackground);
    painter.setFont(font());
    painter.setPen(FText);
    painter.drawText(PanelTextRect(index), TextFlags, PanelText(index));
}

void TStatusBar::paintEvent(QPaintEvent* event)
{
    if (!Pixels())
        DrawAll();
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(QPoint(0, 0), FPixels);
}

void TStatusBar::changeEvent(QEvent* event)
{
    // The colours are the palette's of the window's state, active or not.
    const QEvent::Type type = event->type();
    // Activation matters only if the active and inactive palettes differ; otherwise the image
    // stays valid.
    const bool coloursChange =
        type == QEvent::PaletteChange || (type == QEvent::ActivationChange &&
                                          !palette().isEqual(QPalette::Active, QPalette::Inactive));
    if (type == QEvent::FontChange || coloursChange)
        Invalidate();
    QWidget::changeEvent(event);
}
