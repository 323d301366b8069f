#pragma once

#include "TDrawnControl.h"

#include <QImage>
#include <QStringList>
#include <QWidget>
#include <vector>

// Status bar made of panels, each with a text and a width in pixels, side by
// side from the left; no size grip. The panels are set in the Designer form as
// two string lists, panelTexts and panelWidths.
//
// It draws into pixels of its own: a new text draws its one panel, whose
// change the form shows with the drawing of the same event, and a paint only
// copies them.
class TStatusBar : public QWidget, public TDrawnControl
{
    Q_OBJECT
    Q_PROPERTY(QStringList panelTexts READ panelTexts WRITE setPanelTexts)
    Q_PROPERTY(QStringList panelWidths READ panelWidths WRITE setPanelWidths)

public:
    explicit TStatusBar(QWidget* parent = nullptr);

    int PanelCount() const { return static_cast<int>(FPanels.size()); }
    QString PanelText(int index) const { return FPanels.at(Index(index)).Text; }
    // Draws and shows only the inside of that panel, and only when the text changes.
    void SetPanelText(int index, const QString& text);
    int PanelWidth(int index) const { return FPanels.at(Index(index)).Width; }
    QRect PanelRect(int index) const;
    // Where a panel's text is drawn, and how it is placed there.
    QRect PanelTextRect(int index) const;
    static constexpr int TextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

    const QImage* Pixels() const override;

    QStringList panelTexts() const;
    void setPanelTexts(const QStringList& texts);
    QStringList panelWidths() const;
    void setPanelWidths(const QStringList& widths);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct TStatusPanel
    {
        QString Text;
        int Width = 0;
    };

    static std::size_t Index(int index) { return static_cast<std::size_t>(index); }
    void SetPanelCount(qsizetype count);
    // Inside the panel's frame, which a new text leaves as it is.
    QRect PanelInside(int index) const;
    // Drops the pixels; the next paint draws them anew.
    void Invalidate();
    void DrawAll();
    void DrawPanel(int index);

    std::vector<TStatusPanel> FPanels;
    QImage FPixels;
    // The colours the pixels are drawn in.
    QColor FText;
    QColor FBackground;
};
