#pragma once
// Helpers shared by the window tests: the steps of their tables' scripts, real
// mouse input through a window's platform window, posted events delivered, and
// a recorder in place of the error box.

#include <TApplication.h>

#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <functional>

// One step of a script or figure list in a table row, split into words. A
// step the reader does not know, a word it lacks or a number that is none ends
// the test program naming the step: a typo in a row fails loudly instead of
// passing for another step.
class TScriptStep
{
public:
    explicit TScriptStep(const QString& text);

    bool IsEmpty() const { return FWords.isEmpty(); }
    QString Verb() const { return Word(0); }
    QString Word(qsizetype index) const { return FWords.value(index); }
    int Number(qsizetype index) const;
    // Whether the word at `index` is `flag`; there may be no word there.
    bool Flag(qsizetype index, QStringView flag) const;
    [[noreturn]] void Unknown() const;

private:
    QString FText;
    QStringList FWords;
};

// Splits a script at ";" into its steps.
QList<TScriptStep> ScriptSteps(const QString& script);

// Sends mouse input to a top-level widget the way the platform does, so that Qt's
// own receiver choice and implicit grab apply. Positions are in window
// coordinates; a press or release at a new position moves the pointer there first.
class TPointer
{
public:
    explicit TPointer(QWidget* window);

    void Move(QPoint pos);
    void Press(Qt::MouseButton button, QPoint pos, Qt::KeyboardModifiers keys = {});
    void Release(Qt::MouseButton button, QPoint pos, Qt::KeyboardModifiers keys = {});
    void Click(Qt::MouseButton button, QPoint pos, Qt::KeyboardModifiers keys = {});
    // A press soon enough after the last click to be the second press of a double-click.
    void SecondPress(Qt::MouseButton button, QPoint pos, Qt::KeyboardModifiers keys = {});

    // Runs a script of steps separated by ";": "move X Y", "press B X Y",
    // "release B X Y", "click B X Y", "second B X Y", B being L, R or M, with an
    // optional trailing "shift".
    void Run(const QString& script);
    void Run(const TScriptStep& step);

private:
    void MoveIfNeeded(QPoint pos);

    QWidget* FWindow;
    QPoint FPos{-1000, -1000};
};

// Delivers what is posted, paints included.
void Settle();

// A left click at `pos` in a control, through its top-level window.
void ClickInside(QWidget* control, QPoint pos);

// Runs `open`, which brings up a modal dialog, and `act` on that dialog once it
// is shown. `act` must close the dialog; what it sees is checked afterwards, so
// that a failed check cannot leave the dialog open. False when no dialog came.
bool WithModal(const std::function<void()>& open, const std::function<void(QWidget*)>& act);

// Error reports, recorded instead of shown.
struct TReportRecorder
{
    QStringList Titles;
    QStringList Texts;

    void Attach(TApplication& application);
};
