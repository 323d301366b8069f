#pragma once

#include <TApplication.h>

#include <QImage>
#include <QRect>

// The program's windows with the animation running at interval 0 on the output
// window's surface, the output window placed and sized and handed over again,
// as a click on it would after the resize; every step counted.
class TRunningWiggle
{
public:
    explicit TRunningWiggle(const QRect& geometry);
    ~TRunningWiggle();
    TRunningWiggle(const TRunningWiggle&) = delete;
    TRunningWiggle& operator=(const TRunningWiggle&) = delete;

    // The event loop runs until the timer has stepped once more; the paint of
    // the step before comes in between.
    void Step();
    unsigned long OutputWindow() const;
    const QImage& Surface() const;

private:
    TApplication FApplication;
    long FSteps = 0;
};
