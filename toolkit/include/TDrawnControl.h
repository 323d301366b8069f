#pragma once

class QImage;

// A control that draws itself into pixels of its own, an image of its size at
// its window's device pixel ratio, and paints by copying them. What changes of
// them the form's presenter shows as it shows the surfaces: straight on the X
// window where it can, else through Qt's backing store.
class TDrawnControl
{
public:
    virtual ~TDrawnControl() = default;

    // Null while none of the control's size and ratio is drawn yet; its next
    // paint draws it.
    virtual const QImage* Pixels() const = 0;
};
