/*
 * Parses the steps of test scripts, sends mouse input through QTest and records error reports.
 * ScriptSteps cuts a script into TScriptStep objects, whose words TPointer::Run reads by position
 * and turns into moves, presses and releases. TPointer sends them to the widget's windowHandle(),
 * so the platform window must exist before the first action. A malformed step ends the program
 * through qFatal.
 */
#include "TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

TScriptStep::TScriptStep(const QString& text)
    : FText(text.trimmed())
    , FWords(text.split(u' ', Qt::SkipEmptyParts))
{
}

int TScriptStep::Number(qsizetype index) const
{
    bool ok = false;
    // A missing word reads as an empty string, which is no number either, so both mistakes end in
    // the same message.
    const int number = FWords.value(index).toInt(&ok);
    if (!ok)
        qFatal("step \"%s\": word %d is no number", qPrintable(FText), int(index));
    return number;
}

bool TScriptStep::Flag(qsizetype index, QStringView flag) const
{
    if (index >= FWords.size())
        return false;
    // Only an absent word means "not set"; a misspelt "shfit" must not pass for a plain press.
    if (FWords[index] != flag)
        qFatal("step \"%s\": \"%s\" where only \"%s\" may stand", qPrintable(FText),
               qPrintable(FWords[index]), qPrintable(flag.toString()));
    return true;
}

void TScriptStep::Unknown() const
{
    qFatal("unknown step \"%s\"", qPrintable(FText));
}

QList<TScriptStep> ScriptSteps(const QString& script)
{
    QList<TScriptStep> steps;
    // A trailing ";" adds no step, but "a; ;b" yields a blank one, which TPointer::Run refuses as
    // unknown.
    for (const QString& step : script.split(u';', Qt::SkipEmptyParts))
        steps.append(TScriptStep(step));
    return steps;
}

TPointer::TPointer(QWidget* window)
    : FWindow(window)
{
}

void TPointer::MoveIfNeeded(QPoint pos)
{
    // FPos starts at -1000,-1000, so the first press at a point inside the window is preceded by a
    // move.
    if (pos != FPos)
        Move(pos);
}

void TPointer::Move(QPoint pos)
{
    QTest::mouseMove(FWindow->windowHandle(), pos);
    FPos = pos;
}

void TPointer::Press(Qt::MouseButton button, QPoint pos, Qt::KeyboardModifiers keys)
{
    MoveIfNeeded(pos);
    QTest::mousePress(FWindow->windowHandle(), button, keys, pos);
}

void TPointer::Release(Qt::MouseButton button, QPoint pos, Qt::KeyboardModifiers keys)
{
    MoveIfNeeded(pos);
    QTest::mouseRelease(FWindow->windowHandle(), button, keys, pos);
}

void TPointer::Click(Qt::MouseButton button, QPoint pos, Qt::KeyboardModifiers keys)
{
    Press(button, pos, keys);
    Release(button, pos, keys);
}

// Meant to follow a Click at the same point: of the 500 ms gap 450 are taken back, which leaves
// 50. The button stays down until a Release.
void TPointer::SecondPress(Qt::MouseButton button, QPoint pos, Qt::KeyboardModifiers keys)
{
    // QTest puts a release half a second ahead of the next event so that clicks
    // do not pair up; take that back.
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval - 50;
    Press(button, pos, keys);
}

void TPointer::Run(const QString& script)
{
    for (const TScriptStep& step : ScriptSteps(script))
        Run(step);
}

void TPointer::Run(const TScriptStep& step)
{
    const QString verb = step.Verb();
    if (verb == u"move") {
        Move({step.Number(1), step.Number(2)});
        return;
    }
    // Past "move", words stand as in "press L 10 20 shift": verb, button, x, y and the optional
    // key.
    const QString name = step.Word(1);
    const Qt::MouseButton button = name == u"L"   ? Qt::LeftButton
                                   : name == u"R" ? Qt::RightButton
                                   : name == u"M" ? Qt::MiddleButton
                                                  : Qt::NoButton;
    // The button is checked before the verb, so a blank step or an unknown verb without a button
    // already ends here.
    if (button == Qt::NoButton)
        step.Unknown();
    const QPoint pos(step.Number(2), step.Number(3));
    const Qt::KeyboardModifiers keys = step.Flag(4, u"shift") ? Qt::ShiftModifier : Qt::NoModifier;
    if (verb == u"press")
        Press(button, pos, keys);
    else if (verb == u"release")
        Release(button, pos, keys);
    else if (verb == u"click")
        Click(button, pos, keys);
    else if (verb == u"second")
        SecondPress(button, pos, keys);
    else
        step.Unknown();
}

void Settle()
{
    // This call covers Qt's own queue; processEvents then adds window-system events and timers
    // that are due.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void ClickInside(QWidget* control, QPoint pos)
{
    TPointer(control->window()).Click(Qt::LeftButton, control->mapTo(control->window(), pos));
}

bool WithModal(const std::function<void()>& open, const std::function<void(QWidget*)>& act)
{
    bool shown = false;
    QTimer timer;
    timer.setSingleShot(true);
    // The timer fires once an event loop runs, which is the dialog's own inside open(), so `act`
    // runs before open() returns. The captured locals outlive the timer's connection. Without a
    // loop the timer dies unfired and the result is false.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = true;
            act(modal);
        }
    });
    timer.start(0);
    open();
    return shown;
}

void TReportRecorder::Attach(TApplication& application)
{
    // Both lists grow together, so Titles[i] belongs to Texts[i]. The handler holds `this`: the
    // recorder must stay in place as long as the application can report.
    application.SetErrorReport([this](const QString& title, const QString& text) {
        Titles << title;
        Texts << text;
    });
}
