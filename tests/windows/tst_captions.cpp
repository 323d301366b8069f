// Every caption of the drawing and appearance windows (labels, check boxes,
// buttons, tabs, status panels, and the entries of the pick-only lists) shows
// whole: drawn alone by the style, as the control draws it, its pixels lie
// inside the control's place for them, touch no sibling and are not cut off
// by any parent. The output window has no captions. CTest runs this at 96 dpi,
// at 75 dpi and at a scale factor of 2.

#include "DrawingChecks.h"
#include "TWindowFixture.h"

#include <TApplication.h>
#include <TComboBox.h>
#include <TStatusBar.h>
#include <ufrmApp.h>
#include <ufrmDraw.h>
#include <ufrmOutput.h>

#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <functional>

namespace {

// One caption: where in its control it may draw, what inside the control it
// must leave alone (an indicator, an arrow, the other tabs or panels) and the
// pixels it draws, all in the control's coordinates.
struct TCaption
{
    QString Name;
    QWidget* Control = nullptr;
    QRect Own;
    QList<QRect> Others;
    QRect Ink;
};

constexpr int Room = 64;

// The styles clip a caption to the rectangle they lay it out in. Grown on the
// sides the alignment leaves free, the rectangle places the caption where it
// was and clips nothing.
QRect Unclipped(QRect rect, int alignment)
{
    if (alignment & Qt::AlignHCenter)
        rect.adjust(-Room, 0, Room, 0);
    else if (alignment & Qt::AlignRight)
        rect.adjust(-Room, 0, 0, 0);
    else
        rect.adjust(0, 0, Room, 0);
    if (alignment & Qt::AlignVCenter)
        rect.adjust(0, -Room, 0, Room);
    else if (alignment & Qt::AlignBottom)
        rect.adjust(0, -Room, 0, 0);
    else
        rect.adjust(0, 0, 0, Room);
    return rect;
}

// The pixels `draw` paints in the control's coordinates, found in an image with
// room around the control, so that what the control would cut off shows too.
// Any pixel that is not the white background counts, anti-aliased edges too.
QRect InkOf(const QWidget* control, const std::function<void(QPainter&)>& draw)
{
    const qreal ratio = control->devicePixelRatioF();
    const QSize logical = control->size() + QSize(4 * Room, 4 * Room);
    QImage image(logical * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.translate(2 * Room, 2 * Room);
        painter.setFont(control->font());
        painter.setPen(control->palette().color(QPalette::WindowText));
        draw(painter);
    }
    const QRect device = Ink(image);
    if (device.isEmpty())
        return {};
    // Logical pixels that hold any of the device pixels.
    const QPoint topLeft(int(std::floor(device.left() / ratio)),
                         int(std::floor(device.top() / ratio)));
    const QPoint end(int(std::ceil((device.right() + 1) / ratio)),
                     int(std::ceil((device.bottom() + 1) / ratio)));
    return QRect(topLeft, end - QPoint(1, 1)).translated(-2 * Room, -2 * Room);
}

TCaption LabelCaption(QLabel* label)
{
    const QRect contents = label->contentsRect();
    const int flags = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    return {label->objectName(), label, contents, {}, InkOf(label, [&](QPainter& painter) {
                label->style()->drawItemText(&painter, Unclipped(contents, flags), flags,
                                             label->palette(), label->isEnabled(), label->text(),
                                             label->foregroundRole());
            })};
}

QStyleOptionButton ButtonOption(QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.state |= button->isChecked() ? QStyle::State_On : QStyle::State_Off;
    return option;
}

TCaption CheckBoxCaption(QCheckBox* box)
{
    QStyleOptionButton option = ButtonOption(box);
    const QStyle* style = box->style();
    const QRect indicator = style->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    const QRect contents = style->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    option.rect = Unclipped(contents, Qt::AlignLeft | Qt::AlignVCenter);
    return {box->objectName(), box, contents, {indicator}, InkOf(box, [&](QPainter& painter) {
                style->drawControl(QStyle::CE_CheckBoxLabel, &option, &painter, box);
            })};
}

TCaption PushButtonCaption(QPushButton* button)
{
    QStyleOptionButton option = ButtonOption(button);
    const QStyle* style = button->style();
    const QRect contents = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    option.rect = Unclipped(contents, Qt::AlignCenter);
    return {button->objectName(), button, contents, {}, InkOf(button, [&](QPainter& painter) {
                style->drawControl(QStyle::CE_PushButtonLabel, &option, &painter, button);
            })};
}

QList<TCaption> TabCaptions(QTabBar* tabs)
{
    QList<TCaption> captions;
    for (int i = 0; i < tabs->count(); ++i) {
        QStyleOptionTab option;
        option.initFrom(tabs);
        option.rect = tabs->tabRect(i);
        option.text = tabs->tabText(i);
        option.shape = tabs->shape();
        option.documentMode = tabs->documentMode();
        if (i == tabs->currentIndex())
            option.state |= QStyle::State_Selected;
        QList<QRect> others;
        for (int j = 0; j < tabs->count(); ++j) {
            if (j != i)
                others << tabs->tabRect(j);
        }
        const QRect text = tabs->style()->subElementRect(QStyle::SE_TabBarTabText, &option, tabs);
        option.rect = Unclipped(option.rect, Qt::AlignCenter);
        captions << TCaption{
            tabs->parentWidget()->objectName() + QStringLiteral(" tab ") + option.text, tabs, text,
            others, InkOf(tabs, [&](QPainter& painter) {
                tabs->style()->drawControl(QStyle::CE_TabBarTabLabel, &option, &painter, tabs);
            })};
    }
    return captions;
}

// Besides the texts they start with, the panels show these; the coordinates
// are the widest a pointer on a 1920 x 1080 screen gives.
QStringList PanelTexts(const TStatusBar* bar, int panel)
{
    QStringList texts{bar->PanelText(panel)};
    if (bar->objectName() == u"StatusBar1" && panel == 0)
        texts << QStringLiteral("Drawing on Form") << QStringLiteral("Drawing on Image");
    if (bar->objectName() == u"StatusBar1" && panel == 1)
        texts << QStringLiteral("X: 1915, Y: 1079");
    if (bar->objectName() == u"StatusBar2" && panel == 0)
        texts << QStringLiteral("Drawing at 1915, -134");
    texts.removeAll(QString());
    return texts;
}

QList<TCaption> PanelCaptions(TStatusBar* bar)
{
    QList<TCaption> captions;
    for (int i = 0; i < bar->PanelCount(); ++i) {
        QList<QRect> others;
        for (int j = 0; j < bar->PanelCount(); ++j) {
            if (j != i)
                others << bar->PanelRect(j);
        }
        // Inside the panel's one-pixel frame.
        const QRect inside = bar->PanelRect(i).adjusted(1, 1, -1, -1);
        for (const QString& text : PanelTexts(bar, i)) {
            captions << TCaption{
                QStringLiteral("%1 panel %2 \"%3\"").arg(bar->objectName()).arg(i).arg(text), bar,
                inside, others, InkOf(bar, [&](QPainter& painter) {
                    painter.drawText(bar->PanelTextRect(i), TStatusBar::TextFlags, text);
                })};
        }
    }
    return captions;
}

// Each entry of a pick-only list, as the closed list shows it.
QList<TCaption> ListCaptions(QComboBox* list)
{
    QList<TCaption> captions;
    const QStyle* style = list->style();
    for (int i = 0; i < list->count(); ++i) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.currentText = list->itemText(i);
        option.editable = false;
        option.frame = list->hasFrame();
        const QRect field =
            style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
        const QRect arrow =
            style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, list);
        option.rect = Unclipped(option.rect, Qt::AlignLeft | Qt::AlignVCenter);
        captions << TCaption{list->objectName() + QStringLiteral(" entry ") + option.currentText,
                             list,
                             field,
                             {arrow},
                             InkOf(list, [&](QPainter& painter) {
                                 style->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter,
                                                    list);
                             })};
    }
    return captions;
}

// The captions of the window's controls that show now.
QList<TCaption> ShownCaptions(QWidget* window)
{
    QList<TCaption> captions;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            captions << LabelCaption(label);
        else if (auto* box = qobject_cast<QCheckBox*>(widget))
            captions << CheckBoxCaption(box);
        else if (auto* button = qobject_cast<QPushButton*>(widget))
            captions << PushButtonCaption(button);
        else if (auto* tabs = qobject_cast<QTabBar*>(widget))
            captions << TabCaptions(tabs);
        else if (auto* bar = qobject_cast<TStatusBar*>(widget))
            captions << PanelCaptions(bar);
        else if (auto* list = qobject_cast<TComboBox*>(widget); list && !list->isEditable())
            captions << ListCaptions(list);
    }
    return captions;
}

QString Name(const QWidget* widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

QString Text(const QRect& rect)
{
    return QStringLiteral("(%1,%2 %3x%4)")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// What is wrong with the caption as the window shows it; empty when nothing is.
QStringList Faults(const TCaption& caption)
{
    QStringList faults;
    const QRect ink = caption.Ink;
    if (ink.isEmpty())
        return {QStringLiteral("draws nothing")};
    if (!caption.Own.contains(ink))
        faults << QStringLiteral("ink %1 leaves its place %2").arg(Text(ink), Text(caption.Own));
    for (const QRect& other : caption.Others) {
        if (other.intersects(ink))
            faults << QStringLiteral("ink %1 runs into %2").arg(Text(ink), Text(other));
    }
    const QWidget* control = caption.Control;
    const QRect inParent(control->mapToParent(ink.topLeft()), ink.size());
    for (const QWidget* sibling :
         control->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (sibling != control && sibling->isVisible() && sibling->geometry().intersects(inParent))
            faults << QStringLiteral("ink %1 runs into %2 %3")
                          .arg(Text(inParent), Name(sibling), Text(sibling->geometry()));
    }
    for (const QWidget* parent = control->parentWidget(); parent; parent = parent->parentWidget()) {
        const QRect inAncestor(control->mapTo(parent, ink.topLeft()), ink.size());
        if (!parent->rect().contains(inAncestor))
            faults << QStringLiteral("ink %1 cut off by %2 %3")
                          .arg(Text(inAncestor), Name(parent), Text(parent->rect()));
        if (parent->isWindow())
            break;
    }
    return faults;
}

} // namespace

class tst_Captions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void captionsShowWhole_data();
    void captionsShowWhole();

private:
    std::optional<TWindowFixture> FFixture;
};

void tst_Captions::init()
{
    FFixture.emplace().StartProgram();
    ShowOutput();
}

void tst_Captions::cleanup()
{
    FFixture.reset();
}

void tst_Captions::captionsShowWhole_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("controls"); // those with captions, each page in front in turn
    // clang-format off
    QTest::newRow("drawing") << "frmDraw" << QStringList{
        "Button1", "chkRubber", "chkImage", "PageControl1", "StatusBar1", "StatusBar2",
        "Label1", "cmdFileName", "chkStretch", "Label2", "chkTextRect", "cmbHAlign",
        "cmdWiggle", "Label3"};
    QTest::newRow("appearance") << "frmApp" << QStringList{
        "PageControl1", "Label1", "cmdColour", "Label2", "Label3", "ComboBox1", "Label4",
        "ComboBox2", "Label5", "cmdBrushColour", "Label6", "ComboBox3", "Label7",
        "cmdBrushBitmap", "cmdFont", "Button1", "Label8"};
    // clang-format on
}

void tst_Captions::captionsShowWhole()
{
    QFETCH(QString, window);
    QFETCH(QStringList, controls);
    auto* form = window == u"frmDraw" ? static_cast<QWidget*>(DrawForm())
                                      : static_cast<QWidget*>(frmOutput->AppForm());
    QVERIFY(QTest::qWaitForWindowExposed(form));
    qInfo("%s at %d dpi, device pixel ratio %g, in %s %dpx", qPrintable(window),
          form->logicalDpiY(), form->devicePixelRatioF(),
          qPrintable(QFontInfo(form->font()).family()), QFontInfo(form->font()).pixelSize());
    auto* pages = form->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    QVERIFY(pages);

    QStringList checked;
    QStringList faults;
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        Settle();
        for (const TCaption& caption : ShownCaptions(form)) {
            if (qEnvironmentVariableIsSet("CAPTIONS_DEBUG"))
                qInfo("%s: own %s ink %s size %dx%d", qPrintable(caption.Name),
                      qPrintable(Text(caption.Own)), qPrintable(Text(caption.Ink)),
                      caption.Control->width(), caption.Control->height());
            QWidget* owner = qobject_cast<QTabBar*>(caption.Control)
                                 ? caption.Control->parentWidget()
                                 : caption.Control;
            if (!checked.contains(owner->objectName()))
                checked << owner->objectName();
            for (const QString& fault : Faults(caption)) {
                const QString line = caption.Name + QStringLiteral(": ") + fault;
                if (!faults.contains(line))
                    faults << line;
            }
        }
    }

    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    checked.sort();
    controls.sort();
    QCOMPARE(checked, controls);
}

QTEST_MAIN(tst_Captions)
#include "tst_captions.moc"
