#pragma once

#include <QTabWidget>

// Page control whose tabs all show at once: when the tab labels with the style's
// usual spacing do not fit the control's width, the spacing around the labels
// shrinks instead of Qt adding scroll arrows.
class TPageControl : public QTabWidget
{
    Q_OBJECT

public:
    explicit TPageControl(QWidget* parent = nullptr);

    // The index of the active page, or -1 when no page is active.
    int PageIndex() const { return currentIndex(); }
};
