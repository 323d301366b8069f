#include "TestSupport.h"

#include <QCoreApplication>
#include <QTest>
#include <QWindow>

TPointer::TPointer(QWidget* window)
    : FWindow(window)
{
}

void TPointer::MoveIfNeeded(QPoint pos)
{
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

void TPointer::SecondPress(Qt::MouseButton button, QPoint pos, Qt::KeyboardModifiers keys)
{
    // QTest puts a release half a second ahead of the next event so that clicks
    // do not pair up; take that back.
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval - 50;
    Press(button, pos, keys);
}

void TPointer::Run(const QString& script)
{
    for (const QString& step : script.split(u';', Qt::SkipEmptyParts)) {
        const QStringList words = step.split(u' ', Qt::SkipEmptyParts);
        const QString verb = words.value(0);
        if (verb == u"move") {
            Move({words.value(1).toInt(), words.value(2).toInt()});
            continue;
        }
        const QString name = words.value(1);
        const Qt::MouseButton button = name == u"L"   ? Qt::LeftButton
                                       : name == u"R" ? Qt::RightButton
                                                      : Qt::MiddleButton;
        const QPoint pos(words.value(2).toInt(), words.value(3).toInt());
        const Qt::KeyboardModifiers keys =
            words.value(4) == u"shift" ? Qt::ShiftModifier : Qt::NoModifier;
        if (verb == u"press")
            Press(button, pos, keys);
        else if (verb == u"release")
            Release(button, pos, keys);
        else if (verb == u"click")
            Click(button, pos, keys);
        else if (verb == u"second")
            SecondPress(button, pos, keys);
        else
            qFatal("unknown step %s", qPrintable(step));
    }
}

void Settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void ClickInside(QWidget* control, QPoint pos)
{
    TPointer(control->window()).Click(Qt::LeftButton, control->mapTo(control->window(), pos));
}

void TReportRecorder::Attach(TApplication& application)
{
    application.SetErrorReport([this](const QString& title, const QString& text) {
        Titles << title;
        Texts << text;
    });
}
