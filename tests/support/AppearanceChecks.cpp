/*
 * Turns colours and painted swatches into the same six-digit text, so that tests compare strings,
 * and brings a page forward by a mouse click on its tab.
 */
#include "AppearanceChecks.h"

#include <ufrmApp.h>

#include <QImage>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

QString Hex(TColor colour)
{
    return QStringLiteral("%1").arg(colour, 6, 16, QLatin1Char('0'));
}

QString SwatchColour(QLineEdit* swatch)
{
    const QImage shown = swatch->grab().toImage();
    return Hex(shown.pixel(shown.rect().center()) & 0xFFFFFF);
}

void ShowPageOf(const TfrmApp& form, QWidget* control)
{
    QWidget* page = control;
    // Climbs until the parent is the page control's inner stack: indexOf knows the pages
    // themselves and gives -1 for a control nested deeper.
    while (page && page->parentWidget() && !qobject_cast<QStackedWidget*>(page->parentWidget()))
        page = page->parentWidget();
    const int index = form.PageControl1->indexOf(page);
    QVERIFY(index >= 0);
    QTabBar* tabs = form.PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    QCOMPARE(form.PageControl1->currentIndex(), index);
}
