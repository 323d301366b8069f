#pragma once
// Helpers shared by the window tests: real mouse input through a window's
// platform window, and a recorder in place of the error box.

#include <TApplication.h>

#include <QPoint>
#include <QStringList>
#include <QWidget>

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

private:
    void MoveIfNeeded(QPoint pos);

    QWidget* FWindow;
    QPoint FPos{-1000, -1000};
};

// Delivers what is posted, paints included.
void Settle();

// A left click at `pos` in a control, through its top-level window.
void ClickInside(QWidget* control, QPoint pos);

// Error reports, recorded instead of shown.
struct TReportRecorder
{
    QStringList Titles;
    QStringList Texts;

    void Attach(TApplication& application);
};
