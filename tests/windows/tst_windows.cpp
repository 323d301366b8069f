// The output and drawing windows as the program builds them, driven by real
// mouse input through their controls.

#include "DrawingChecks.h"
#include "TWindowFixture.h"

#include <TApplication.h>
#include <TImage.h>
#include <TStatusBar.h>
#include <ufrmApp.h>
#include <ufrmDraw.h>
#include <ufrmOutput.h>

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using TAction = std::function<void()>;
using TCheck = std::function<bool()>;
// Qt Test keeps the cells of a data row as variants, so both function types must be registered
// before bindings_data can add columns of them and bindings can fetch them.
Q_DECLARE_METATYPE(TAction)
Q_DECLARE_METATYPE(TCheck)

namespace {

// Stands in for a repaint asked for by the window system: an expose event over the whole client
// area goes straight to the native window. The window needs its native handle by then, so the
// tests call ShowOutput first.
void ExposeOutput()
{
    QExposeEvent expose{QRegion(frmOutput->rect())};
    // sendEvent delivers the event before it returns; Settle then lets whatever the repaint has
    // queued run, so a caller can compare pixels right away.
    QCoreApplication::sendEvent(frmOutput->windowHandle(), &expose);
    Settle();
}

// Runs a script on the output window: the pointer steps of TPointer::Run, and
// "show" / "hide" (Show Image ticked or unticked by a click on the check box),
// "grow W H" (the output window resized).
void RunOnOutput(TPointer& pointer, const QString& script)
{
    // Steps run in script order, and each of the window verbs ends settled or through a control,
    // so a pointer step that follows meets the window as the step before left it.
    for (const TScriptStep& step : ScriptSteps(script)) {
        if (step.Verb() == u"show" || step.Verb() == u"hide") {
            // A click toggles the box, so it is made only when the box is not yet in the wanted
            // state. "show; show" therefore clicks once and leaves the image shown.
            if (DrawForm()->chkImage->isChecked() != (step.Verb() == u"show"))
                ClickControl(DrawForm()->chkImage);
        } else if (step.Verb() == u"grow") {
            frmOutput->resize(step.Number(1), step.Number(2));
            Settle();
        } else {
            // Every verb not handled above is left to the pointer, so pointer steps and window
            // steps can be mixed in one script.
            pointer.Run(step);
        }
    }
    // Also settles after the last pointer step, and for an empty script, so the checks that follow
    // see finished drawing.
    Settle();
}

// Gives a rectangle as its four edges, not as a size, so that a failed comparison prints readable
// numbers. A surface of 465 by 377 at the origin reads "0,0,465,377".
QString RectText(const TRect& r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
}

// Names the surface by comparing canvas addresses, so two canvases with equal content are still
// told apart. The result is text, which lets a data row hold the expected surface.
QString CurrentSurfaceName()
{
    TCanvas* current = DrawForm()->CurrentCanvas();
    // The drawing and appearance windows must hold the same canvas at all times. If they differ,
    // the text returned matches no expected name and the comparison fails with it.
    if (current != frmOutput->AppForm()->CurrentCanvas())
        return QStringLiteral("tool windows differ");
    if (current == &frmOutput->Canvas())
        return QStringLiteral("form");
    // The picture is tested first, because the image starts without one; its canvas is asked for
    // only when there is a picture to draw on.
    if (frmOutput->Image1->Picture() && current == &frmOutput->Image1->Canvas())
        return QStringLiteral("image");
    // Reached for a null canvas as well as for one that belongs to neither the form nor the image.
    return QStringLiteral("none");
}

// A white image of the output window's size with the figure drawn on it by a
// canvas of its own: "point X Y", "line X1 Y1 X2 Y2", "rect X1 Y1 X2 Y2" or "".
QImage Expected(const QString& figure, QSize size)
{
    // The canvas below paints into this image with the pen and brush it starts with. A comparison
    // against a real surface thus holds only while the test leaves that surface's pen and brush at
    // their starting values too.
    QImage image = White(size);
    TCanvas canvas(&image);
    const TScriptStep step(figure);
    auto n = [&](int i) { return step.Number(i); };
    // An empty figure means a blank surface, so it is answered before a verb is asked for.
    if (step.IsEmpty())
        return image;
    if (step.Verb() == u"point") {
        canvas.PlotPoint(n(1), n(2));
    } else if (step.Verb() == u"line") {
        canvas.MoveTo(n(1), n(2));
        canvas.LineTo(n(3), n(4));
    } else if (step.Verb() == u"rect") {
        canvas.Rectangle(n(1), n(2), n(3), n(4));
    } else {
        step.Unknown();
    }
    return image;
}

} // namespace

// Qt Test runs init and cleanup around every test function and every data row, so each row gets a
// program of its own. The slots ending in _data supply the rows for the test of the same name. The
// windows are reached through frmOutput and DrawForm(), which are valid only between init and
// cleanup, so a test must not keep a pointer to them beyond its row.
class tst_Windows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUpBeforeTheLoop();
    void layout_data();
    void layout();
    void allSixTabsShowAtOnce();

    void surfaceSelection_data();
    void surfaceSelection();
    void firstClickOnTheImageEndsTheFigureThere();

    void dispatch_data();
    void dispatch();
    void releaseWithoutPressAndSecondPress();

    void clear_data();
    void clear();
    void clearWithoutASurfaceDoesNothing();
    void showImageChangesNeitherSurfaceNorStatus();

    void systemRepaintRestoresOnlyImageFigures();
    void formPaintRaisesToolWindowsOnSystemRepaintOnly();

    void bindings_data();
    void bindings();

private:
    // Optional so that init can build a new fixture for each row and cleanup can end it, while the
    // test object itself lives through the whole run.
    std::optional<TWindowFixture> FFixture;
};

void tst_Windows::init()
{
    // Builds the windows but does not show the output window. Tests that draw or send pointer
    // input call ShowOutput themselves.
    FFixture.emplace().StartProgram();
}

void tst_Windows::cleanup()
{
    // The reports gathered during the row are checked here, so a row can still fail after all its
    // own checks passed. Tests that expect silence, such as the one for Clear without a surface,
    // rely on this.
    const QStringList reports = TWindowFixture::End(FFixture);
    QVERIFY2(reports.isEmpty(), qPrintable(reports.join(u'\n')));
}

// Checks the state straight after init, with no ShowOutput: both tool windows are already up and
// share the form's canvas while the output window is still hidden. Other tests take these values
// as their starting point, for instance the Point page and the empty position panel.
void tst_Windows::startUpBeforeTheLoop()
{
    QCOMPARE(FFixture->Application().MainForm(), frmOutput);
    QVERIFY(!frmOutput->isVisible());
    TfrmDraw* draw = DrawForm();
    TfrmApp* app = frmOutput->AppForm();
    QVERIFY(draw->isVisible());
    QVERIFY(app->isVisible());
    QCOMPARE(draw->Owner(), frmOutput);
    QCOMPARE(app->Owner(), frmOutput);

    QCOMPARE(draw->CurrentCanvas(), &frmOutput->Canvas());
    QCOMPARE(app->CurrentCanvas(), &frmOutput->Canvas());
    // The clip rectangle is already set before the output window has ever been shown, and equals
    // the size in its layout.
    QCOMPARE(RectText(draw->ClipRect()), QStringLiteral("0,0,465,377"));
    QCOMPARE(draw->StatusBar1->PanelText(0), QStringLiteral("Drawing on Form"));
    QCOMPARE(draw->StatusBar1->PanelText(1), QStringLiteral("X:  Y:"));
    QCOMPARE(draw->StatusBar2->PanelText(0), QStringLiteral("Drawing at "));
    QCOMPARE(draw->StatusBar2->PanelText(1), QString());

    QVERIFY(!frmOutput->Image1->Picture());
    QVERIFY(frmOutput->Image1->isHidden());
    QCOMPARE(draw->PageControl1->PageIndex(), TfrmDraw::PointPage);
    QVERIFY(!draw->chkRubber->isChecked());
    QVERIFY(!draw->chkImage->isChecked());
    QVERIFY(!draw->chkStretch->isChecked());
    QVERIFY(!draw->chkTextRect->isChecked());
    QVERIFY(!draw->Timer1.Enabled());
    QCOMPARE(draw->Timer1.Interval(), 100);
    QCOMPARE(draw->OpenDialog1.Title(), QStringLiteral("Open"));

    // The application title changes no caption.
    QVERIFY(QGuiApplication::applicationDisplayName() != FFixture->Application().Title());
    QCOMPARE(frmOutput->windowTitle(), QStringLiteral("Plenk Graphics - Output"));
    QCOMPARE(draw->windowTitle(), QStringLiteral("Plenk Graphics - Drawing"));
    QCOMPARE(app->windowTitle(), QStringLiteral("Plenk Graphics - Appearance"));
}

// One row for each window and each named control. The window is part of the key because names such
// as Label1, Button1 and PageControl1 occur in both tool windows.
void tst_Windows::layout_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    // Geometry is x, y, width and height. An empty one means that position and size are not
    // checked, as for tab pages, which the tab widget places itself. A width of 0 with a height
    // marks a label, whose width follows from its text.
    struct TRow
    {
        const char* Window;
        const char* Control;
        QRect Geometry;
        const char* Text;
    };
    const TRow rows[] = {
        {"frmOutput", "frmOutput", {4, 134, 465, 377}, "Plenk Graphics - Output"},
        {"frmOutput", "Image1", {0, 0, 465, 377}, ""},
        {"frmDraw", "frmDraw", {475, 153, 320, 190}, "Plenk Graphics - Drawing"},
        {"frmDraw", "PageControl1", {8, 8, 305, 97}, ""},
        {"frmDraw", "TabSheet1", {}, "Point"},
        {"frmDraw", "TabSheet2", {}, "Line"},
        {"frmDraw", "TabSheet3", {}, "Rectangle"},
        {"frmDraw", "TabSheet4", {}, "Bitmap"},
        {"frmDraw", "Label1", {0, 0, 0, 17}, "FileName:"},
        {"frmDraw", "edtFileName", {64, 0, 209, 25}, ""},
        {"frmDraw", "cmdFileName", {272, 0, 25, 25}, "..."},
        {"frmDraw", "chkStretch", {64, 32, 105, 25}, "Stretch Draw"},
        {"frmDraw", "TabSheet5", {}, "Text"},
        {"frmDraw", "Label2", {0, 0, 0, 17}, "Text:"},
        {"frmDraw", "edtText", {40, 0, 257, 25}, ""},
        {"frmDraw", "chkTextRect", {0, 32, 89, 30}, "Rectangle"},
        {"frmDraw", "cmbHAlign", {96, 32, 97, 25}, "Left"},
        {"frmDraw", "cmbVAlign", {200, 32, 97, 25}, "Top"},
        {"frmDraw", "TabSheet6", {}, "Animate!"},
        {"frmDraw", "cmdWiggle", {8, 8, 75, 25}, "Wiggle"},
        {"frmDraw", "Label3", {144, 8, 0, 17}, "Interval:"},
        {"frmDraw", "spinInterval", {200, 8, 57, 23}, "100"},
        {"frmDraw", "Button1", {240, 112, 75, 25}, "Clear"},
        {"frmDraw", "chkRubber", {8, 112, 105, 17}, "RubberBand"},
        {"frmDraw", "chkImage", {112, 112, 121, 17}, "Show Image"},
        {"frmDraw", "StatusBar2", {0, 140, 320, 24}, "Drawing at |"},
        {"frmDraw", "StatusBar1", {0, 164, 320, 26}, "Drawing on Form|X:  Y:"},
        {"frmApp", "frmApp", {476, 371, 319, 186}, "Plenk Graphics - Appearance"},
        {"frmApp", "PageControl1", {8, 8, 305, 169}, ""},
        {"frmApp", "TabSheet1", {}, "Pen"},
        {"frmApp", "Label1", {8, 8, 0, 17}, "Colour:"},
        {"frmApp", "Edit1", {56, 8, 89, 25}, ""},
        {"frmApp", "cmdColour", {144, 8, 25, 25}, "..."},
        {"frmApp", "Label2", {8, 40, 0, 17}, "Width:"},
        {"frmApp", "SpinEdit1", {56, 40, 89, 23}, "0"},
        {"frmApp", "Label3", {8, 72, 0, 17}, "Style:"},
        {"frmApp", "ComboBox1", {56, 72, 140, 25}, nullptr},
        {"frmApp", "Label4", {8, 104, 0, 17}, "Mode:"},
        {"frmApp", "ComboBox2", {56, 104, 140, 25}, nullptr},
        {"frmApp", "TabSheet2", {}, "Brush"},
        {"frmApp", "Label5", {8, 8, 0, 17}, "Colour:"},
        {"frmApp", "Edit2", {56, 8, 89, 25}, ""},
        {"frmApp", "cmdBrushColour", {144, 8, 25, 25}, "..."},
        {"frmApp", "Label6", {8, 40, 0, 17}, "Style:"},
        {"frmApp", "ComboBox3", {56, 40, 140, 25}, nullptr},
        {"frmApp", "Label7", {8, 72, 0, 17}, "Bitmap:"},
        {"frmApp", "Edit3", {56, 72, 217, 25}, ""},
        {"frmApp", "cmdBrushBitmap", {272, 72, 25, 25}, "..."},
        {"frmApp", "TabSheet3", {}, "Font"},
        {"frmApp", "cmdFont", {192, 8, 105, 33}, "Change Font ..."},
        {"frmApp", "Edit4", {48, 8, 100, 25}, ""},
        {"frmApp", "Button1", {152, 8, 25, 25}, "..."},
        {"frmApp", "Label8", {0, 8, 0, 17}, "Colour:"},
    };
    // A text of none is filled in by the window's behaviour, not by the layout.
    for (const TRow& row : rows) {
        // A null pointer becomes a null string and "" an empty one that is not null. The test
        // tells them apart: null skips the text check, empty demands an empty text.
        QTest::addRow("%s.%s", row.Window, row.Control)
            << row.Window << row.Control << row.Geometry << QString::fromUtf8(row.Text);
    }
}

// Every control of the layouts is there under its name, where the layout puts
// it, with its caption or text. Labels take their text's width.
void tst_Windows::layout()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    // Any name other than the first two falls through to the appearance window, so a misspelt
    // window name is caught by the object name check below.
    QWidget* form = window == u"frmOutput" ? static_cast<QWidget*>(frmOutput)
                    : window == u"frmDraw" ? static_cast<QWidget*>(DrawForm())
                                           : static_cast<QWidget*>(frmOutput->AppForm());
    QCOMPARE(form->objectName(), window);
    // findChild searches all levels, so controls on tab pages that are not in front are found as
    // well. A form is not its own child and is therefore taken directly.
    QWidget* widget = control == window ? form : form->findChild<QWidget*>(control);
    QVERIFY(widget);

    // Stays null for a widget that matches no branch, such as Image1 or a PageControl1. Their rows
    // expect "", and QString treats null and empty as equal. The last branch goes up two levels
    // because QTabWidget keeps its pages in an inner stack. Status bar panels are joined, so
    // "Drawing at |" means a second panel that is empty.
    QString shown;
    if (widget == form)
        shown = form->windowTitle();
    else if (auto* label = qobject_cast<QLabel*>(widget))
        shown = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        shown = button->text();
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        shown = edit->text();
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        shown = combo->currentText();
    else if (auto* spin = qobject_cast<QSpinBox*>(widget))
        shown = spin->text();
    else if (auto* bar = qobject_cast<TStatusBar*>(widget))
        shown = bar->panelTexts().join(u'|');
    else if (auto* pages = qobject_cast<QTabWidget*>(widget->parentWidget()->parentWidget()))
        shown = pages->tabText(pages->indexOf(widget));
    if (!text.isNull())
        QCOMPARE(shown, text);

    // QRect counts as null only when both width and height are 0. A label row such as 144, 8, 0,
    // 17 therefore goes on to the position and height checks.
    if (geometry.isNull())
        return;
    // For a top-level window pos() includes the window frame while geometry() does not, so the
    // form is measured by pos() and size(). A control is measured within its parent.
    const QRect actual = widget == form ? QRect(form->pos(), form->size()) : widget->geometry();
    QCOMPARE(actual.topLeft(), geometry.topLeft());
    QCOMPARE(actual.height(), geometry.height());
    if (!qobject_cast<QLabel*>(widget))
        QCOMPARE(actual.width(), geometry.width());
    else
        QVERIFY(actual.width() >= widget->fontMetrics().horizontalAdvance(text));
}

// The page control is 305 pixels wide and must show six captions without scrolling, which depends
// on font and tab padding. Hence each tab's place, its width against its text, and the scroll
// arrows are all checked.
void tst_Windows::allSixTabsShowAtOnce()
{
    QTabBar* tabs = DrawForm()->PageControl1->tabBar();
    // The tab bar may lay out its tabs only when it is shown, so the rectangles are read after the
    // window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(DrawForm()));
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i) {
        texts << tabs->tabText(i);
        const QRect rect = tabs->tabRect(i);
        // right() is the last pixel inside the rectangle, so a tab that ends exactly at the bar's
        // edge gives width() - 1 and passes.
        QVERIFY2(rect.left() >= 0 && rect.right() < tabs->width(), qPrintable(tabs->tabText(i)));
        QVERIFY(rect.width() > tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)));
    }
    QCOMPARE(texts, (QStringList{"Point", "Line", "Rectangle", "Bitmap", "Text", "Animate!"}));
    QCOMPARE(tabs->font().pixelSize(), 13);
    // QTabBar holds its scroll arrows as tool button children and shows them when the tabs do not
    // fit, so a visible one means overflow.
    for (const QToolButton* arrow : tabs->findChildren<QToolButton*>())
        QVERIFY(!arrow->isVisible());
}

// Each row gives a script and the state it must leave: current surface, clip rectangle, and the
// two panels of the upper text, surface and position. The clip is taken when a surface is
// selected, so it can lag behind the window's real size.
void tst_Windows::surfaceSelection_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("surface");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("panel0");
    QTest::addColumn<QString>("panel1");

    const QString form = QStringLiteral("Drawing on Form");
    const QString image = QStringLiteral("Drawing on Image");
    const QString layout = QStringLiteral("0,0,465,377");
    const QString noPosition = QStringLiteral("X:  Y:");
    // clang-format off
    QTest::newRow("start") << "" << "form" << layout << form << noPosition;
    // The form is already current, so the click does not take the clip again: it stays 465 by 377
    // in a window of 500 by 420. The position 480, 400 lies outside that clip and is still
    // reported.
    QTest::newRow("a click on the current surface renews nothing")
        << "grow 500 420; click L 480 400" << "form" << layout << form << "X: 480, Y: 400";
    // The position panel stays blank because the pointer reached the image while the form was
    // still the current surface.
    QTest::newRow("first click on the shown image selects it")
        << "show; click L 10 10" << "image" << layout << image << noPosition;
    QTest::newRow("the right button never selects")
        << "show; click R 10 10" << "form" << layout << form << noPosition;
    QTest::newRow("a middle click selects")
        << "show; click M 10 10" << "image" << layout << image << noPosition;
    QTest::newRow("a release outside selects nothing")
        << "show; press L 10 10; release L -5 -5" << "form" << layout << form << noPosition;
    QTest::newRow("a release outside on the right selects nothing")
        << "show; press L 10 10; release L 600 10" << "form" << layout << form << noPosition;
    // The image ends at x 465, so 463 lies on it and 467 on the form beside it. The window is
    // grown first to make room for that second point. The first click selects the image, and the
    // second press must not switch back to the form.
    QTest::newRow("a double-click selects at most once")
        << "grow 500 420; show; click L 463 100; second L 467 100; release L 467 100" << "image"
        << layout << image << noPosition;
    // Going over the image and back makes the form a new selection, so its clip is taken again,
    // now 500 by 420.
    QTest::newRow("back on the form takes its new size")
        << "show; click L 10 10; hide; grow 500 420; click L 10 10" << "form" << "0,0,500,420"
        << form << noPosition;
    // Hiding the image does not unselect it. The move then falls on the form, which is not
    // current, so no position is written.
    QTest::newRow("moves report only over the current surface")
        << "show; click L 10 10; hide; move 20 30" << "image" << layout << image << noPosition;
    QTest::newRow("moves over the current image report")
        << "show; click L 10 10; move 30 40" << "image" << layout << image << "X: 30, Y: 40";
    QTest::newRow("moves over the form report")
        << "move 20 30" << "form" << layout << form << "X: 20, Y: 30";
    // While a button is held Qt keeps sending moves to the widget that was pressed, so positions
    // left of and above it arrive as negative numbers.
    QTest::newRow("negative positions while the button is held")
        << "press L 10 10; move -7 -3; release L -7 -3" << "form" << layout << form
        << "X: -7, Y: -3";
    // clang-format on
}

void tst_Windows::surfaceSelection()
{
    QFETCH(QString, script);
    QFETCH(QString, surface);
    QFETCH(QString, clip);
    QFETCH(QString, panel0);
    QFETCH(QString, panel1);
    // The output window is still hidden after init, and the script needs it on screen to receive
    // input.
    ShowOutput();
    TPointer pointer(frmOutput);

    RunOnOutput(pointer, script);

    QCOMPARE(CurrentSurfaceName(), surface);
    QCOMPARE(RectText(DrawForm()->ClipRect()), clip);
    QCOMPARE(DrawForm()->StatusBar1->PanelText(0), panel0);
    QCOMPARE(DrawForm()->StatusBar1->PanelText(1), panel1);
}

// The press reaches the drawing window while the window surface is current;
// the release selects the image first and then ends the figure on it.
void tst_Windows::firstClickOnTheImageEndsTheFigureThere()
{
    ShowOutput();
    TPointer pointer(frmOutput);
    RunOnOutput(pointer, QStringLiteral("show; press L 40 50; release L 60 70"));
    QCOMPARE(CurrentSurfaceName(), QStringLiteral("image"));
    // The press moved the pen of the form's canvas, which shows that the form was still current at
    // that moment.
    QCOMPARE(frmOutput->Canvas().PenPos(), (TPoint{40, 50}));

    const TBitmap* picture = frmOutput->Image1->Picture();
    // The Point page plots where the button is released, here 60, 70, and the point must be on the
    // image while the form stays blank.
    QCOMPARE(FirstDifference(picture->Image(), Expected(QStringLiteral("point 60 70"), {465, 377})),
             QString());
    QCOMPARE(FirstDifference(frmOutput->SurfaceImage(), Expected(QString(), {465, 377})),
             QString());
    // The Point page reports the pen position of the current canvas. The press at 40, 50 went to
    // the form, so the image's pen is still at its start, 0, 0.
    QCOMPARE(DrawForm()->StatusBar2->PanelText(0), QStringLiteral("Drawing at 0, 0"));
}

// The figure column is a script for Expected, empty when nothing may be drawn. Press and release
// points differ in most rows so that the report shows which of the two was used: the Line page
// reports the release, the others the press.
void tst_Windows::dispatch_data()
{
    QTest::addColumn<TfrmDraw::TPage>("page");
    QTest::addColumn<bool>("rubber");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("figure");
    QTest::addColumn<QString>("report");

    // clang-format off
    QTest::newRow("point: a click plots and reports it")
        << TfrmDraw::PointPage << false << "click L 30 40" << "point 30 40" << "Drawing at 30, 40";
    QTest::newRow("point: plots the release, reports the press")
        << TfrmDraw::PointPage << false << "press L 30 40; release L 60 70" << "point 60 70" << "Drawing at 30, 40";
    QTest::newRow("point: the rubber band changes nothing")
        << TfrmDraw::PointPage << true << "press L 30 40; move 50 50; release L 60 70" << "point 60 70"
        << "Drawing at 30, 40";
    QTest::newRow("line: press to release, reports the release")
        << TfrmDraw::LinePage << false << "press L 10 20; release L 100 50" << "line 10 20 100 50"
        << "Drawing at 100, 50";
    // The surface is 465 by 377, so -5, 400 lies beyond its left and bottom edges. The line is cut
    // there, but the report keeps the full numbers.
    QTest::newRow("line: beyond the edge with a minus sign")
        << TfrmDraw::LinePage << false << "press L 30 30; release L -5 400" << "line 30 30 -5 400"
        << "Drawing at -5, 400";
    QTest::newRow("line: the right button draws")
        << TfrmDraw::LinePage << false << "press R 10 20; release R 100 50" << "line 10 20 100 50"
        << "Drawing at 100, 50";
    QTest::newRow("rectangle: press and release corners, reports the press")
        << TfrmDraw::RectanglePage << false << "press L 20 30; release L 120 90" << "rect 20 30 120 90"
        << "Drawing at 20, 30";
    QTest::newRow("rectangle: up and left beyond the edge")
        << TfrmDraw::RectanglePage << false << "press L 50 50; release L -10 -20" << "rect 50 50 -10 -20"
        << "Drawing at 50, 50";
    QTest::newRow("rectangle: the middle button draws")
        << TfrmDraw::RectanglePage << false << "press M 20 30; release M 120 90" << "rect 20 30 120 90"
        << "Drawing at 20, 30";
    QTest::newRow("rectangle: shift changes nothing")
        << TfrmDraw::RectanglePage << false << "press L 20 30 shift; release L 120 90 shift" << "rect 20 30 120 90"
        << "Drawing at 20, 30";
    // Nothing is drawn, yet the report is still written, so the status bar does not show whether a
    // figure appeared.
    QTest::newRow("bitmap page without a picture draws nothing")
        << TfrmDraw::BitmapPage << false << "press L 10 20; release L 100 50" << "" << "Drawing at 10, 20";
    QTest::newRow("text page without text draws nothing")
        << TfrmDraw::TextPage << false << "press L 10 20; release L 100 50" << "" << "Drawing at 10, 20";
    QTest::newRow("animate page commits nothing")
        << TfrmDraw::AnimatePage << false << "press L 10 20; release L 100 50" << "" << "Drawing at 10, 20";
    QTest::newRow("animate page with the rubber band")
        << TfrmDraw::AnimatePage << true << "press L 10 20; move 50 50; release L 100 50" << "" << "Drawing at 10, 20";
    QTest::newRow("no active page commits nothing")
        << NoPage << false << "press L 10 20; release L 100 50" << "" << "Drawing at 10, 20";
    // clang-format on
}

void tst_Windows::dispatch()
{
    QFETCH(TfrmDraw::TPage, page);
    QFETCH(bool, rubber);
    QFETCH(QString, script);
    QFETCH(QString, figure);
    QFETCH(QString, report);
    ShowOutput();
    TfrmDraw* draw = DrawForm();
    // A negative page stands for no active page. QTabWidget ignores an index that is out of range,
    // so the pages are removed instead to reach that state.
    if (page < 0)
        draw->PageControl1->clear();
    else
        draw->PageControl1->setCurrentIndex(page);
    // Makes sure the page was really set; otherwise a row that expects a blank surface could pass
    // on the wrong page.
    QCOMPARE(draw->PageControl1->PageIndex(), page);
    draw->chkRubber->setChecked(rubber);
    TPointer pointer(frmOutput);

    RunOnOutput(pointer, script);

    QCOMPARE(FirstDifference(frmOutput->SurfaceImage(), Expected(figure, frmOutput->size())),
             QString());
    QCOMPARE(draw->StatusBar2->PanelText(0), report);
}

// Every release commits, with the pen where the last figure left it; a second
// press while a button is held starts again from the new point.
void tst_Windows::releaseWithoutPressAndSecondPress()
{
    ShowOutput();
    TfrmDraw* draw = DrawForm();
    draw->PageControl1->setCurrentIndex(TfrmDraw::LinePage);
    TPointer pointer(frmOutput);
    RunOnOutput(pointer, QStringLiteral("press L 10 10; release L 50 10"));
    // Called directly, since real input cannot give a release without a press. The last line left
    // the pen at 50, 10, so this one runs from there to 50, 60.
    draw->EndDraw(frmOutput, mbLeft, {}, 50, 60);
    QCOMPARE(draw->StatusBar2->PanelText(0), QStringLiteral("Drawing at 50, 60"));

    // The second press moves the pen from 100, 100 to 200, 100, so nothing starts at the first
    // point. The right release draws down to 200, 150, and the left release then draws a line of
    // no length at that same point.
    RunOnOutput(pointer, QStringLiteral("press L 100 100; press R 200 100; release R 200 150;"
                                        "release L 200 150"));
    QImage expected = Expected(QStringLiteral("line 10 10 50 10"), {465, 377});
    TCanvas canvas(&expected);
    canvas.MoveTo(50, 10);
    canvas.LineTo(50, 60);
    canvas.MoveTo(200, 100);
    canvas.LineTo(200, 150);
    // Repeats the end point on purpose: it mirrors the second release, which commits a line of its
    // own.
    canvas.LineTo(200, 150);
    QCOMPARE(FirstDifference(frmOutput->SurfaceImage(), expected), QString());
    QCOMPARE(draw->StatusBar2->PanelText(0), QStringLiteral("Drawing at 200, 150"));
}

// Colour and style differ from white and solid so that a Clear which used the brush as it stands
// would show. The last row adds a pattern, the one property that Clear does take from the brush.
void tst_Windows::clear_data()
{
    QTest::addColumn<TColor>("colour");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("pattern");
    // clang-format off
    QTest::newRow("solid") << TColor(0x123456) << int(bsSolid) << false;
    QTest::newRow("hatched") << TColor(0x00FF00) << int(bsCross) << false;
    QTest::newRow("clear") << TColor(0xFF0000) << int(bsClear) << false;
    QTest::newRow("pattern tiles") << TColor(0x0000FF) << int(bsSolid) << true;
    // clang-format on
}

// Clear fills exactly the surface rectangle taken at the selection, white
// unless the brush has a pattern, and leaves brush, pen and pen position as
// they were.
void tst_Windows::clear()
{
    QFETCH(TColor, colour);
    QFETCH(int, style);
    QFETCH(bool, pattern);
    ShowOutput();
    // Growing the window without a click leaves the selected rectangle at 465 by 377. A strip of
    // 35 pixels on the right and 43 at the bottom lies outside it and must survive Clear.
    frmOutput->resize(500, 420);
    Settle();
    TCanvas& surface = frmOutput->Canvas();
    // The whole window is blackened first, so both the cleared area and its limits are visible.
    // This comes before the row's brush is set, because it needs a plain black one.
    surface.Brush().SetColor(clBlack);
    surface.FillRect({0, 0, 500, 420});
    surface.Brush().SetColor(colour);
    surface.Brush().SetStyle(static_cast<TBrushStyle>(style));
    TBitmap tile;
    if (pattern) {
        tile.SetSize(4, 4);
        // A single dot away from the tile's middle lines makes a shifted or mirrored tiling show
        // up in the comparison.
        tile.Canvas().PlotPoint(1, 2);
        surface.Brush().SetBitmap(&tile);
    }
    surface.Pen().SetColor(0x445566);
    surface.MoveTo(7, 8);
    // Brush and pen are copied before the click, so the checks at the end compare against the
    // values from before Clear.
    const TBrush brush = surface.Brush();
    const TPen pen = surface.Pen();

    ClickControl(DrawForm()->Button1);

    QImage expected(500, 420, QImage::Format_RGB32);
    expected.fill(Qt::black);
    TCanvas reference(&expected);
    // Assign comes first because it brings over the colour and style too; white and solid then
    // replace those, and the pattern, if there is one, is what remains of the row's brush.
    reference.Brush().Assign(brush);
    reference.Brush().SetColor(clWhite);
    reference.Brush().SetStyle(bsSolid);
    reference.FillRect({0, 0, 465, 377});
    QCOMPARE(FirstDifference(frmOutput->SurfaceImage(), expected), QString());
    QVERIFY(surface.Brush() == brush);
    QVERIFY(surface.Pen() == pen);
    QCOMPARE(surface.PenPos(), (TPoint{7, 8}));
}

// A drawing window that was never handed a surface: Clear, the one handler
// that can go without one, does nothing (and reports nothing).
void tst_Windows::clearWithoutASurfaceDoesNothing()
{
    // A plain widget serves as the image the constructor asks for. It is declared first so that it
    // outlives the window that refers to it.
    QWidget image;
    auto* draw = TForm::Create<TfrmDraw>(nullptr, image);
    draw->Show();
    QVERIFY(QTest::qWaitForWindowExposed(draw));
    QVERIFY(!draw->CurrentCanvas());
    ClickControl(draw->Button1);
    QVERIFY(!draw->CurrentCanvas());
    // The window was created without an owner, so the test has to free it.
    draw->Free();
}

// The check box changes only whether the image is visible. Selecting a surface takes a click on
// it, so surface, status panels and clip stay as they were in both directions.
void tst_Windows::showImageChangesNeitherSurfaceNorStatus()
{
    ShowOutput();
    TfrmDraw* draw = DrawForm();
    ClickControl(draw->chkImage);
    QVERIFY(frmOutput->Image1->isVisible());
    QCOMPARE(CurrentSurfaceName(), QStringLiteral("form"));
    QCOMPARE(draw->StatusBar1->panelTexts(), (QStringList{"Drawing on Form", "X:  Y:"}));
    QCOMPARE(RectText(draw->ClipRect()), QStringLiteral("0,0,465,377"));

    ClickControl(draw->chkImage);
    QVERIFY(!frmOutput->Image1->isVisible());
    QCOMPARE(CurrentSurfaceName(), QStringLiteral("form"));
    QCOMPARE(draw->StatusBar1->panelTexts(), (QStringList{"Drawing on Form", "X:  Y:"}));
}

void tst_Windows::systemRepaintRestoresOnlyImageFigures()
{
    ShowOutput();
    TfrmDraw* draw = DrawForm();
    draw->PageControl1->setCurrentIndex(TfrmDraw::RectanglePage);
    TPointer pointer(frmOutput);
    RunOnOutput(pointer, QStringLiteral("press L 20 20; release L 80 60"));
    QCOMPARE(FirstDifference(frmOutput->SurfaceImage(),
                             Expected(QStringLiteral("rect 20 20 80 60"), {465, 377})),
             QString());

    // Figures on the form exist only on its surface, and a repaint by the system starts from a
    // blank one, so the rectangle is gone afterwards.
    ExposeOutput();
    QCOMPARE(FirstDifference(frmOutput->SurfaceImage(), Expected(QString(), {465, 377})),
             QString());

    // The first click on the image ends its figure there, from the image's own pen position.
    RunOnOutput(pointer, QStringLiteral("show; click L 5 5; press L 20 20; release L 80 60"));
    ExposeOutput();
    // The first press went to the form, so the image's pen was still at 0, 0 and the rectangle
    // runs from there to the release at 5, 5. The second rectangle has both its corners on the
    // image.
    QImage onImage = Expected(QStringLiteral("rect 0 0 5 5"), {465, 377});
    TCanvas(&onImage).Rectangle(20, 20, 80, 60);
    QCOMPARE(FirstDifference(frmOutput->Image1->Picture()->Image(), onImage), QString());
}

void tst_Windows::formPaintRaisesToolWindowsOnSystemRepaintOnly()
{
    ShowOutput();
    QStringList raised;
    connect(DrawForm(), &TForm::broughtToFront, this, [&] { raised << QStringLiteral("draw"); });
    connect(frmOutput->AppForm(), &TForm::broughtToFront, this,
            [&] { raised << QStringLiteral("app"); });
    TPointer pointer(frmOutput);
    DrawForm()->PageControl1->setCurrentIndex(TfrmDraw::RectanglePage);
    RunOnOutput(pointer, QStringLiteral("press L 20 20; release L 80 60; click L 100 100"));
    // Two drags' worth of drawing on the form must raise nothing: a figure that is painted is not
    // a repaint by the system.
    QCOMPARE(raised, QStringList());
    // Showing the image repaints the window beneath it, which counts as a repaint.
    RunOnOutput(pointer, QStringLiteral("show"));
    // Drops whatever showing the image has recorded, so that the next check covers just the
    // figures drawn on the image.
    raised.clear();
    RunOnOutput(pointer, QStringLiteral("click L 5 5; press L 20 20; release L 80 60"));
    QCOMPARE(raised, QStringList());

    ExposeOutput();
    // The order counts: the drawing window is raised first and the appearance window after it.
    QCOMPARE(raised, (QStringList{"draw", "app"}));
}

// Qt Test calls this before init has built the program for a row. The actions and checks therefore
// look up the windows when they run, and must not capture a window or control here.
void tst_Windows::bindings_data()
{
    QTest::addColumn<TAction>("action");
    QTest::addColumn<TCheck>("check");

    // Takes a function that finds the status bar, not the bar itself, which does not exist yet.
    // The index and text are captured by value, since the check runs after this function has
    // returned.
    auto panel = [](TStatusBar* (*bar)(), int index, const QString& text) -> TCheck {
        return [=] { return bar()->PanelText(index) == text; };
    };
    auto bar1 = [] { return DrawForm()->StatusBar1; };
    auto bar2 = [] { return DrawForm()->StatusBar2; };
    // Packs a script into an action that shows the output window and plays the script with a
    // pointer of its own.
    auto run = [](const QString& script) -> TAction {
        return [script] {
            ShowOutput();
            TPointer pointer(frmOutput);
            RunOnOutput(pointer, script);
        };
    };
    // The page is chosen before the script runs, because the page in front decides what a release
    // draws and what it reports.
    auto onPage = [run](TfrmDraw::TPage page, const QString& script) -> TAction {
        return [=] {
            DrawForm()->PageControl1->setCurrentIndex(page);
            run(script)();
        };
    };

    // clang-format off
    QTest::newRow("frmOutput OnCreate FormCreate") << TAction([] {}) << TCheck([] {
        return DrawForm() && DrawForm()->isVisible() && frmOutput->AppForm()->isVisible()
               && DrawForm()->CurrentCanvas() == &frmOutput->Canvas();
    });
    // The panel reads "Drawing on Form" from the start, so the script selects the image first;
    // only then does the text prove that the form's click arrived.
    QTest::newRow("frmOutput OnClick FormClick")
        << run("show; click L 10 10; hide; click L 10 10") << panel(bar1, 0, "Drawing on Form");
    QTest::newRow("Image1 OnClick FormClick")
        << run("show; click L 10 10") << panel(bar1, 0, "Drawing on Image");
    QTest::newRow("frmOutput OnMouseDown FormMouseDown")
        << onPage(TfrmDraw::RectanglePage, "press L 20 30; release L 60 70") << panel(bar2, 0, "Drawing at 20, 30");
    QTest::newRow("frmOutput OnMouseUp FormMouseUp")
        << onPage(TfrmDraw::PointPage, "click L 15 25") << panel(bar2, 0, "Drawing at 15, 25");
    QTest::newRow("Image1 OnMouseDown FormMouseDown")
        << onPage(TfrmDraw::RectanglePage, "show; click L 5 5; press L 20 30; release L 60 70")
        << panel(bar2, 0, "Drawing at 20, 30");
    // The panel starts as "Drawing at " without numbers, so "0, 0" shows that the release reached
    // the handler. It is the image's untouched pen position, as the press went to the form.
    QTest::newRow("Image1 OnMouseUp FormMouseUp")
        << onPage(TfrmDraw::PointPage, "show; click L 15 25") << panel(bar2, 0, "Drawing at 0, 0");
    QTest::newRow("frmOutput OnMouseMove FormMouseMove")
        << run("move 20 30") << panel(bar1, 1, "X: 20, Y: 30");
    QTest::newRow("Image1 OnMouseMove FormMouseMove")
        << run("show; click L 5 5; move 20 30") << panel(bar1, 1, "X: 20, Y: 30");
    // Static because the action and the check run after this function has returned and share the
    // counter without capturing it.
    static int raised = 0;
    QTest::newRow("frmOutput OnPaint FormPaint") << TAction([] { ShowOutput();
        // Reset after ShowOutput, since showing the window paints it too; the one repaint to be
        // counted is the expose below.
        raised = 0;
        connect(DrawForm(), &TForm::broughtToFront, [] { ++raised; });
        ExposeOutput();
    }) << TCheck([] { return raised == 1; });
    // Each tool window is destroyed after the output window's FormDestroy, hidden.
    static QStringList hiddenAtDestroy;
    QTest::newRow("frmOutput OnDestroy FormDestroy") << TAction([this] { ShowOutput();
        hiddenAtDestroy.clear();
        // Wraps a window's destroy handler: the old one is kept by value and fired after the
        // record is made, so the window's own clean-up still runs. The name is recorded only if
        // the window is already hidden.
        auto recordHidden = [](TForm* form) {
            TNotifyEvent destroy = form->OnDestroy;
            form->OnDestroy = [form, destroy](QObject* sender) {
                if (!form->isVisible())
                    hiddenAtDestroy << form->objectName();
                Fire(destroy, sender);
            };
        };
        recordHidden(DrawForm());
        recordHidden(frmOutput->AppForm());
        // Ends the program inside the action, so the check may read only the static list and no
        // window. The list must hold both names, with the appearance window destroyed first.
        FFixture->EndApplication();
    }) << TCheck([] { return hiddenAtDestroy == QStringList{"frmApp", "frmDraw"}; });
    QTest::newRow("frmDraw OnCreate and OnDestroy bound")
        << TAction([] {}) << TCheck([] { return DrawForm()->OnCreate && DrawForm()->OnDestroy; });
    QTest::newRow("Button1 OnClick Button1Click") << TAction([] { ShowOutput();
        // Puts a black square on the surface first; on a surface that is still white the check
        // would pass even if the button did nothing.
        frmOutput->Canvas().Brush().SetColor(clBlack);
        frmOutput->Canvas().FillRect({0, 0, 10, 10});
        ClickControl(DrawForm()->Button1);
    }) << TCheck([] { return frmOutput->SurfaceImage() == Expected(QString(), {465, 377}); });
    QTest::newRow("chkImage OnClick chkImageClick")
        << run("show") << TCheck([] { return frmOutput->Image1->isVisible(); });
    // clang-format on
}

// Each event binding of the windows, reached through its control.
void tst_Windows::bindings()
{
    QFETCH(TAction, action);
    QFETCH(TCheck, check);
    // The check reads the state that the action leaves, so the action must finish first. A failure
    // says no more than that the check was false; the row's name tells which binding it was.
    action();
    QVERIFY(check());
}

// Supplies main with a QApplication and runs the slots. The moc output is included below because
// the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(tst_Windows)
#include "tst_windows.moc"
