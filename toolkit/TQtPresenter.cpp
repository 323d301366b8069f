/*
 * Turns changes into widget updates and remembers their area on the form until it is painted.
 */
#include "TQtPresenter.h"

#include <QWidget>

TQtPresenter::TQtPresenter(QWidget& form)
    : FForm(form)
{
}

QRegion TQtPresenter::SystemPart(const QRegion& painted)
{
    // Computed before the painted part leaves the record; afterwards all of it would count as the
    // system's.
    const QRegion system = painted - FProgramFlush;
    FProgramFlush -= painted;
    return system;
}

void TQtPresenter::Show(QWidget* control, const QRegion& region)
{
    // Nothing of a hidden control is painted.
    if (control->isVisible())
        FProgramFlush += region.translated(control->mapTo(&FForm, QPoint(0, 0)));
    control->update(region);
}
