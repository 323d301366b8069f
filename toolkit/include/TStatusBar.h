#pragma once

#include <QStringList>
#include <QWidget>
#include <vector>

// Status bar made of panels, each with a text and a width in pixels, side by
// side from the left; no size grip. The panels are set in the Designer form as
// two string lists, panelTexts and panelWidths.
class TStatusBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QStringList panelTexts READ panelTexts WRITE setPanelTexts)
    Q_PROPERTY(QStringList panelWidths READ panelWidths WRITE setPanelWidths)

public:
    explicit TStatusBar(QWidget* parent = nullptr);

    int PanelCount() const { return static_cast<int>(FPanels.size()); }
    QString PanelText(int index) const { return FPanels.at(Index(index)).Text; }
    // Repaints only that panel, and only when the text changes.
    void SetPanelText(int index, const QString& text);
    int PanelWidth(int index) const { return FPanels.at(Index(index)).Width; }
    QRect PanelRect(int index) const;
    // Where a panel's text is drawn, and how it is placed there.
    QRect PanelTextRect(int index) const;
    static constexpr int TextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

    QStringList panelTexts() const;
    void setPanelTexts(const QStringList& texts);
    QStringList panelWidths() const;
    void setPanelWidths(const QStringList& widths);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct TStatusPanel
    {
        QString Text;
        int Width = 0;
    };

    static std::size_t Index(int index) { return static_cast<std::size_t>(index); }
    void SetPanelCount(qsizetype count);

    std::vector<TStatusPanel> FPanels;
};
