#include "TPageControl.h"

#include <QFontMetrics>
#include <QProxyStyle>
#include <QTabBar>

namespace {

// Narrows the horizontal space around the tab labels of one tab bar so that
// every tab fits the width of its page control.
class TFittedTabStyle : public QProxyStyle
{
public:
    explicit TFittedTabStyle(QTabBar* tabBar)
        : FTabBar(tabBar)
    {
        setParent(tabBar);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override
    {
        const int usual = QProxyStyle::pixelMetric(metric, option, widget);
        if (metric != PM_TabBarTabHSpace || widget != FTabBar || FTabBar->count() == 0)
            return usual;
        return std::clamp(FittedSpace(), MinSpace, usual);
    }

private:
    static constexpr int MinSpace = 4;
    // What the style adds to a tab beyond the label and its spacing (frame, overlap).
    static constexpr int TabFrame = 4;

    int FittedSpace() const
    {
        const QWidget* control = FTabBar->parentWidget();
        const int available = control ? control->width() : FTabBar->width();
        const QFontMetrics metrics(FTabBar->font());
        int labels = 0;
        for (int i = 0; i < FTabBar->count(); ++i)
            labels += metrics.size(Qt::TextShowMnemonic, FTabBar->tabText(i)).width() + TabFrame;
        return (available - labels) / FTabBar->count();
    }

    QTabBar* FTabBar;
};

} // namespace

TPageControl::TPageControl(QWidget* parent)
    : QTabWidget(parent)
{
    tabBar()->setStyle(new TFittedTabStyle(tabBar()));
}
