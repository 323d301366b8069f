// The wiggle animation of the drawing window, driven through its button, its
// spin box and (by hand, or for real where that is the point) its timer.

#include "DrawingChecks.h"
#include "TWindowFixture.h"

#include <TApplication.h>
#include <TStatusBar.h>
#include <ufrmDraw.h>
#include <ufrmOutput.h>

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

Q_DECLARE_METATYPE(TPen)

namespace {

// The window surface's height at start-up is 377: the figure lies on row 188.
constexpr int Row = 188;
constexpr TColor Background = 0x336699;

// The Animate! page shown and its button clicked, as a user would.
void ClickWiggle()
{
    DrawForm()->PageControl1->setCurrentIndex(TfrmDraw::AnimatePage);
    ClickControl(DrawForm()->cmdWiggle);
}

void Tick(int count = 1)
{
    for (int i = 0; i < count; ++i)
        DrawForm()->Timer1.Trigger();
    Settle();
}

// The animation's figures drawn on a canvas of their own, each with the thick
// inverting pen: the expected surface after any run is every figure drawn since
// the surface was last plain, each toggled once per drawing.
class TFigures
{
public:
    explicit TFigures(QImage& image, TPenStyle style = psSolid)
        : FCanvas(&image)
    {
        FCanvas.Pen().SetWidth(5);
        FCanvas.Pen().SetMode(pmNotXor);
        FCanvas.Pen().SetStyle(style);
    }
    void Flat(int x, int y)
    {
        FCanvas.MoveTo(x, y);
        FCanvas.LineTo(x + 40, y);
    }
    void Bump(int x, int y)
    {
        FCanvas.MoveTo(x, y);
        FCanvas.LineTo(x + 15, y - 10);
        FCanvas.LineTo(x + 30, y);
    }
    // "flat X; bump X; ...", all on one row.
    void Draw(const QString& figures, int y)
    {
        for (const TScriptStep& figure : ScriptSteps(figures)) {
            if (figure.Verb() == u"flat")
                Flat(figure.Number(1), y);
            else if (figure.Verb() == u"bump")
                Bump(figure.Number(1), y);
            else
                figure.Unknown();
        }
    }
    TCanvas& Canvas() { return FCanvas; }

private:
    TCanvas FCanvas;
};

QImage Expected(const QString& figures, QSize size = {465, 377}, int y = Row)
{
    QImage image = Filled(size, clWhite);
    TFigures(image).Draw(figures, y);
    return image;
}

// Runs a script of steps separated by ";": "click" (the Wiggle button), "tick"
// or "ticks N" (timer events), "clear" (the Clear button), "close" (the drawing
// window closed).
void RunSteps(const QString& script)
{
    for (const TScriptStep& step : ScriptSteps(script)) {
        if (step.Verb() == u"click")
            ClickWiggle();
        else if (step.Verb() == u"tick")
            Tick();
        else if (step.Verb() == u"ticks")
            Tick(step.Number(1));
        else if (step.Verb() == u"clear")
            ClickControl(DrawForm()->Button1);
        else if (step.Verb() == u"close")
            DrawForm()->Close();
        else
            step.Unknown();
    }
}

} // namespace

class tst_Wiggle : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void steps_data();
    void steps();
    void startRowAndApex_data();
    void startRowAndApex();
    void wrap_data();
    void wrap();
    void surfaceChangeWhileRunning();
    void dragDuringTheAnimation_data();
    void dragDuringTheAnimation();
    void penKeptAcrossSteps_data();
    void penKeptAcrossSteps();
    void penComesBackWhenDrawingFails();
    void interval_data();
    void interval();

    void realTimerMovesTheFigure();
    void shortenedIntervalTakesEffectAtOnce();
    void intervalZeroLeavesRoomForRepaints();
    void intervalZeroStepsOnEveryIdlePass();

private:
    std::optional<TWindowFixture> FFixture;
};

void tst_Wiggle::init()
{
    FFixture.emplace();
    TTimer::SetHandDriven(true);
    FFixture->StartProgram();
}

void tst_Wiggle::cleanup()
{
    const QStringList reports = TWindowFixture::End(FFixture);
    QVERIFY2(reports.isEmpty(), qPrintable(reports.join(u'\n')));
}

void tst_Wiggle::steps_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("figures");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QPoint>("pen");

    const QString wiggle = QStringLiteral("Wiggle");
    const QString stop = QStringLiteral("Stop");
    // Idle.
    // clang-format off
    QTest::newRow("idle") << "" << "" << wiggle << false << QPoint(0, 0);
    QTest::newRow("idle: a timer event changes nothing")
        << "tick" << "" << wiggle << false << QPoint(0, 0);
    // Start and the four rows of the step table.
    QTest::newRow("start: flat at the left edge, no step yet")
        << "click" << "flat 0" << stop << true << QPoint(40, Row);
    QTest::newRow("running, flat: erased, bump 10 further on")
        << "click; tick" << "bump 10" << stop << true << QPoint(40, Row);
    QTest::newRow("running, bump: erased, flat at the same place")
        << "click; ticks 2" << "flat 10" << stop << true << QPoint(50, Row);
    QTest::newRow("running: 10 pixels every second step")
        << "click; ticks 7" << "bump 40" << stop << true << QPoint(70, Row);
    QTest::newRow("stop request: the figure, the timer and the caption stay")
        << "click; tick; click" << "bump 10" << stop << true << QPoint(40, Row);
    QTest::newRow("stopping, flat: erased, idle again")
        << "click; click; tick" << "" << wiggle << false << QPoint(40, Row);
    QTest::newRow("stopping, bump: erased, idle again")
        << "click; tick; click; tick" << "" << wiggle << false << QPoint(40, Row);
    QTest::newRow("idle after a stop: timer events change nothing")
        << "click; tick; click; ticks 3" << "" << wiggle << false << QPoint(40, Row);
    QTest::newRow("a new start begins at the left edge")
        << "click; ticks 3; click; tick; click" << "flat 0" << stop << true << QPoint(40, Row);
    // The restart from stopping erases nothing: the old figure stays for good.
    QTest::newRow("restart from stopping: the old figure stays")
        << "click; ticks 3; click; click" << "bump 20; flat 0" << stop << true << QPoint(40, Row);
    QTest::newRow("restart from stopping: still there after the next stop")
        << "click; ticks 3; click; click; ticks 2; click; tick" << "bump 20" << wiggle << false
        << QPoint(50, Row);
    // Clear wipes the figure; the next erase draws it again, and it stays.
    QTest::newRow("clear while running: the next erase leaves a mark")
        << "click; tick; clear; tick" << "bump 10; flat 10" << stop << true << QPoint(50, Row);
    QTest::newRow("clear while running: later figures invert the mark where they overlap")
        << "click; tick; clear; ticks 2" << "bump 10; bump 20" << stop << true << QPoint(50, Row);
    QTest::newRow("clear while running: the mark outlasts the run")
        << "click; tick; clear; ticks 3; click; tick" << "bump 10" << wiggle << false
        << QPoint(60, Row);
    QTest::newRow("the drawing window closed: the animation goes on")
        << "click; close; ticks 2" << "flat 10" << stop << true << QPoint(50, Row);
    // clang-format on
}

// Every step leaves exactly the figures the state and step tables give on the
// surface, the pen at the last figure's end.
void tst_Wiggle::steps()
{
    QFETCH(QString, script);
    QFETCH(QString, figures);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);
    QFETCH(QPoint, pen);
    ShowOutput();

    RunSteps(script);

    QCOMPARE(FirstDifference(frmOutput->SurfaceImage(), Expected(figures)), QString());
    QCOMPARE(DrawForm()->cmdWiggle->text(), caption);
    QCOMPARE(DrawForm()->Timer1.Enabled(), enabled);
    const TPoint penPos = frmOutput->Canvas().PenPos();
    QCOMPARE(QPoint(penPos.X, penPos.Y), pen);
}

void tst_Wiggle::startRowAndApex_data()
{
    QTest::addColumn<int>("height");
    // clang-format off
    QTest::newRow("odd") << 41;
    QTest::newRow("even") << 40;
    QTest::newRow("apex on the top row") << 21;
    QTest::newRow("apex above the surface") << 15;
    // clang-format on
}

// On a surface of height H the flat figure covers rows H/2 - 2 .. H/2 + 2 and
// the bump's apex is at H/2 - 10, where both of its lines invert the same
// pixels, which so keep their colour.
void tst_Wiggle::startRowAndApex()
{
    QFETCH(int, height);
    const int y = height / 2;
    QImage image = Filled({60, height}, Background);
    TCanvas surface(&image);
    DrawForm()->SetCanvas(surface);
    DrawForm()->SetClipRect({0, 0, 60, height});
    const QRgb background = image.pixel(0, 0);
    const QRgb inverted = ~background | 0xFF000000u;

    ClickWiggle();
    for (int row = 0; row < height; ++row)
        QCOMPARE(image.pixel(20, row), qAbs(row - y) <= 2 ? inverted : background);
    QImage expected = Filled({60, height}, Background);
    TFigures(expected).Flat(0, y);
    QCOMPARE(FirstDifference(image, expected), QString());

    Tick();
    expected = Filled({60, height}, Background);
    TFigures(expected).Bump(10, y);
    QCOMPARE(FirstDifference(image, expected), QString());
    QCOMPARE(image.pixel(13, y - 2), inverted); // on the rising line
    QCOMPARE(image.pixel(37, y - 2), inverted); // on the falling line
    if (y - 10 >= 0)
        QCOMPARE(image.pixel(25, y - 10), background);
}

void tst_Wiggle::wrap_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<QList<int>>("lefts");
    // clang-format off
    QTest::newRow("a left end equal to the right edge stays") << 20 << QList<int>{10, 20, 0, 10};
    QTest::newRow("one beyond the right edge goes back to 0") << 25 << QList<int>{10, 20, 0, 10};
    QTest::newRow("exactly 10 wide") << 10 << QList<int>{10, 0, 10, 0};
    QTest::newRow("narrower than 10: always at 0") << 9 << QList<int>{0, 0, 0, 0};
    QTest::newRow("one pixel wide") << 1 << QList<int>{0, 0, 0};
    // clang-format on
}

// Each advance, then the following step: the bump and then the flat figure at
// the expected left end, and nothing else left on the surface.
void tst_Wiggle::wrap()
{
    QFETCH(int, right);
    QFETCH(QList<int>, lefts);
    const QSize size(right, 30);
    QImage image = Filled(size, Background);
    TCanvas surface(&image);
    DrawForm()->SetCanvas(surface);
    DrawForm()->SetClipRect({0, 0, right, 30});
    ClickWiggle();

    for (const int left : lefts) {
        Tick();
        QImage expected = Filled(size, Background);
        TFigures(expected).Bump(left, 15);
        QCOMPARE(FirstDifference(image, expected), QString());
        QCOMPARE(surface.PenPos(), (TPoint{left + 30, 15}));
        Tick();
        expected = Filled(size, Background);
        TFigures(expected).Flat(left, 15);
        QCOMPARE(FirstDifference(image, expected), QString());
        QCOMPARE(surface.PenPos(), (TPoint{left + 40, 15}));
    }
}

// Started on the image (465 x 377), moved on to the window surface made 600 x
// 500: the steps go on there at the same place and row, the first erase leaving
// a stray figure, and wrap at the new width; the image keeps the last figure.
void tst_Wiggle::surfaceChangeWhileRunning()
{
    ShowOutput();
    DrawForm()->PageControl1->setCurrentIndex(TfrmDraw::AnimatePage);
    TPointer pointer(frmOutput);
    frmOutput->resize(600, 500);
    Settle();
    ClickControl(DrawForm()->chkImage);
    pointer.Click(Qt::LeftButton, {10, 10});
    Settle();
    QCOMPARE(DrawForm()->CurrentCanvas(), &frmOutput->Image1->Canvas());
    ClickWiggle();
    Tick(92);
    QCOMPARE(frmOutput->Image1->Canvas().PenPos(), (TPoint{500, Row}));

    ClickControl(DrawForm()->chkImage);
    pointer.Click(Qt::LeftButton, {10, 10});
    Settle();
    QCOMPARE(DrawForm()->CurrentCanvas(), &frmOutput->Canvas());
    Tick();
    QCOMPARE(frmOutput->Canvas().PenPos(), (TPoint{500, Row}));
    QCOMPARE(FirstDifference(frmOutput->SurfaceImage(), Expected("flat 460; bump 470", {600, 500})),
             QString());
    QCOMPARE(FirstDifference(frmOutput->Image1->Picture()->Image(), Expected("flat 460")),
             QString());

    // From 470 to 600, which stays, and then back to 0.
    Tick(1 + 2 * 13);
    QCOMPARE(frmOutput->Canvas().PenPos(), (TPoint{640, Row}));
    Tick();
    QCOMPARE(frmOutput->Canvas().PenPos(), (TPoint{30, Row}));
    QCOMPARE(FirstDifference(frmOutput->SurfaceImage(), Expected("flat 460; bump 0", {600, 500})),
             QString());
    QCOMPARE(FirstDifference(frmOutput->Image1->Picture()->Image(), Expected("flat 460")),
             QString());
}

void tst_Wiggle::dragDuringTheAnimation_data()
{
    QTest::addColumn<TfrmDraw::TPage>("page");
    QTest::addColumn<bool>("rubber");
    QTest::addColumn<QString>("figure");
    QTest::addColumn<QString>("report");
    // The press at (100, 50), a move to (150, 60), a step, the release at (200, 80):
    // the step leaves the pen at the bump's end, (40, 188).
    // clang-format off
    QTest::newRow("line, rubber band off: from the animation's pen position")
        << TfrmDraw::LinePage << false << "line 40 188 200 80" << "Drawing at 200, 80";
    QTest::newRow("line, rubber band on: from the press point")
        << TfrmDraw::LinePage << true << "line 100 50 200 80" << "Drawing at 200, 80";
    QTest::newRow("rectangle, rubber band off: from the animation's pen position")
        << TfrmDraw::RectanglePage << false << "rect 40 188 200 80" << "Drawing at 40, 188";
    QTest::newRow("rectangle, rubber band on: from the press point")
        << TfrmDraw::RectanglePage << true << "rect 100 50 200 80" << "Drawing at 100, 50";
    // clang-format on
}

void tst_Wiggle::dragDuringTheAnimation()
{
    QFETCH(TfrmDraw::TPage, page);
    QFETCH(bool, rubber);
    QFETCH(QString, figure);
    QFETCH(QString, report);
    ShowOutput();
    ClickWiggle();
    DrawForm()->PageControl1->setCurrentIndex(page);
    DrawForm()->chkRubber->setChecked(rubber);
    TPointer pointer(frmOutput);

    pointer.Run(QStringLiteral("press L 100 50; move 150 60"));
    Settle();
    Tick();
    pointer.Run(QStringLiteral("release L 200 80"));
    Settle();

    QImage expected = Expected(QStringLiteral("bump 10"));
    TCanvas committed(&expected);
    const TScriptStep step(figure);
    auto n = [&](int i) { return step.Number(i); };
    committed.MoveTo(n(1), n(2));
    if (step.Verb() == u"line")
        committed.LineTo(n(3), n(4));
    else if (step.Verb() == u"rect")
        committed.Rectangle(n(1), n(2), n(3), n(4));
    else
        step.Unknown();
    QCOMPARE(FirstDifference(frmOutput->SurfaceImage(), expected), QString());
    QCOMPARE(DrawForm()->StatusBar2->PanelText(0), report);
}

void tst_Wiggle::penKeptAcrossSteps_data()
{
    QTest::addColumn<TPen>("pen");
    TPen pen;
    // clang-format off
    QTest::newRow("new pen") << pen;
    pen.SetColor(0x123456);
    pen.SetWidth(3);
    pen.SetStyle(psDash);
    pen.SetMode(pmMerge);
    QTest::newRow("dashed, merging") << pen;
    pen.SetColor(clWhite);
    pen.SetWidth(0);
    pen.SetStyle(psDot);
    pen.SetMode(pmNotXor);
    QTest::newRow("dotted, inverting") << pen;
    pen.SetStyle(psClear);
    pen.SetMode(pmCopy);
    QTest::newRow("clear") << pen;
    // clang-format on
}

// Width, colour and mode are the animation's own, the style is the user's; after
// every step the pen is what it was.
void tst_Wiggle::penKeptAcrossSteps()
{
    QFETCH(TPen, pen);
    ShowOutput();
    TCanvas& surface = frmOutput->Canvas();
    surface.Pen().Assign(pen);

    ClickWiggle();
    QVERIFY(surface.Pen() == pen);
    QImage expected = Filled({465, 377}, clWhite);
    TFigures(expected, pen.Style()).Flat(0, Row);
    QCOMPARE(FirstDifference(frmOutput->SurfaceImage(), expected), QString());

    for (const QString& step : QStringList{"tick", "tick", "tick", "click", "tick"}) {
        RunSteps(step);
        QVERIFY2(surface.Pen() == pen, qPrintable(step));
    }
    QCOMPARE(FirstDifference(frmOutput->SurfaceImage(), Filled({465, 377}, clWhite)), QString());
}

// The surface reports the drawn area to its owner after each line; when that
// fails, the error is reported and the pen is the user's again.
void tst_Wiggle::penComesBackWhenDrawingFails()
{
    QImage image = Filled({60, 40}, Background);
    TCanvas surface(&image);
    surface.SetOnChange([](const QRegion&) { throw std::runtime_error("flush failed"); });
    surface.Pen().SetColor(0x123456);
    surface.Pen().SetStyle(psDot);
    const TPen pen = surface.Pen();
    DrawForm()->SetCanvas(surface);
    DrawForm()->SetClipRect({0, 0, 60, 40});

    ClickWiggle();

    QCOMPARE(FFixture->Reports.Texts, QStringList{"flush failed."});
    QVERIFY(surface.Pen() == pen);
    FFixture->Reports = {};
}

void tst_Wiggle::interval_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("interval");
    // clang-format off
    QTest::newRow("up arrow") << false << "up" << 200;
    QTest::newRow("down arrow, twice: no lower than 0") << false << "down down" << 0;
    QTest::newRow("up to the top: no higher than 1000")
        << false << "up up up up up up up up up up" << 1000;
    QTest::newRow("typed, each keystroke taking effect") << false << "type 250" << 250;
    QTest::newRow("typed beyond 1000: the last key refused") << false << "type 1500" << 150;
    QTest::newRow("while running") << true << "down" << 0;
    // clang-format on
}

// The spin box's value goes straight to the timer, which stays as it was.
void tst_Wiggle::interval()
{
    QFETCH(bool, running);
    QFETCH(QString, keys);
    QFETCH(int, interval);
    ShowOutput();
    if (running)
        ClickWiggle();
    QSpinBox* spin = DrawForm()->spinInterval;
    QCOMPARE(spin->minimum(), 0);
    QCOMPARE(spin->maximum(), 1000);
    QCOMPARE(spin->singleStep(), 100);
    QCOMPARE(spin->value(), 100);
    QCOMPARE(DrawForm()->Timer1.Interval(), 100);

    const TScriptStep step(keys);
    if (step.Verb() == u"type") {
        spin->selectAll();
        QTest::keyClicks(spin, QString::number(step.Number(1)));
    } else {
        for (const QString& key : keys.split(u' ')) {
            if (key != u"up" && key != u"down")
                step.Unknown();
            QTest::keyClick(spin, key == u"up" ? Qt::Key_Up : Qt::Key_Down);
        }
    }

    QCOMPARE(spin->value(), interval);
    QCOMPARE(DrawForm()->Timer1.Interval(), interval);
    QCOMPARE(DrawForm()->Timer1.Enabled(), running);
}

void tst_Wiggle::realTimerMovesTheFigure()
{
    TTimer::SetHandDriven(false);
    ShowOutput();
    DrawForm()->spinInterval->setValue(10);
    QCOMPARE(DrawForm()->Timer1.Interval(), 10);

    ClickWiggle();
    QTRY_VERIFY_WITH_TIMEOUT(frmOutput->Canvas().PenPos().X >= 60, 10000);
    QCOMPARE(frmOutput->Canvas().PenPos().Y, Row);

    ClickWiggle();
    QTRY_COMPARE_WITH_TIMEOUT(DrawForm()->cmdWiggle->text(), QStringLiteral("Wiggle"), 10000);
    QVERIFY(!DrawForm()->Timer1.Enabled());
    QCOMPARE(FirstDifference(frmOutput->SurfaceImage(), Expected(QString())), QString());
}

// A countdown under way ends at the change: a step comes at once, not after
// the ten minutes the timer was set to.
void tst_Wiggle::shortenedIntervalTakesEffectAtOnce()
{
    TTimer::SetHandDriven(false);
    ShowOutput();
    DrawForm()->Timer1.SetInterval(600000);
    ClickWiggle();
    Settle();
    QCOMPARE(DrawForm()->cmdWiggle->text(), QStringLiteral("Stop"));

    DrawForm()->spinInterval->setValue(0);
    QTRY_VERIFY_WITH_TIMEOUT(frmOutput->Canvas().PenPos().X >= 50, 10000);
}

// At interval 0 the steps follow each other while the window's repaints still
// get through.
void tst_Wiggle::intervalZeroLeavesRoomForRepaints()
{
    TTimer::SetHandDriven(false);
    ShowOutput();
    int paints = 0;
    struct TPaintCounter : QObject
    {
        int* Count;
        explicit TPaintCounter(int* count)
            : Count(count)
        {
        }
        bool eventFilter(QObject*, QEvent* event) override
        {
            *Count += event->type() == QEvent::Paint;
            return false;
        }
    } counter(&paints);
    frmOutput->installEventFilter(&counter);
    DrawForm()->spinInterval->setValue(0);

    ClickWiggle();
    paints = 0;
    QTRY_VERIFY_WITH_TIMEOUT(frmOutput->Canvas().PenPos().X >= 200 && paints >= 20, 10000);
    frmOutput->removeEventFilter(&counter);
}

// At interval 0 a step comes on every pass of the event loop that finds
// nothing else waiting. Passes are counted, not time: a timer that waits at
// all, even a millisecond, falls behind.
void tst_Wiggle::intervalZeroStepsOnEveryIdlePass()
{
    TTimer::SetHandDriven(false);
    ShowOutput();
    ClickWiggle();
    QSpinBox* spin = DrawForm()->spinInterval;
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("0"));
    QCOMPARE(DrawForm()->Timer1.Interval(), 0);
    int steps = 0;
    const TNotifyEvent step = DrawForm()->Timer1.OnTimer;
    DrawForm()->Timer1.OnTimer = [&](QObject* sender) {
        ++steps;
        step(sender);
    };
    Settle();

    constexpr int Passes = 200;
    steps = 0;
    for (int pass = 0; pass < Passes; ++pass)
        QCoreApplication::processEvents();
    DrawForm()->Timer1.OnTimer = step;

    QVERIFY2(steps >= Passes / 2,
             qPrintable(QStringLiteral("%1 steps in %2 passes").arg(steps).arg(Passes)));
}

QTEST_MAIN(tst_Wiggle)
#include "tst_wiggle.moc"
