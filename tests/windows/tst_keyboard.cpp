// The drawing and appearance windows from the keyboard alone: Tab walks the
// controls in the layouts' order, each control does its work under Space or
// the arrow keys, and each label names the field it stands beside.

#include "AppPages.h"
#include "TWindowFixture.h"

#include <TApplication.h>
#include <TColorDialog.h>
#include <TFontDialog.h>
#include <TImage.h>
#include <TOpenDialog.h>
#include <ufrmApp.h>
#include <ufrmDraw.h>
#include <ufrmOutput.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using TProbe = std::function<QString()>;
// Registers the probe type with Qt's meta-type system, which addColumn and QFETCH need to carry a
// function from a data row to the test body.
Q_DECLARE_METATYPE(TProbe)

namespace {

// Anything but "draw" gives the appearance window; the rows write "app" for it.
TForm* Window(const QString& name)
{
    if (name == u"draw")
        return frmOutput->DrawForm();
    return frmOutput->AppForm();
}

// Asks for the current canvas anew at each call, so a probe that runs later reads whatever canvas
// the program is drawing on by then.
TCanvas& Surface()
{
    return *frmOutput->DrawForm()->CurrentCanvas();
}

// The layout's control that has the keyboard: the inner parts Qt builds a
// control of (a tab bar, a line edit) stand for it.
QString FocusName()
{
    // Climbs from the widget with the focus to the nearest ancestor with a name of its own. Qt
    // names its inner parts with a "qt_" prefix: the line edit in a spin box is
    // qt_spinbox_lineedit, so it is passed over and the spin box answers.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (!widget->objectName().isEmpty() && !widget->objectName().startsWith(u"qt_"))
            return widget->objectName();
    }
    // Reached when no widget has the focus or no ancestor has a usable name. A plain word makes
    // the failed comparison readable.
    return QStringLiteral("(none)");
}

// Uses the enumerator as an index, so the table must list its names in the order of the enum; no
// range check is made. The length is passed on because a string_view need not end in a null
// character.
template <std::size_t N, class Enum>
QString NameOf(const std::array<std::string_view, N>& names, Enum value)
{
    const std::string_view name = names[static_cast<std::size_t>(value)];
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// Gives lower-case hex without padding, so the rows must write black as "0" and white as "ffffff".
QString Hex(TColor colour)
{
    return QString::number(colour, 16);
}

// Class and name must both match, at any depth below the window. A miss ends the run through
// qFatal, so callers use the result without testing it for null.
template <class Control>
Control* Find(const QString& window, const QString& name)
{
    auto* control = Window(window)->findChild<Control*>(name);
    if (!control)
        qFatal("no control %s", qPrintable(name));
    return control;
}

// Keeps the two names and looks the control up when called. The rows are built before init() has
// created the windows, so a pointer taken here would have nothing to point to. The state reads as
// "0" or "1".
TProbe Checked(const QString& window, const QString& name)
{
    return [=] { return QString::number(Find<QAbstractButton>(window, name)->isChecked()); };
}

TProbe Text(const QString& window, const QString& name)
{
    return [=] { return Find<QLineEdit>(window, name)->text(); };
}

TProbe Index(const QString& window, const QString& name)
{
    return [=] { return QString::number(Find<QComboBox>(window, name)->currentIndex()); };
}

// Both windows call their tab widget PageControl1, so the window name alone tells them apart. The
// result is the page's position counted from 0.
TProbe Page(const QString& window)
{
    return
        [=] { return QString::number(Find<QTabWidget>(window, "PageControl1")->currentIndex()); };
}

} // namespace

class tst_Keyboard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tabChain_data();
    void tabChain();
    void keysWork_data();
    void keysWork();
    void labelsNameTheirFields_data();
    void labelsNameTheirFields();

private:
    void Key(TForm* form, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    void Activate(TForm* form);

    // The current directory of the running row, replaced in init() so that no file is carried from
    // one row to the next.
    std::unique_ptr<QTemporaryDir> FDir;
    // Holds the program under test; init() builds it afresh and cleanup() hands it to End().
    std::optional<TWindowFixture> FFixture;
    // How often each dialog was shown.
    int FDialogs = 0;
};

void tst_Keyboard::init()
{
    FFixture.emplace();
    // The bitmap field loads what a typed name happens to name.
    FDir = std::make_unique<QTemporaryDir>();
    // In an empty directory the "a" a row types into a file name field matches no file, so nothing
    // gets loaded.
    QVERIFY(QDir::setCurrent(FDir->path()));
    TTimer::SetHandDriven(true);
    // One test object serves all the rows, so the count has to start again for each. The file,
    // bitmap and font rows compare it, since a cancelled dialog leaves nothing else to see.
    FDialogs = 0;
    // Every dialog is cancelled, a colour dialog after choosing 123456.
    TOpenDialog::SetScript([this](TOpenDialog&) {
        ++FDialogs;
        return false;
    });
    TFontDialog::SetScript([this](TFontDialog&) {
        ++FDialogs;
        return false;
    });
    TColorDialog::SetScript([this](TColorDialog& dialog) {
        ++FDialogs;
        dialog.SetColor(0x123456);
        return true;
    });
    FFixture->StartProgram();
    frmOutput->Show();
    QVERIFY(QTest::qWaitForWindowExposed(frmOutput));
}

void tst_Keyboard::cleanup()
{
    // The reports are collected first and checked last: a failing QVERIFY2 returns at once, and by
    // then the directory must be gone.
    const QStringList reports = TWindowFixture::End(FFixture);
    FDir.reset();
    QVERIFY2(reports.isEmpty(), qPrintable(reports.join(u'\n')));
}

// A key pressed and released on the window, as the platform delivers it to
// whatever has the keyboard.
void tst_Keyboard::Key(TForm* form, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(form->windowHandle(), key, modifiers);
    // Lets whatever the key has queued run before the caller looks at the focus or a probe.
    QCoreApplication::processEvents();
}

// Qt reports no focus widget while none of the program's windows is active, so the tests wait here
// before they send keys or ask for the focus.
void tst_Keyboard::Activate(TForm* form)
{
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
}

// A chain lists the stops from the page control on. The page is both the index to reach and the
// number of Right presses that reach it from the first page.
void tst_Keyboard::tabChain_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("chain");

    // The drawing window's controls outside the page control. They follow the page's own controls
    // in each chain, whichever page is in front.
    const QStringList form{"Button1", "chkRubber", "chkImage"};
    // clang-format off
    QTest::newRow("drawing, Point") << "draw" << int(TfrmDraw::PointPage) << QStringList{"PageControl1"} + form;
    QTest::newRow("drawing, Line") << "draw" << int(TfrmDraw::LinePage) << QStringList{"PageControl1"} + form;
    QTest::newRow("drawing, Rectangle") << "draw" << int(TfrmDraw::RectanglePage) << QStringList{"PageControl1"} + form;
    QTest::newRow("drawing, Bitmap")
        << "draw" << int(TfrmDraw::BitmapPage)
        << QStringList{"PageControl1", "edtFileName", "cmdFileName", "chkStretch"} + form;
    QTest::newRow("drawing, Text")
        << "draw" << int(TfrmDraw::TextPage)
        << QStringList{"PageControl1", "edtText", "chkTextRect", "cmbHAlign", "cmbVAlign"} + form;
    QTest::newRow("drawing, Animate!")
        << "draw" << int(TfrmDraw::AnimatePage) << QStringList{"PageControl1", "spinInterval", "cmdWiggle"} + form;
    // The swatches take no part.
    QTest::newRow("appearance, Pen")
        << "app" << int(PenPage)
        << QStringList{"PageControl1", "cmdColour", "SpinEdit1", "ComboBox1", "ComboBox2"};
    QTest::newRow("appearance, Brush")
        << "app" << int(BrushPage)
        << QStringList{"PageControl1", "cmdBrushColour", "ComboBox3", "Edit3", "cmdBrushBitmap"};
    QTest::newRow("appearance, Font")
        << "app" << int(FontPage) << QStringList{"PageControl1", "cmdFont", "Button1"};
    // clang-format on
}

// The page control has the keyboard first; the arrows bring the page to the
// front; Tab then goes round the page's controls and the window's, and
// Shift+Tab the other way.
void tst_Keyboard::tabChain()
{
    // The expected lists are rotations of the chain, so a row states its order once for both
    // directions.
    QFETCH(QString, window);
    QFETCH(int, page);
    QFETCH(QStringList, chain);
    TForm* form = Window(window);
    Activate(form);
    QCOMPARE(FocusName(), QStringLiteral("PageControl1"));
    // One Right moves on by one page: none for PointPage, two for RectanglePage.
    for (int i = 0; i < page; ++i)
        Key(form, Qt::Key_Right);
    // Checked before any Tab, since a wrong page would otherwise show up as a puzzling chain.
    QCOMPARE(Page(window)(), QString::number(page));

    QStringList forward;
    // As many presses as there are stops make one full round and end where it began, which also
    // shows that the chain closes.
    for (qsizetype i = 0; i < chain.size(); ++i) {
        Key(form, Qt::Key_Tab);
        forward << FocusName();
    }
    // The first Tab leaves the page control, so it comes last. For PageControl1, cmdFont, Button1
    // the keys visit cmdFont, Button1, PageControl1.
    QCOMPARE(forward, chain.mid(1) << chain.first());

    QStringList backward;
    for (qsizetype i = 0; i < chain.size(); ++i) {
        // Qt delivers Shift+Tab as Key_Backtab with Shift held. The forward round ended on the
        // page control, so this one visits Button1, cmdFont, PageControl1: the chain exactly
        // reversed.
        Key(form, Qt::Key_Backtab, Qt::ShiftModifier);
        backward << FocusName();
    }
    QStringList reversed(chain.rbegin(), chain.rend());
    QCOMPARE(backward, reversed);
}

// A row names the control, the key and a probe, with the probe's text before and after the key.
// Where a setting reaches a canvas or a timer, the probe reads it there, so the row covers the
// handler as well as the control.
void tst_Keyboard::keysWork_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<TProbe>("probe");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    const TProbe dialogs = [this] { return QString::number(FDialogs); };
    // Stops at the first pixel that is not white, so one plotted point is enough for "ink".
    const TProbe surfaceWhite = [] {
        const QImage& image = frmOutput->SurfaceImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return QStringLiteral("ink");
        return QStringLiteral("white");
    };

    // clang-format off
    QTest::newRow("drawing: page tabs, Right")
        << "draw" << int(TfrmDraw::PointPage) << "PageControl1" << int(Qt::Key_Right) << Page("draw") << "0" << "1";
    QTest::newRow("drawing: page tabs, Left")
        << "draw" << int(TfrmDraw::RectanglePage) << "PageControl1" << int(Qt::Key_Left) << Page("draw") << "2" << "1";
    // The ink to be cleared is the point keysWork() plots before it sends any key.
    QTest::newRow("Clear, Space")
        << "draw" << int(TfrmDraw::PointPage) << "Button1" << int(Qt::Key_Space) << surfaceWhite << "ink" << "white";
    QTest::newRow("RubberBand, Space")
        << "draw" << int(TfrmDraw::PointPage) << "chkRubber" << int(Qt::Key_Space) << Checked("draw", "chkRubber") << "0"
        << "1";
    QTest::newRow("Show Image, Space")
        << "draw" << int(TfrmDraw::PointPage) << "chkImage" << int(Qt::Key_Space)
        << TProbe([] { return QString::number(frmOutput->Image1->isVisible()); }) << "0" << "1";
    // Key_A without Shift types a small "a".
    QTest::newRow("FileName, typed")
        << "draw" << int(TfrmDraw::BitmapPage) << "edtFileName" << int(Qt::Key_A) << Text("draw", "edtFileName") << ""
        << "a";
    QTest::newRow("file button, Space")
        << "draw" << int(TfrmDraw::BitmapPage) << "cmdFileName" << int(Qt::Key_Space) << dialogs << "0" << "1";
    QTest::newRow("Stretch Draw, Space")
        << "draw" << int(TfrmDraw::BitmapPage) << "chkStretch" << int(Qt::Key_Space) << Checked("draw", "chkStretch") << "0"
        << "1";
    QTest::newRow("Text, typed")
        << "draw" << int(TfrmDraw::TextPage) << "edtText" << int(Qt::Key_A) << Text("draw", "edtText") << "" << "a";
    QTest::newRow("Rectangle, Space")
        << "draw" << int(TfrmDraw::TextPage) << "chkTextRect" << int(Qt::Key_Space) << Checked("draw", "chkTextRect")
        << "0" << "1";
    QTest::newRow("horizontal alignment, Down")
        << "draw" << int(TfrmDraw::TextPage) << "cmbHAlign" << int(Qt::Key_Down) << Index("draw", "cmbHAlign") << "0"
        << "1";
    QTest::newRow("vertical alignment, Down")
        << "draw" << int(TfrmDraw::TextPage) << "cmbVAlign" << int(Qt::Key_Down) << Index("draw", "cmbVAlign") << "0"
        << "1";
    // One step of the box adds 100, and the timer itself is read: 100 becomes 200.
    QTest::newRow("interval, Up")
        << "draw" << int(TfrmDraw::AnimatePage) << "spinInterval" << int(Qt::Key_Up)
        << TProbe([] { return QString::number(frmOutput->DrawForm()->Timer1.Interval()); }) << "100"
        << "200";
    QTest::newRow("Wiggle, Space")
        << "draw" << int(TfrmDraw::AnimatePage) << "cmdWiggle" << int(Qt::Key_Space)
        << TProbe([] { return QString::number(frmOutput->DrawForm()->Timer1.Enabled()); }) << "0"
        << "1";

    QTest::newRow("appearance: page tabs, Right")
        << "app" << int(PenPage) << "PageControl1" << int(Qt::Key_Right) << Page("app") << "0" << "1";
    QTest::newRow("pen colour, Space")
        << "app" << int(PenPage) << "cmdColour" << int(Qt::Key_Space)
        << TProbe([] { return Hex(Surface().Pen().Color()); }) << "0" << "123456";
    QTest::newRow("pen width, Up")
        << "app" << int(PenPage) << "SpinEdit1" << int(Qt::Key_Up)
        << TProbe([] { return QString::number(Surface().Pen().Width()); }) << "0" << "1";
    QTest::newRow("pen style, Down")
        << "app" << int(PenPage) << "ComboBox1" << int(Qt::Key_Down)
        << TProbe([] { return NameOf(PenStyleNames, Surface().Pen().Style()); }) << "psSolid"
        << "psDash";
    // Up picks the entry above pmCopy in the list, which is pmNot.
    QTest::newRow("pen mode, Up")
        << "app" << int(PenPage) << "ComboBox2" << int(Qt::Key_Up)
        << TProbe([] { return NameOf(PenModeNames, Surface().Pen().Mode()); }) << "pmCopy"
        << "pmNot";
    QTest::newRow("brush colour, Space")
        << "app" << int(BrushPage) << "cmdBrushColour" << int(Qt::Key_Space)
        << TProbe([] { return Hex(Surface().Brush().Color()); }) << "ffffff" << "123456";
    QTest::newRow("brush style, Down")
        << "app" << int(BrushPage) << "ComboBox3" << int(Qt::Key_Down)
        << TProbe([] { return NameOf(BrushStyleNames, Surface().Brush().Style()); }) << "bsSolid"
        << "bsClear";
    QTest::newRow("bitmap, typed")
        << "app" << int(BrushPage) << "Edit3" << int(Qt::Key_A) << Text("app", "Edit3") << "" << "a";
    QTest::newRow("bitmap button, Space")
        << "app" << int(BrushPage) << "cmdBrushBitmap" << int(Qt::Key_Space) << dialogs << "0" << "1";
    QTest::newRow("font, Space")
        << "app" << int(FontPage) << "cmdFont" << int(Qt::Key_Space) << dialogs << "0" << "1";
    // This Button1 belongs to the appearance window. The Button1 of the Clear row is another
    // control, told apart by the window name.
    QTest::newRow("font colour, Space")
        << "app" << int(FontPage) << "Button1" << int(Qt::Key_Space)
        << TProbe([] { return Hex(Surface().Font().Color()); }) << "0" << "123456";
    // clang-format on
}

// The control is reached with the arrows and Tab only, and one key does its work.
void tst_Keyboard::keysWork()
{
    QFETCH(QString, window);
    QFETCH(int, page);
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(TProbe, probe);
    QFETCH(QString, before);
    QFETCH(QString, after);
    TForm* form = Window(window);
    Surface().PlotPoint(5, 5);
    Activate(form);
    for (int i = 0; i < page; ++i)
        Key(form, Qt::Key_Right);
    // The longest chain, on the text page, has eight stops, so ten presses cover a whole round.
    // The limit ends the search for a control Tab cannot reach, and the comparison below then
    // names the stop where it ended.
    for (int i = 0; i < 10 && FocusName() != control; ++i)
        Key(form, Qt::Key_Tab);
    QCOMPARE(FocusName(), control);
    // Shows that the arrows and Tabs on the way here changed nothing, so the change seen
    // afterwards comes from the one key.
    QCOMPARE(probe(), before);

    Key(form, Qt::Key(key));

    QCOMPARE(probe(), after);
    // The focus must stay put, also after a dialog has opened and closed.
    QCOMPARE(FocusName(), control);
}

// Both windows number their labels from Label1, so a label is found by window and name together.
// The row names follow the labels' wording.
void tst_Keyboard::labelsNameTheirFields_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("field");

    // clang-format off
    QTest::newRow("FileName:") << "draw" << "Label1" << "edtFileName";
    QTest::newRow("Text:") << "draw" << "Label2" << "edtText";
    QTest::newRow("Interval:") << "draw" << "Label3" << "spinInterval";
    // Edit1, like Edit2 and Edit4 below, carries a label although Tab does not stop at it: none of
    // the three is in a chain of tabChain_data().
    QTest::newRow("pen Colour:") << "app" << "Label1" << "Edit1";
    QTest::newRow("Width:") << "app" << "Label2" << "SpinEdit1";
    QTest::newRow("pen Style:") << "app" << "Label3" << "ComboBox1";
    QTest::newRow("Mode:") << "app" << "Label4" << "ComboBox2";
    QTest::newRow("brush Colour:") << "app" << "Label5" << "Edit2";
    QTest::newRow("brush Style:") << "app" << "Label6" << "ComboBox3";
    QTest::newRow("Bitmap:") << "app" << "Label7" << "Edit3";
    QTest::newRow("font Colour:") << "app" << "Label8" << "Edit4";
    // clang-format on
}

// A screen reader finds the label as the field's own, and names the field by
// it; on Linux Qt names a list by its current entry and leaves the label to
// the relation.
void tst_Keyboard::labelsNameTheirFields()
{
    QFETCH(QString, window);
    QFETCH(QString, label);
    QFETCH(QString, field);
    auto* text = Find<QLabel>(window, label);
    // Looked up as a plain QWidget because the fields are of several classes.
    auto* control = Find<QWidget>(window, field);
    QCOMPARE(text->buddy(), control);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    QVERIFY(accessible);
    QList<QObject*> labels;
    for (const auto& [other, relation] : accessible->relations(QAccessible::Label))
        labels << other->object();
    // Comparing whole lists fails on a missing label and on a second one alike.
    QCOMPARE(labels, QList<QObject*>{text});
    // A list is excused from the name check alone; its buddy and its relation have been checked
    // above.
    if (!qobject_cast<QComboBox*>(control))
        QCOMPARE(accessible->text(QAccessible::Name), text->text());
}

// Supplies a main() with a QApplication, which widgets cannot do without.
QTEST_MAIN(tst_Keyboard)
#include "tst_keyboard.moc"
