#pragma once
// How the toolkit's controls look, drawn with Qt's own painter from what their
// geometry says, for the tests to compare the controls' pixels with.

#include <QImage>
#include <QStringList>

class TStatusBar;

// How a status bar with these panel texts looks at a device pixel ratio: the
// bar in its window colour, each panel a sunken frame one pixel wide with its
// text inside, left-aligned and centred from top to bottom, in the bar's font.
QImage StatusBarLook(const TStatusBar& bar, const QStringList& texts, int ratio);
