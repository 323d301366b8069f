// The state fuzzer's model on its own, without the windows: short scripts of
// input and what the model then expects, each worked out by hand from how the
// program must behave. A wrong model would pass a wrong program or fail a
// right one, and inside a long random run it is hard to tell which.

#include "TModel.h"
#include "Text.h"

#include <TestSupport.h>

#include <QTest>
#include <map>

using namespace StateFuzz;

namespace {

Qt::MouseButton Button(const QString& name)
{
    return name == u"L" ? Qt::LeftButton : name == u"R" ? Qt::RightButton : Qt::MiddleButton;
}

// Runs a script of steps separated by ";" on the model: on the output window
// "move X Y", "press B X Y", "release B X Y", "click B X Y", "second B X Y"
// (the second press of a double-click), B being L, R or M; "resize W H";
// straight into the drawing window "start X Y", "drag X Y", "end X Y"; on the
// drawing window "show" and "hide" (Show Image), "rubber" (RubberBand
// ticked), "page N", "wiggle" (the button), "ticks N" (timer events), "bitmap
// NAME" (a picture file chosen); on the appearance window "pattern TEXT".
void Run(TModel& model, const QString& script)
{
    for (const TScriptStep& step : ScriptSteps(script)) {
        const QString verb = step.Verb();
        const auto point = [&step](int first) {
            return QPoint(step.Number(first), step.Number(first + 1));
        };
        const auto mouse = [&](TInput input) {
            model.Mouse(input, Button(step.Word(1)), point(2));
        };
        if (verb == u"move") {
            model.Mouse(TInput::Move, Qt::NoButton, point(1));
        } else if (verb == u"press") {
            mouse(TInput::Press);
        } else if (verb == u"release") {
            mouse(TInput::Release);
        } else if (verb == u"click") {
            mouse(TInput::Press);
            mouse(TInput::Release);
        } else if (verb == u"second") {
            mouse(TInput::SecondPress);
        } else if (verb == u"resize") {
            model.FormSize = {step.Number(1), step.Number(2)};
        } else if (verb == u"start") {
            model.Drag(TInput::Press, point(1));
        } else if (verb == u"drag") {
            model.Drag(TInput::Move, point(1));
        } else if (verb == u"end") {
            model.Drag(TInput::Release, point(1));
        } else if (verb == u"show" || verb == u"hide") {
            model.ImageShown = verb == u"show";
        } else if (verb == u"rubber") {
            model.Rubber = true;
        } else if (verb == u"page") {
            model.Page = step.Number(1);
        } else if (verb == u"wiggle") {
            model.Wiggle(TWiggleInput::Click);
        } else if (verb == u"ticks") {
            for (int i = 0; i < step.Number(1); ++i)
                model.Wiggle(TWiggleInput::Timer);
        } else if (verb == u"bitmap") {
            model.Load(step.Word(1));
        } else if (verb == u"pattern") {
            model.Pattern = step.Word(1);
            model.PatternChanged(model.Pattern);
        } else {
            step.Unknown();
        }
    }
}

// What the model expects, by the names the rows use.
std::map<QString, QString> Fields(TModel& model)
{
    return {
        {QStringLiteral("surface"),
         model.Current == TControl::Image ? QStringLiteral("Image") : QStringLiteral("Form")},
        {QStringLiteral("clip"), Text(model.ClipRect)},
        {QStringLiteral("pen"), Text(model.Surface().PenPos)},
        {QStringLiteral("pointer"), model.PointerText},
        {QStringLiteral("drawing at"), model.DrawingAt},
        {QStringLiteral("wiggle"), Text(model.WiggleState)},
        {QStringLiteral("reports"), model.Reports.join(u" | ")},
    };
}

} // namespace

class tst_FuzzModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void expectations_data();
    void expectations();

private:
    TFiles FFiles;
};

void tst_FuzzModel::initTestCase()
{
    FFiles.Make();
}

void tst_FuzzModel::expectations_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("expected");
    // The output window starts 465 x 377, the image shown over all of it.
    // clang-format off
    // A click picks the surface before the release reaches the drawing window.
    QTest::newRow("a click on the shown image picks it, the release draws there")
        << "show; click L 10 10"
        << QStringList{"surface: Image", "clip: 0,0,465,377", "pen: 0,0", "drawing at: Drawing at 0, 0"};
    QTest::newRow("the right button never clicks")
        << "show; click R 10 10" << QStringList{"surface: Form", "drawing at: Drawing at 10, 10"};
    QTest::newRow("a release outside the pressed control is no click")
        << "show; press L 10 10; release L 500 10"
        << QStringList{"surface: Form", "drawing at: Drawing at 10, 10"};
    QTest::newRow("a surface picked again takes the window's size then")
        << "resize 600 500; show; click L 10 10; hide; click L 10 10"
        << QStringList{"surface: Form", "clip: 0,0,600,500", "drawing at: Drawing at 10, 10"};
    QTest::newRow("the second press of a double-click makes no click")
        << "show; second L 10 10; release L 10 10" << QStringList{"surface: Form"};
    QTest::newRow("held, moves left of the window reach the holder")
        << "press L 10 10; move -5 20" << QStringList{"pointer: X: -5, Y: 20"};
    QTest::newRow("after a second press, moves left of the window are lost")
        << "second L 10 10; move -5 20" << QStringList{"pointer: X: 10, Y: 10"};
    QTest::newRow("a moving pointer shows only over the current surface")
        << "show; move 30 40" << QStringList{"pointer: X:  Y:"};
    QTest::newRow("line: the pen ends at the release")
        << "page 1; rubber; press L 10 10; move 50 60; release L 100 80"
        << QStringList{"pen: 100,80", "drawing at: Drawing at 100, 80"};
    QTest::newRow("rectangle with the rubber band: the pen back at the press")
        << "page 2; rubber; press L 10 10; move 50 60; release L 100 80"
        << QStringList{"pen: 10,10", "drawing at: Drawing at 10, 10"};
    QTest::newRow("a release with no press commits where the pen is")
        << "start 5 6; end 7 8; end 30 40" << QStringList{"pen: 5,6", "drawing at: Drawing at 5, 6"};
    QTest::newRow("wiggle: the flat figure on the middle row")
        << "wiggle" << QStringList{"wiggle: running, flat", "pen: 40,188"};
    QTest::newRow("wiggle: the bump at 20 after three steps")
        << "wiggle; ticks 3" << QStringList{"wiggle: running, bump", "pen: 50,188"};
    QTest::newRow("wiggle: a stop erases the flat figure on the next step")
        << "wiggle; wiggle; ticks 1" << QStringList{"wiggle: idle", "pen: 40,188"};
    QTest::newRow("wiggle: a stop erases the bump on the next step")
        << "wiggle; ticks 1; wiggle; ticks 1" << QStringList{"wiggle: idle", "pen: 40,188"};
    QTest::newRow("wiggle: a restart while stopping begins at the left edge")
        << "wiggle; ticks 3; wiggle; wiggle" << QStringList{"wiggle: running, flat", "pen: 40,188"};
    QTest::newRow("wiggle: past the right edge back at 0")
        << "resize 20 100; show; click L 5 5; hide; click L 5 5; wiggle; ticks 5"
        << QStringList{"clip: 0,0,20,100", "wiggle: running, bump", "pen: 30,50"};
    QTest::newRow("a pattern that is no picture")
        << "pattern text.png" << QStringList{"reports: Image format not recognized."};
    QTest::newRow("a pattern name of nothing loads nothing")
        << "pattern q" << QStringList{"reports: "};
    QTest::newRow("a picture file that is gone")
        << "bitmap gone.png" << QStringList{"reports: Cannot open file gone.png."};
    // clang-format on
}

void tst_FuzzModel::expectations()
{
    QFETCH(QString, script);
    QFETCH(QStringList, expected);
    TModel model(FFiles);

    Run(model, script);

    const std::map<QString, QString> fields = Fields(model);
    for (const QString& entry : expected) {
        const QString name = entry.section(QStringLiteral(": "), 0, 0);
        const auto field = fields.find(name);
        QVERIFY2(field != fields.end(), qPrintable(QStringLiteral("no field ") + name));
        QCOMPARE(name + QStringLiteral(": ") + field->second, entry);
    }
}

QTEST_MAIN(tst_FuzzModel)
#include "tst_fuzzmodel.moc"
