// The component layer on a small form: mouse rules, the error guard, form
// ownership and closing, the window surface, the image control, the status bar,
// the timer, the dialog seams and how every seam comes back.

#include "TApplicationFixture.h"

#include <TApplication.h>
#include <TColorDialog.h>
#include <TFontDialog.h>
#include <TForm.h>
#include <TGuard.h>
#include <TImage.h>
#include <TOpenDialog.h>
#include <TSeam.h>
#include <TStatusBar.h>
#include <TTimer.h>

#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <stdexcept>

namespace {

// Letters follow the order of the table below, not the order of pressing, so the expected strings
// in mouseRules_data can be compared exactly: left button with Shift gives [LS], nothing held
// gives [].
QString ShiftText(TShiftState shift)
{
    QString text;
    // Reordering these entries changes texts such as [LR], [LS] and [LD] in every expected event
    // list.
    const std::pair<TShiftFlag, char> names[] = {{ssLeft, 'L'},  {ssRight, 'R'}, {ssMiddle, 'M'},
                                                 {ssShift, 'S'}, {ssAlt, 'A'},   {ssCtrl, 'C'},
                                                 {ssDouble, 'D'}};
    for (const auto& [flag, name] : names) {
        if (shift.testFlag(flag))
            text += QLatin1Char(name);
    }
    return QLatin1Char('[') + text + QLatin1Char(']');
}

// A button that is neither left nor right is written as M.
QString ButtonText(TMouseButton button)
{
    return button == mbLeft    ? QStringLiteral("L")
           : button == mbRight ? QStringLiteral("R")
                               : QStringLiteral("M");
}

// 100 x 100 with an image control over its top-left 50 x 50 and a button.
class TTestForm : public TForm
{
public:
    // The image covers x and y 0 to 49, the button x 60 to 89 and y 80 to 94, so points such as
    // 70,70 and 95,5 hit the bare form. The image sits at the form's origin, so a point over it
    // has the same coordinates in both.
    explicit TTestForm(TForm* owner)
        : TForm(owner)
        , Image(new TImage(this))
        , Button(new QPushButton(this))
    {
        resize(100, 100);
        Image->setGeometry(0, 0, 50, 50);
        Button->setGeometry(60, 80, 30, 15);
        Bind(Button, &QPushButton::clicked, &TTestForm::ButtonClick);
    }

    // Gives a control four handlers that append to the one Events list, so the order of events
    // across form and image shows too. The name is captured by value because the handlers outlive
    // this call. A handler that a test sets afterwards replaces the logging one, and its line is
    // then missing from Events.
    void Log(TMouseEvents& control, const QString& name)
    {
        control.OnClick = [this, name](QObject*) { Events << QStringLiteral("click ") + name; };
        control.OnMouseDown = [this, name](QObject*, TMouseButton b, TShiftState s, int x, int y) {
            // The two-text arg fills %1 and %2 in one go, the later calls fill the rest in turn:
            // "down image L 10,10 [L]". Coordinates are written as they come, negative ones
            // included.
            Events << QStringLiteral("down %1 %2 %3,%4 %5")
                          .arg(name, ButtonText(b))
                          .arg(x)
                          .arg(y)
                          .arg(ShiftText(s));
        };
        control.OnMouseMove = [this, name](QObject*, TShiftState s, int x, int y) {
            Events << QStringLiteral("move %1 %2,%3 %4").arg(name).arg(x).arg(y).arg(ShiftText(s));
        };
        control.OnMouseUp = [this, name](QObject*, TMouseButton b, TShiftState s, int x, int y) {
            Events << QStringLiteral("up %1 %2 %3,%4 %5")
                          .arg(name, ButtonText(b))
                          .arg(x)
                          .arg(y)
                          .arg(ShiftText(s));
        };
    }

    TImage* Image;
    QPushButton* Button;
    // Empty until a test sets it; a click of the button then does nothing.
    std::function<void()> OnButton;
    QStringList Events;

private:
    void ButtonClick(QObject* /*Sender*/)
    {
        if (OnButton)
            OnButton();
    }
};

// Records the regions of the paint events a widget receives.
class TPaintLog : public QObject
{
public:
    // Painted adds up from construction on, so create the log after Settle, or the paints of the
    // first showing are counted too.
    explicit TPaintLog(QWidget* widget) { widget->installEventFilter(this); }
    QRegion Painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            Painted += static_cast<QPaintEvent*>(event)->region();
        // False lets the event go on to the widget, which still paints itself.
        return false;
    }
};

// Plays the window system asking for part of a window again. The window must have been shown,
// since windowHandle() is null before the native window exists; call Settle afterwards so that the
// repaint has happened.
void Expose(QWidget* window, const QRect& rect)
{
    QExposeEvent expose{QRegion(rect)};
    QCoreApplication::sendEvent(window->windowHandle(), &expose);
}

// A seam that no fixture names.
TSeam<int> Unheard{1};

// Whether a real dialog comes when `Dialog` is executed: it does unless a script stands in.
template <class Dialog>
bool DialogComes()
{
    // A modal dialog holds Execute until it is closed, so the second callback closes whatever
    // comes up. With a script still installed no dialog comes and the result is false.
    Dialog dialog(nullptr);
    return WithModal([&] { dialog.Execute(); }, [](QWidget* modal) { modal->close(); });
}

// Leaves a seam changed and returns the check that it is back.
using TLeaveChanged = std::function<std::function<bool()>()>;

} // namespace

// Lets the test data table hold this function type as a column. The macro specialises a Qt
// template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(TLeaveChanged)

class tst_Toolkit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void mouseRules_data();
    void mouseRules();
    void captureOutlivesHidingThePressedControl();

    void errorText_data();
    void errorText();
    void handlerErrorsAreReportedAndTheLoopGoesOn();
    void creationAndDestructionErrorsDoNotStopThem();

    void ownedFormsOutliveTheOwnersDestroyHandler();
    void closingHidesAndTheMainFormEndsTheLoop();
    void bringToFrontKeepsAHiddenFormHidden();

    void figureFlushesOnlyItsEdgeStrips();
    void systemRepaintClearsAndRunsOnPaint();
    void surfaceGrowsWithTheWindow();

    void imageHasNoPictureUntilAsked();
    void imageDrawingIsNoSystemRepaintOfTheForm();

    void statusPanelTextRepaintsOnlyThatPanel();
    void timerHandDriven();
    void timerRuns();
    void dialogScripts();
    void seamsComeBackAfterTheTest_data();
    void seamsComeBackAfterTheTest();

private:
    // For tests that need a visible form with its events logged; the others call CreateForm
    // themselves.
    TTestForm* MakeShownForm();

    // Optional, so that each test and each data row gets a fresh fixture, and so that a test can
    // end it early; the reset in cleanup then does nothing.
    std::optional<TApplicationFixture> FFixture;
    // CreateForm stores the new form here by reference. The "form reference" row below checks that
    // such a variable is null again once the fixture has ended.
    TTestForm* FForm = nullptr;
};

void tst_Toolkit::init()
{
    // This title is the one handlerErrorsAreReportedAndTheLoopGoesOn expects on each error report.
    FFixture.emplace().StartApplication(QStringLiteral("Test title"));
}

void tst_Toolkit::cleanup()
{
    FFixture.reset();
}

// The form made here is the first one of the application, and
// closingHidesAndTheMainFormEndsTheLoop relies on its closing to end the event loop.
TTestForm* tst_Toolkit::MakeShownForm()
{
    FFixture->Application().CreateForm(FForm);
    FForm->Log(*FForm, QStringLiteral("form"));
    FForm->Log(*FForm->Image, QStringLiteral("image"));
    FForm->Show();
    // QVERIFY returns without a value, which a function returning a pointer cannot do, hence
    // qFatal.
    if (!QTest::qWaitForWindowExposed(FForm))
        qFatal("form not exposed");
    Settle();
    return FForm;
}

// Steps are separated by semicolons. A press or release away from the last position logs a move
// first: "release L 12 12" after a press at 10,10 gives "move image 12,12 [L]". The click comes
// before the up, and the up no longer lists its own button.
void tst_Toolkit::mouseRules_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("events");

    // clang-format off
    QTest::newRow("click on the image")
        << "move 10 10; press L 10 10; release L 12 12"
        << QStringList{"move image 10,10 []", "down image L 10,10 [L]", "move image 12,12 [L]",
                       "click image", "up image L 12,12 []"};
    // The point 70,-5 is outside the 50 x 50 image and is passed on unclipped. As the release is
    // outside the pressed control, there is an up but no click.
    QTest::newRow("capture passes outside coordinates, no click")
        << "move 10 10; press L 10 10; release L 70 -5"
        << QStringList{"move image 10,10 []", "down image L 10,10 [L]", "move image 70,-5 [L]",
                       "up image L 70,-5 []"};
    // The form took the press, so the release over its child image still belongs to the form;
    // 10,10 lies within the form's own area and therefore clicks it.
    QTest::newRow("press on the form captures over the image")
        << "move 70 70; press L 70 70; release L 10 10"
        << QStringList{"move form 70,70 []", "down form L 70,70 [L]", "move form 10,10 [L]",
                       "click form", "up form L 10,10 []"};
    QTest::newRow("right never clicks")
        << "move 10 10; click R 10 10"
        << QStringList{"move image 10,10 []", "down image R 10,10 [R]", "up image R 10,10 []"};
    QTest::newRow("middle clicks")
        << "move 10 10; click M 10 10"
        << QStringList{"move image 10,10 []", "down image M 10,10 [M]", "click image",
                       "up image M 10,10 []"};
    QTest::newRow("shift is reported")
        << "move 10 10; press L 10 10 shift; release L 10 10 shift"
        << QStringList{"move image 10,10 []", "down image L 10,10 [LS]", "click image",
                       "up image L 10,10 [S]"};
    // Releasing the right button neither clicks nor ends the capture. The up for R still shows
    // [L], and the click waits for the left release.
    QTest::newRow("two buttons: the left one clicks")
        << "move 10 10; press L 10 10; press R 10 10; release R 10 10; release L 10 10"
        << QStringList{"move image 10,10 []", "down image L 10,10 [L]", "down image R 10,10 [LR]",
                       "up image R 10,10 [L]", "click image", "up image L 10,10 []"};
    // "second" is the press that makes a double-click. It carries the D flag; the release after it
    // has neither D nor a click.
    QTest::newRow("double-click: second press flagged, its release no click")
        << "move 10 10; click L 10 10; second L 10 10; release L 10 10"
        << QStringList{"move image 10,10 []", "down image L 10,10 [L]", "click image",
                       "up image L 10,10 []", "down image L 10,10 [LD]", "up image L 10,10 []"};
    // After a plain press the image would have received 70,70; after the second press of a
    // double-click nothing is captured and the form gets it.
    QTest::newRow("double-click: moves and release go to the control under the pointer")
        << "move 10 10; click L 10 10; second L 10 10; move 70 70; release L 70 70"
        << QStringList{"move image 10,10 []", "down image L 10,10 [L]", "click image",
                       "up image L 10,10 []", "down image L 10,10 [LD]", "move form 70,70 [L]",
                       "up form L 70,70 []"};
    // Neither -5,20 nor 20,-5 leaves a line. The move to 20,20 in the list comes from the release,
    // which is away from the last position.
    QTest::newRow("double-click: moves left of or above the window are dropped")
        << "move 10 10; click L 10 10; second L 10 10; move -5 20; move 20 -5; release L 20 20"
        << QStringList{"move image 10,10 []", "down image L 10,10 [L]", "click image",
                       "up image L 10,10 []", "down image L 10,10 [LD]", "move image 20,20 [L]",
                       "up image L 20,20 []"};
    // The form is 100 wide, so 130 is past its right edge, yet the image still gets the move, with
    // the coordinate unclipped.
    QTest::newRow("double-click: a move right of the window goes to the pressed control")
        << "move 10 10; click L 10 10; second L 10 10; move 130 20; release L 10 10"
        << QStringList{"move image 10,10 []", "down image L 10,10 [L]", "click image",
                       "up image L 10,10 []", "down image L 10,10 [LD]", "move image 130,20 [L]",
                       "move image 10,10 [L]", "up image L 10,10 []"};
    QTest::newRow("double-click: another button pressed meanwhile does not capture")
        << "move 10 10; click L 10 10; second L 10 10; press R 10 10; move 70 70; release R 70 70;"
           "release L 70 70"
        << QStringList{"move image 10,10 []", "down image L 10,10 [L]", "click image",
                       "up image L 10,10 []", "down image L 10,10 [LD]", "down image R 10,10 [LR]",
                       "move form 70,70 [LR]", "up form R 70,70 [L]", "up form L 70,70 []"};
    // Once the double-click has been released, the press at 30,30 captures as usual: the image
    // gets 70,70 although the form is under the pointer, and no click follows.
    QTest::newRow("capture again after a double-click")
        << "move 10 10; click L 10 10; second L 10 10; release L 10 10; move 30 30;"
           "press L 30 30; release L 70 70"
        << QStringList{"move image 10,10 []", "down image L 10,10 [L]", "click image",
                       "up image L 10,10 []", "down image L 10,10 [LD]", "up image L 10,10 []",
                       "move image 30,30 []", "down image L 30,30 [L]", "move image 70,70 [L]",
                       "up image L 70,70 []"};
    QTest::newRow("without a button moves go to the control under the pointer")
        << "move 10 10; move 70 70; move 20 30"
        << QStringList{"move image 10,10 []", "move form 70,70 []", "move image 20,30 []"};
    // clang-format on
}

void tst_Toolkit::mouseRules()
{
    QFETCH(QString, script);
    QFETCH(QStringList, events);
    TTestForm* form = MakeShownForm();
    TPointer pointer(form);
    // The pointer is first parked at 95,5, over neither child, and the log emptied. The first move
    // of a script is then a real one, and its line is the first in Events.
    pointer.Move({95, 5});
    form->Events.clear();

    pointer.Run(script);

    QCOMPARE(form->Events, events);
}

// Qt drops a hidden widget's implicit grab, and with it the moves and the
// release; the pressed control still gets them, and then the grab is over.
void tst_Toolkit::captureOutlivesHidingThePressedControl()
{
    TTestForm* form = MakeShownForm();
    TPointer pointer(form);
    pointer.Run(QStringLiteral("move 10 10; press L 10 10"));
    form->Image->hide();
    pointer.Run(
        QStringLiteral("move 70 -5; press R 70 -5; release R 60 60; release L 20 20; move 30 30"));

    // The right release at 60,60 leaves the capture in place because the left button is still
    // down. The left release at 20,20 is inside the image's 50 x 50 and clicks it although it is
    // hidden. The last move, with no button held, goes to the form, since a hidden image is not
    // under the pointer.
    QCOMPARE(form->Events,
             (QStringList{"move image 10,10 []", "down image L 10,10 [L]", "move image 70,-5 [L]",
                          "down image R 70,-5 [LR]", "move image 60,60 [LR]",
                          "up image R 60,60 [L]", "move image 20,20 [L]", "click image",
                          "up image L 20,20 []", "move form 30,30 []"}));
    // A grab left behind would send all later mouse input to the hidden image.
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
}

// A full stop is added when the last character sorts after the full stop itself, which is 0x2E. So
// "!" (0x21), ")" (0x29) and "," (0x2C) end a message as they are, while "/" (0x2F), digits (from
// 0x30) and ":" (0x3A) get one. An empty message stays empty.
void tst_Toolkit::errorText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("letter") << "Image format not recognized" << "Image format not recognized.";
    QTest::newRow("full stop") << "Done." << "Done.";
    QTest::newRow("exclamation sorts before") << "Stop!" << "Stop!";
    QTest::newRow("bracket sorts before") << "Failed (twice)" << "Failed (twice)";
    QTest::newRow("comma sorts before") << "a," << "a,";
    QTest::newRow("digit sorts after") << "Error 42" << "Error 42.";
    QTest::newRow("colon sorts after") << "File:" << "File:.";
    QTest::newRow("slash sorts after") << "Cannot open file /tmp/" << "Cannot open file /tmp/.";
    QTest::newRow("non-ASCII sorts after")
        << QString::fromUtf8("Größe") << QString::fromUtf8("Größe.");
    QTest::newRow("empty") << "" << "";
    // clang-format on
}

void tst_Toolkit::errorText()
{
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(TApplication::ErrorText(message), text);
}

void tst_Toolkit::handlerErrorsAreReportedAndTheLoopGoesOn()
{
    TTestForm* form = MakeShownForm();
    // An exception derived from std::exception is reported by its own text, with the full stop
    // that ErrorText adds.
    form->OnButton = [] { throw std::runtime_error("Button failed"); };
    // A thrown int carries no text, so the report is "Unknown error.". This handler also replaces
    // the logging one, which is why no "down image" line is expected below.
    form->Image->OnMouseDown = [](QObject*, TMouseButton, TShiftState, int, int) { throw 7; };
    bool later = false;
    QEventLoop loop;
    QTimer::singleShot(0, form->Button, &QPushButton::click);
    QTimer::singleShot(0, form, [&] { TPointer(form).Click(Qt::LeftButton, {10, 10}); });
    // Queued after the two failing events, so reaching it shows that neither exception ended the
    // loop. It is also what makes exec return.
    QTimer::singleShot(0, &loop, [&] {
        later = true;
        loop.quit();
    });
    loop.exec();

    QVERIFY(later);
    QCOMPARE(FFixture->Reports.Texts, (QStringList{"Button failed.", "Unknown error."}));
    QCOMPARE(FFixture->Reports.Titles, (QStringList{"Test title", "Test title"}));
    // The rest of the click was still delivered.
    QCOMPARE(form->Events.filter(QStringLiteral("image")),
             (QStringList{"move image 10,10 []", "click image", "up image L 10,10 []"}));
}

void tst_Toolkit::creationAndDestructionErrorsDoNotStopThem()
{
    TTestForm* main = nullptr;
    FFixture->Application().CreateForm(main);
    // Construct and RunOnCreate are separate steps here so that a throwing OnCreate can be put on
    // the form before it runs.
    auto* owned = TForm::Construct<TTestForm>(main);
    owned->OnCreate = [](QObject*) { throw std::runtime_error("Create failed"); };
    TForm::RunOnCreate(*owned);
    QCOMPARE(FFixture->Reports.Texts, QStringList{"Create failed."});

    QPointer<TTestForm> watch(owned);
    main->OnDestroy = [](QObject*) { throw std::runtime_error("Destroy failed"); };
    FFixture->EndApplication();
    // The owner's OnDestroy threw, and the owned form was destroyed all the same.
    QVERIFY(watch.isNull());
    QCOMPARE(FFixture->Reports.Texts, (QStringList{"Create failed.", "Destroy failed."}));
}

void tst_Toolkit::ownedFormsOutliveTheOwnersDestroyHandler()
{
    TTestForm* main = nullptr;
    FFixture->Application().CreateForm(main);
    auto* first = TForm::Create<TTestForm>(main);
    auto* second = TForm::Create<TTestForm>(main);
    QStringList order;
    QPointer<TTestForm> firstAlive(first);
    QPointer<TTestForm> secondAlive(second);
    // The handlers hold references to locals of this test, so the application has to be ended
    // before the function returns.
    main->OnDestroy = [&](QObject*) {
        order << QStringLiteral("main, owned alive: %1 %2")
                     .arg(!firstAlive.isNull())
                     .arg(!secondAlive.isNull());
    };
    first->OnDestroy = [&](QObject*) { order << QStringLiteral("first"); };
    second->OnDestroy = [&](QObject*) { order << QStringLiteral("second"); };
    QCOMPARE(first->Owner(), main);

    FFixture->EndApplication();

    // The owner's handler runs first, with both owned forms alive; then they go in reverse order
    // of creation, the second before the first.
    QCOMPARE(order, (QStringList{"main, owned alive: 1 1", "second", "first"}));
    QVERIFY(firstAlive.isNull());
    QVERIFY(secondAlive.isNull());
}

void tst_Toolkit::closingHidesAndTheMainFormEndsTheLoop()
{
    TTestForm* main = MakeShownForm();
    auto* tool = TForm::Create<TTestForm>(main);
    tool->Show();
    QVERIFY(QTest::qWaitForWindowExposed(tool));

    bool ended = false;
    bool toolHidden = false;
    // The tool form is closed first. If that ended the loop, the main form's turn would not come
    // and ended would stay false.
    QTimer::singleShot(0, tool, [&] {
        tool->Close();
        toolHidden = !tool->isVisible();
    });
    QTimer::singleShot(0, main, [&] {
        main->Close();
        // Set only after Close has returned, which shows that closing the main form from a handler
        // does not cut that handler short.
        ended = true;
    });
    QTimer::singleShot(5000, [] { QFAIL("closing the main form did not end the loop"); });
    QApplication::exec();

    QVERIFY(toolHidden);
    QVERIFY(ended);
    QVERIFY(!main->isVisible());
}

void tst_Toolkit::bringToFrontKeepsAHiddenFormHidden()
{
    TTestForm* main = MakeShownForm();
    auto* tool = TForm::Create<TTestForm>(main);
    // The tool form was created but not shown, so this call is the only thing that could have made
    // it visible.
    tool->BringToFront();
    QVERIFY(!tool->isVisible());
}

void tst_Toolkit::figureFlushesOnlyItsEdgeStrips()
{
    TTestForm* form = MakeShownForm();
    int paints = 0;
    form->OnPaint = [&](QObject*) { ++paints; };
    TPaintLog log(form);
    // Without a fill only the outline changes, so the middle at 50,50 need not be flushed.
    form->Canvas().Brush().SetStyle(bsClear);

    form->Canvas().Rectangle(10, 10, 90, 90);
    Settle();

    QVERIFY(log.Painted.contains(QPoint(10, 10)));
    // The right and bottom of a rectangle are exclusive: drawn to 90, its last column and row are
    // 89.
    QVERIFY(log.Painted.contains(QPoint(89, 89)));
    QVERIFY(!log.Painted.contains(QPoint(50, 50)));
    // Drawing by the program reaches the screen from the surface and does not count as a repaint
    // that calls OnPaint.
    QCOMPARE(paints, 0);
    // The mask drops the alpha byte that QImage::pixel returns on top of the colour.
    QCOMPARE(form->SurfaceImage().pixel(10, 50) & 0xFFFFFF, clBlack);
}

void tst_Toolkit::systemRepaintClearsAndRunsOnPaint()
{
    TTestForm* form = MakeShownForm();
    int paints = 0;
    form->OnPaint = [&](QObject*) { ++paints; };
    form->Canvas().MoveTo(60, 60);
    form->Canvas().LineTo(99, 60);
    Settle();
    QCOMPARE(paints, 0);

    // The rectangle covers x 80 to 99 and y 50 to 69, cutting the line at y 60 in two. Pixel 79
    // stays black, pixel 80 returns to the window colour, and OnPaint only counts, so nothing
    // draws the line again.
    Expose(form, QRect(80, 50, 20, 20));
    Settle();

    QCOMPARE(paints, 1);
    const QImage& surface = form->SurfaceImage();
    const QRgb window = form->palette().color(QPalette::Window).rgb();
    QCOMPARE(surface.pixel(79, 60) & 0xFFFFFF, clBlack);
    QCOMPARE(surface.pixel(80, 60), window);
    QCOMPARE(surface.pixel(99, 60), window);
}

void tst_Toolkit::surfaceGrowsWithTheWindow()
{
    // Qt repaints a resized top-level window as a whole outside Windows, a
    // repaint the program did not ask for: the surface takes the new size, is
    // cleared to the window colour and OnPaint runs.
    TTestForm* form = MakeShownForm();
    form->SetColor(0x123456);
    Settle();
    int paints = 0;
    form->OnPaint = [&](QObject*) { ++paints; };
    // A mark inside the old size, which must be gone after the resize.
    form->Canvas().PlotPoint(70, 70);

    form->resize(130, 120);
    Settle();

    // A reference to the live surface: the point plotted at the end shows in it without asking
    // again. That point, 129,119, is the last pixel of 130 x 120 and lay outside the old 100 x
    // 100.
    const QImage& surface = form->SurfaceImage();
    QCOMPARE(surface.size(), QSize(130, 120));
    QCOMPARE(surface.pixel(70, 70) & 0xFFFFFF, 0x123456u);
    QCOMPARE(surface.pixel(129, 119) & 0xFFFFFF, 0x123456u);
    QVERIFY(paints > 0);
    form->Canvas().PlotPoint(129, 119);
    QCOMPARE(surface.pixel(129, 119) & 0xFFFFFF, clBlack);
}

void tst_Toolkit::imageHasNoPictureUntilAsked()
{
    TTestForm* form = MakeShownForm();
    QVERIFY(!form->Image->Picture());

    // Asking for the canvas is what creates the picture: white, and as large as the control, 50 x
    // 50. Later calls return the same canvas, so a reference to it can be kept.
    TCanvas& canvas = form->Image->Canvas();
    canvas.PlotPoint(3, 4);

    const TBitmap* picture = form->Image->Picture();
    QVERIFY(picture);
    QCOMPARE(&form->Image->Canvas(), &canvas);
    QCOMPARE(QSize(picture->Width(), picture->Height()), QSize(50, 50));
    QCOMPARE(picture->Image().pixel(0, 0) & 0xFFFFFF, clWhite);
    QCOMPARE(picture->Image().pixel(3, 4) & 0xFFFFFF, clBlack);
}

void tst_Toolkit::imageDrawingIsNoSystemRepaintOfTheForm()
{
    TTestForm* form = MakeShownForm();
    // Creates the picture before anything is counted, so that its first painting does not get into
    // the log.
    form->Image->Canvas();
    form->Image->show();
    Settle();
    int paints = 0;
    form->OnPaint = [&](QObject*) { ++paints; };
    TPaintLog log(form->Image);

    form->Image->Canvas().MoveTo(5, 5);
    form->Image->Canvas().LineTo(20, 5);
    Settle();

    QCOMPARE(paints, 0);
    // The line runs from x 5 to 20 at y 5, so the flushed strip is 16 pixels wide and 1 high.
    QCOMPARE(log.Painted, QRegion(5, 5, 16, 1));
}

void tst_Toolkit::statusPanelTextRepaintsOnlyThatPanel()
{
    TTestForm* form = MakeShownForm();
    auto* bar = new TStatusBar(form);
    bar->setGeometry(0, 70, 100, 20);
    bar->setPanelTexts({"a", "b"});
    bar->setPanelWidths({"40", "30"});
    bar->show();
    Settle();
    TPaintLog log(bar);

    bar->SetPanelText(1, QStringLiteral("X: 1, Y: 2"));
    Settle();
    // The first panel takes x 0 to 39, so panel 1 with its width of 30 starts at 40; the strip has
    // the bar's full height of 20.
    QCOMPARE(log.Painted, QRegion(40, 0, 30, 20));
    QCOMPARE(bar->PanelText(1), QStringLiteral("X: 1, Y: 2"));

    log.Painted = {};
    // Setting the text a panel already has causes no repaint.
    bar->SetPanelText(1, QStringLiteral("X: 1, Y: 2"));
    Settle();
    QVERIFY(log.Painted.isEmpty());
}

void tst_Toolkit::timerHandDriven()
{
    TTimer::SetHandDriven(true);
    TTimer timer;
    int ticks = 0;
    timer.OnTimer = [&](QObject* sender) {
        // A failed QCOMPARE returns from the lambda before the count, so a wrong sender also shows
        // up in ticks.
        QCOMPARE(sender, &timer);
        ++ticks;
    };
    // Triggering a disabled timer does nothing; after SetEnabled each Trigger is one tick.
    timer.Trigger();
    QCOMPARE(ticks, 0);
    timer.SetEnabled(true);
    timer.Trigger();
    timer.Trigger();
    QCOMPARE(ticks, 2);
    // Time alone must not tick an enabled timer while it is driven by hand.
    QTest::qWait(30);
    QCOMPARE(ticks, 2);
}

void tst_Toolkit::timerRuns()
{
    TTimer timer;
    int ticks = 0;
    timer.OnTimer = [&](QObject*) {
        // The third tick fails. Waiting for a fourth shows that the error was reported and the
        // timer kept running.
        if (++ticks == 3)
            throw std::runtime_error("third");
    };
    timer.SetInterval(0);
    timer.SetEnabled(true);
    QTRY_VERIFY(ticks >= 4);
    timer.SetEnabled(false);
    // Read after disabling, so any tick during the wait below would show as a difference.
    const int stopped = ticks;
    QTest::qWait(20);
    QCOMPARE(ticks, stopped);
    QCOMPARE(FFixture->Reports.Texts, QStringList{"third."});
}

void tst_Toolkit::dialogScripts()
{
    TOpenDialog dialog(nullptr);
    dialog.SetFileName(QStringLiteral("/tmp/old.png"));
    QString preset;
    // The script stands in for the user: it sees the dialog as the program prepared it, may change
    // it, and its return value becomes the result of Execute.
    TOpenDialog::SetScript([&](TOpenDialog& shown) {
        preset = shown.FileName();
        shown.SetFileName(QStringLiteral("/tmp/new.png"));
        return true;
    });
    QVERIFY(dialog.Execute());
    QCOMPARE(preset, QStringLiteral("/tmp/old.png"));
    QCOMPARE(dialog.FileName(), QStringLiteral("/tmp/new.png"));

    TColorDialog colours(nullptr);
    colours.SetColor(0x102030);
    // A refused dialog leaves the colour it was given, 0x102030, unchanged.
    TColorDialog::SetScript([](TColorDialog&) { return false; });
    QVERIFY(!colours.Execute());
    QCOMPARE(colours.Color(), 0x102030u);
}

void tst_Toolkit::seamsComeBackAfterTheTest_data()
{
    QTest::addColumn<TLeaveChanged>("leave");
    // The stream operator takes the column type from its argument, so a bare lambda would not
    // match the column; the parameter converts it to TLeaveChanged first.
    const auto row = [](const char* name, TLeaveChanged leave) { QTest::newRow(name) << leave; };
    // clang-format off
    row("open dialog script", [] {
        TOpenDialog::SetScript([](TOpenDialog&) { return true; });
        return [] { return DialogComes<TOpenDialog>(); };
    });
    row("colour dialog script", [] {
        TColorDialog::SetScript([](TColorDialog&) { return true; });
        return [] { return DialogComes<TColorDialog>(); };
    });
    row("font dialog script", [] {
        TFontDialog::SetScript([](TFontDialog&) { return true; });
        return [] { return DialogComes<TFontDialog>(); };
    });
    row("hand-driven timer", [] {
        TTimer::SetHandDriven(true);
        return [] {
            TTimer timer;
            bool ticked = false;
            timer.OnTimer = [&](QObject*) { ticked = true; };
            timer.SetInterval(0);
            timer.SetEnabled(true);
            // Should hand driving still be on, no tick comes within the second and the check is
            // false.
            return QTest::qWaitFor([&] { return ticked; }, 1000);
        };
    });
    row("error hook", [] {
        // Static, because the hook and the check both outlive the call that sets them up.
        static bool hooked;
        hooked = false;
        SetErrorHook([](const QString&) { hooked = true; });
        return [] {
            // With the hook gone the error goes to the log as a critical message. QTest fails the
            // test if this announced message does not come, so the default route is checked too.
            QTest::ignoreMessage(QtCriticalMsg, "left behind");
            RunGuarded([] { throw std::runtime_error("left behind"); });
            return !hooked;
        };
    });
    // The fixture's own application object is what is left.
    row("application object", [] {
        return [] { return *Application == nullptr; };
    });
    row("form reference", [] {
        // Static, because CreateForm keeps hold of the variable until the application ends, long
        // after this lambda has returned.
        static TTestForm* form;
        Application->CreateForm(form);
        return [] { return form == nullptr; };
    });
    row("seam no fixture names", [] {
        Unheard.Set(2);
        return [] { return *Unheard == 1; };
    });
    row("current directory", [] {
        const QString before = QDir::currentPath();
        QDir::setCurrent(QDir::rootPath());
        // The old path is captured by value, as the check runs after the local is gone.
        return [before] { return QDir::currentPath() == before; };
    });
    row("clipboard", [] {
        QGuiApplication::clipboard()->setText(QStringLiteral("left behind"));
        return [] { return QGuiApplication::clipboard()->text().isEmpty(); };
    });
    // clang-format on
}

// Whatever a test leaves changed, the next one finds as it was.
void tst_Toolkit::seamsComeBackAfterTheTest()
{
    QFETCH(TLeaveChanged, leave);
    // The order matters: the change is made under the fixture, the reset ends the fixture as
    // cleanup would, and only then does the check look. Checks must therefore not use FFixture.
    const std::function<bool()> isBack = leave();
    FFixture.reset();
    QVERIFY(isBack());
}

// Makes one QApplication for the whole run, so dialogs, timers and the clipboard still work in the
// checks that run after a fixture has ended.
QTEST_MAIN(tst_Toolkit)
#include "tst_toolkit.moc"
