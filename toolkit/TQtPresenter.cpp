#include "TQtPresenter.h"

#include <QWidget>

TQtPresenter::TQtPresenter(QWidget& form)
    : FForm(form)
{
}

QRegion TQtPresenter::SystemPart(const QRegion& painted)
{
    const QRegion system = painted - FProgramFlush;
    FProgramFlush -= painted;
    return system;
}

void TQtPresenter::Show(QWidget* control, const QRegion& region)
{
    // Nothing of a hidden control is painted, nor the form beneath an opaque one.
    const bool formPainted = control == &FForm || !control->testAttribute(Qt::WA_OpaquePaintEvent);
    if (control->isVisible() && formPainted)
        FProgramFlush += region.translated(control->mapTo(&FForm, QPoint(0, 0)));
    control->update(region);
}
