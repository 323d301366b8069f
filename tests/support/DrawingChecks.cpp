#include "DrawingChecks.h"

#include <ufrmDraw.h>
#include <ufrmOutput.h>

#include <QCheckBox>
#include <QTest>

TfrmDraw* DrawForm()
{
    return frmOutput->DrawForm();
}

void ShowOutput()
{
    frmOutput->Show();
    if (!QTest::qWaitForWindowExposed(frmOutput))
        qFatal("output window not exposed");
    Settle();
}

void ClickControl(QWidget* control)
{
    TPointer(control->window())
        .Click(Qt::LeftButton, control->mapTo(control->window(), control->rect().center()));
    Settle();
}

QString FirstDifference(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size())
        return QStringLiteral("size differs");
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("first difference at %1,%2: %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .arg(expected.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    return {};
}

void RunDrag(TPointer& pointer, const QString& script)
{
    for (const QString& step : script.split(u';', Qt::SkipEmptyParts)) {
        const QStringList words = step.split(u' ', Qt::SkipEmptyParts);
        const QString verb = words.value(0);
        const int x = words.value(1).toInt(), y = words.value(2).toInt();
        if (verb == u"tick" || verb == u"untick")
            DrawForm()->chkRubber->setChecked(verb == u"tick");
        else if (verb == u"pen")
            DrawForm()->CurrentCanvas()->MoveTo(x, y);
        else if (verb == u"start")
            DrawForm()->StartDraw(frmOutput, mbLeft, {}, x, y);
        else if (verb == u"drag")
            DrawForm()->MoveDraw(frmOutput, {}, x, y);
        else if (verb == u"end")
            DrawForm()->EndDraw(frmOutput, mbLeft, {}, x, y);
        else
            pointer.Run(step);
        Settle();
    }
}
