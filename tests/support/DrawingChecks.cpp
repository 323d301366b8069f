#include "DrawingChecks.h"

#include <TStatusBar.h>
#include <ufrmDraw.h>
#include <ufrmOutput.h>

#include <QCheckBox>
#include <QPainter>
#include <QTest>
#include <qdrawutil.h>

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
    for (const TScriptStep& step : ScriptSteps(script)) {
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

QImage StatusBarLook(const TStatusBar& bar, const QStringList& texts, int ratio)
{
    QImage look(bar.size() * ratio, QImage::Format_RGB32);
    look.setDevicePixelRatio(ratio);
    const QPalette& colours = bar.palette();
    look.fill(colours.color(QPalette::Window));
    QPainter painter(&look);
    painter.setFont(bar.font());
    painter.setPen(colours.color(QPalette::WindowText));
    for (int i = 0; i < texts.size(); ++i) {
        qDrawShadePanel(&painter, bar.PanelRect(i), colours, true, 1);
        painter.drawText(bar.PanelTextRect(i), TStatusBar::TextFlags, texts[i]);
    }
    return look;
}
