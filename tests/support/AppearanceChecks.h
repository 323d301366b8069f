#pragma once
// Helpers of the appearance window tests: colours as the tables write them,
// the colour a swatch shows, and a page brought to the front as a user would.

#include <TGraphics.h>

#include <QString>

class QLineEdit;
class QWidget;
class TfrmApp;

// Six hex digits, as the tables write a colour.
QString Hex(TColor colour);
// The colour a swatch shows in its middle, as painted.
QString SwatchColour(QLineEdit* swatch);
// Clicks the tab of the page that holds `control` and checks that the page came
// to the front.
void ShowPageOf(const TfrmApp& form, QWidget* control);
