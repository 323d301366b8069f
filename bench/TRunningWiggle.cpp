/*
 * Starts the program's forms, sets the animation going through its own controls and counts the
 * timer's steps, so that Step can run the event loop until the count has risen.
 */
#include "TRunningWiggle.h"

#include <StartUp.h>
#include <ufrmDraw.h>
#include <ufrmOutput.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QWindow>

TRunningWiggle::TRunningWiggle(const QRect& geometry)
{
    StartUp(FApplication);
    frmOutput->setGeometry(geometry);
    frmOutput->Show();
    while (!frmOutput->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    TfrmDraw* draw = frmOutput->DrawForm();
    draw->SetClipRect({0, 0, geometry.width(), geometry.height()});
    draw->spinInterval->setValue(0);
    draw->cmdWiggle->click();
    // The wrapper keeps a copy of the handler set so far and calls it before counting, so FSteps
    // rises only after a step has run.
    draw->Timer1.OnTimer = [this, step = draw->Timer1.OnTimer](QObject* sender) {
        step(sender);
        ++FSteps;
    };
}

TRunningWiggle::~TRunningWiggle()
{
    frmOutput = nullptr;
}

void TRunningWiggle::Step()
{
    const long next = FSteps + 1;
    while (FSteps < next)
        QCoreApplication::processEvents();
}

unsigned long TRunningWiggle::OutputWindow() const
{
    return frmOutput->winId();
}

const QImage& TRunningWiggle::Surface() const
{
    return frmOutput->SurfaceImage();
}
