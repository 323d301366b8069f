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
