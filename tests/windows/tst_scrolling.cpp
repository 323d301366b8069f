// The drawing window smaller than its layout: below 315 x 187 its controls
// scroll above the status bars, and each of them can be brought into view;
// at the layout's size or more nothing scrolls and nothing moves.

#include "DrawingChecks.h"
#include "TWindowFixture.h"

#include <TApplication.h>
#include <TStatusBar.h>
#include <ufrmDraw.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// The controls of the window outside the status bars, with the page each is
// on (NoPage: on the form) and its place in the layout, relative to the form
// for those on the form.
struct TPlaced
{
    const char* Name;
    TfrmDraw::TPage Page;
    QRect Layout;
};

// clang-format off
const TPlaced Controls[] = {
    {"PageControl1", NoPage, {8, 8, 305, 97}},
    {"Button1", NoPage, {240, 112, 75, 25}},
    {"chkRubber", NoPage, {8, 112, 105, 17}},
    {"chkImage", NoPage, {112, 112, 121, 17}},
    {"Label1", TfrmDraw::BitmapPage, {}}, {"edtFileName", TfrmDraw::BitmapPage, {}},
    {"cmdFileName", TfrmDraw::BitmapPage, {}}, {"chkStretch", TfrmDraw::BitmapPage, {}},
    {"Label2", TfrmDraw::TextPage, {}}, {"edtText", TfrmDraw::TextPage, {}},
    {"chkTextRect", TfrmDraw::TextPage, {}}, {"cmbHAlign", TfrmDraw::TextPage, {}},
    {"cmbVAlign", TfrmDraw::TextPage, {}},
    {"cmdWiggle", TfrmDraw::AnimatePage, {}}, {"Label3", TfrmDraw::AnimatePage, {}},
    {"spinInterval", TfrmDraw::AnimatePage, {}},
};
// clang-format on

QScrollArea* Area()
{
    return DrawForm()->findChild<QScrollArea*>();
}

// Resized as a user resizes it, and laid out.
void ResizeDrawForm(QSize size)
{
    DrawForm()->resize(size);
    Settle();
}

// Moves a scroll bar the way its arrows and track allow, no further.
void Scroll(QScrollBar* bar, int value)
{
    bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
    Settle();
}

} // namespace

class tst_Scrolling : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void scrollBarsBelowTheRange_data();
    void scrollBarsBelowTheRange();
    void controlsWhereTheLayoutPutsThem_data();
    void controlsWhereTheLayoutPutsThem();
    void everyControlScrollsIntoView_data();
    void everyControlScrollsIntoView();
    void tabbingScrollsTheFocusIntoView();

private:
    std::optional<TWindowFixture> FFixture;
};

void tst_Scrolling::init()
{
    FFixture.emplace().StartProgram();
    DrawForm()->Show();
    QVERIFY(QTest::qWaitForWindowExposed(DrawForm()));
    Settle();
}

void tst_Scrolling::cleanup()
{
    const QStringList reports = TWindowFixture::End(FFixture);
    QVERIFY2(reports.isEmpty(), qPrintable(reports.join(u'\n')));
}

void tst_Scrolling::scrollBarsBelowTheRange_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("scrolls");
    // Narrower or lower than the range by one pixel, the scroll bar that
    // appears takes room from the other way, which then scrolls as well.
    // clang-format off
    QTest::newRow("layout size") << QSize(320, 190) << false;
    QTest::newRow("exactly the range") << QSize(315, 187) << false;
    QTest::newRow("larger") << QSize(700, 500) << false;
    QTest::newRow("one pixel narrower") << QSize(314, 187) << true;
    QTest::newRow("one pixel lower") << QSize(315, 186) << true;
    QTest::newRow("much smaller") << QSize(150, 100) << true;
    // clang-format on
}

// Scroll bars come exactly below the range. At any size the status bars take
// the whole width at the bottom edge.
void tst_Scrolling::scrollBarsBelowTheRange()
{
    QFETCH(QSize, size);
    QFETCH(bool, scrolls);
    TfrmDraw* form = DrawForm();

    ResizeDrawForm(size);

    QVERIFY(Area());
    QCOMPARE(form->size(), size);
    QCOMPARE(Area()->horizontalScrollBar()->isVisible(), scrolls);
    QCOMPARE(Area()->verticalScrollBar()->isVisible(), scrolls);
    QCOMPARE(form->StatusBar1->geometry(), QRect(0, size.height() - 26, size.width(), 26));
    QCOMPARE(form->StatusBar2->geometry(), QRect(0, size.height() - 50, size.width(), 24));
    QVERIFY(form->StatusBar1->isVisible() && form->StatusBar2->isVisible());
    QCOMPARE(Area()->geometry(), QRect(0, 0, size.width(), size.height() - 50));
}

void tst_Scrolling::controlsWhereTheLayoutPutsThem_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("layout");
    const std::pair<const char*, QSize> sizes[] = {
        {"layout size", {320, 190}}, {"exactly the range", {315, 187}}, {"larger", {700, 500}}};
    for (const auto& [name, size] : sizes)
        for (const TPlaced& control : Controls)
            if (control.Page == NoPage)
                QTest::addRow("%s, %s", name, control.Name)
                    << size << control.Name << control.Layout;
}

// Without scroll bars every control on the form is where the layout puts it.
void tst_Scrolling::controlsWhereTheLayoutPutsThem()
{
    QFETCH(QSize, size);
    QFETCH(QString, control);
    QFETCH(QRect, layout);
    ResizeDrawForm(size);
    const QWidget* widget = DrawForm()->findChild<QWidget*>(control);
    QVERIFY(widget);
    QCOMPARE(QRect(widget->mapTo(DrawForm(), QPoint(0, 0)), widget->size()), layout);
}

void tst_Scrolling::everyControlScrollsIntoView_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("control");
    QTest::addColumn<TfrmDraw::TPage>("page");
    for (const QSize size : {QSize(314, 186), QSize(200, 120), QSize(90, 75)}) {
        for (const TPlaced& control : Controls) {
            QTest::addRow("%dx%d %s", size.width(), size.height(), control.Name)
                << size << control.Name << control.Page;
        }
    }
}

// Whether the window shows the control at that point of the window.
bool Shows(QWidget* widget, QPoint at)
{
    const QWidget* shown = widget->window()->childAt(at);
    return shown && (shown == widget || widget->isAncestorOf(shown));
}

// With its page in front, each point of a control that the window shows at
// the layout's size (its middle, and near two opposite corners) can be
// brought into view with the scroll bars, and then shows there, covered by
// neither a scroll bar nor a status bar.
void tst_Scrolling::everyControlScrollsIntoView()
{
    QFETCH(QSize, size);
    QFETCH(QString, control);
    QFETCH(TfrmDraw::TPage, page);
    TfrmDraw* form = DrawForm();
    if (page != NoPage)
        form->PageControl1->setCurrentIndex(page);
    Settle();
    QWidget* widget = form->findChild<QWidget*>(control);
    QVERIFY(widget);
    const QRect rect = widget->rect().adjusted(2, 2, -2, -2);
    QList<QPoint> points;
    for (const QPoint point : {rect.center(), rect.topLeft(), rect.bottomRight()}) {
        if (Shows(widget, widget->mapTo(form, point)))
            points << point;
    }
    QVERIFY(!points.isEmpty() && points.front() == rect.center());

    ResizeDrawForm(size);
    QVERIFY(Area());
    QWidget* content = Area()->widget();
    for (const QPoint point : points) {
        const QPoint inContent = widget->mapTo(content, point);
        const QSize view = Area()->viewport()->size();
        Scroll(Area()->horizontalScrollBar(), inContent.x() - view.width() / 2);
        Scroll(Area()->verticalScrollBar(), inContent.y() - view.height() / 2);

        const QPoint at = widget->mapTo(form, point);
        QVERIFY2(Shows(widget, at),
                 qPrintable(QStringLiteral("%1,%2 of the control, at %3,%4 of the window")
                                .arg(point.x())
                                .arg(point.y())
                                .arg(at.x())
                                .arg(at.y())));
    }
}

// Going through the controls with Tab in a small window brings each into
// view: wholly when it fits the view, in part when it is larger.
void tst_Scrolling::tabbingScrollsTheFocusIntoView()
{
    TfrmDraw* form = DrawForm();
    ResizeDrawForm({120, 90});
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QVERIFY(Area());
    const QRect view = Area()->viewport()->rect();
    QStringList reached;
    for (int i = 0; i < 4; ++i) {
        QVERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        Settle();
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        reached << focus->objectName();
        QVERIFY2(Area()->viewport()->isAncestorOf(focus), qPrintable(reached.join(u' ')));
        const QRect shown(focus->mapTo(Area()->viewport(), QPoint(0, 0)), focus->size());
        const bool fits = shown.width() <= view.width() && shown.height() <= view.height();
        QVERIFY2(fits ? view.contains(shown) : view.intersects(shown),
                 qPrintable(focus->objectName()));
    }
    QCOMPARE(reached, (QStringList{"Button1", "chkRubber", "chkImage", "qt_tabwidget_tabbar"}));
}

QTEST_MAIN(tst_Scrolling)
#include "tst_scrolling.moc"
