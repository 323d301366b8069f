#pragma once

#include "TPresenter.h"

// Qt's backing store: a change is an update of the control, and the form tells
// its paint events from the system's by the regions the program asked for.
class TQtPresenter : public TPresenter
{
public:
    explicit TQtPresenter(QWidget& form);

    QRegion SystemPart(const QRegion& painted) override;
    const char* Path() const override { return "Qt's backing store"; }

protected:
    QWidget& Form() const { return FForm; }
    void Show(QWidget* control, const QRegion& region) override;

private:
    QWidget& FForm;
    // Regions the program asked to show and that have not been painted yet.
    QRegion FProgramFlush;
};
