#pragma once
// Helpers of the drawing window tests: the program's windows settled and
// shown, and images compared with the first differing pixel named.

#include "TestImages.h"
#include "TestSupport.h"

#include <ufrmDraw.h>

#include <QImage>
#include <QString>

class QWidget;

// A page of the drawing window as a column of test data.
Q_DECLARE_METATYPE(TfrmDraw::TPage)
// No page in front.
inline constexpr auto NoPage = TfrmDraw::TPage(-1);

TfrmDraw* DrawForm();
// Shows the output window and waits until it is on the screen.
void ShowOutput();
// A left click in the middle of a control, as a user would, and its effects settled.
void ClickControl(QWidget* control);

// Runs a drag script on the output window: the pointer steps of TPointer::Run,
// "tick" and "untick" (RubberBand), "pen X Y" (the pen moved between mouse
// events, as an animation step leaves it), and "start X Y", "drag X Y", "end X Y",
// which call the drawing window's press, move and release directly, so that a
// release can come without a move to its point.
void RunDrag(TPointer& pointer, const QString& script);
