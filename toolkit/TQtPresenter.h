#pragma once

#include <QRegion>

class QWidget;

// Qt's backing store: a change is an update of the control, and the form tells
// its paint events from the system's by the regions the program asked for.
class TQtPresenter
{
public:
    explicit TQtPresenter(QWidget& form);

    static constexpr const char* PathName = "Qt's backing store";

    // Shows the changed region of one control, in its coordinates.
    void Show(QWidget* control, const QRegion& region);
    // Of a region Qt is about to paint on the form, the part the program did not
    // ask for; it is taken as painted.
    QRegion SystemPart(const QRegion& painted);

private:
    QWidget& FForm;
    // Regions the program asked to show and that have not been painted yet.
    QRegion FProgramFlush;
};
