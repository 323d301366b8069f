/*
 * Drives the output and drawing windows for tests, by mouse input or by direct calls of the
 * drawing handlers. ShowOutput and the verbs that RunDrag handles itself reach the forms through
 * the global frmOutput, which must exist by then. Events are settled after an action, so that the
 * next one meets its effects.
 */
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
    // TPointer takes window coordinates, so the control's centre is mapped to its top-level
    // window.
    TPointer(control->window())
        .Click(Qt::LeftButton, control->mapTo(control->window(), control->rect().center()));
    Settle();
}

void RunDrag(TPointer& pointer, const QString& script)
{
    for (const TScriptStep& step : ScriptSteps(script)) {
        // Verbs not listed here go to the pointer, whose Run ends the program on one it does not
        // know.
        const QString verb = step.Verb();
        if (verb == u"tick" || verb == u"untick")
            DrawForm()->chkRubber->setChecked(verb == u"tick");
        else if (verb == u"pen")
            DrawForm()->CurrentCanvas()->MoveTo(step.Number(1), step.Number(2));
        else if (verb == u"start")
            DrawForm()->StartDraw(frmOutput, mbLeft, {}, step.Number(1), step.Number(2));
        else if (verb == u"drag")
            DrawForm()->MoveDraw(frmOutput, {}, step.Number(1), step.Number(2));
        else if (verb == u"end")
            DrawForm()->EndDraw(frmOutput, mbLeft, {}, step.Number(1), step.Number(2));
        else
            pointer.Run(step);
        Settle();
    }
}
