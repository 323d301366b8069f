#pragma once

#include <TGraphics.h>

#include <QObject>
#include <array>
#include <vector>

class QWidget;

// The settings a Designer form cannot express, as dynamic properties on the
// form and its controls, applied to the widgets the form's layout made:
//   position (QPoint, on the form)  screen position of the window
//   color (string, on the form)     the window colour by name: "clWhite",
//                                   "clBackground" (the default)
//   fontHeight (int)                the widget's font height in pixels
//   align ("bottom", on a control)  keeps the control's distance to the bottom
//                                   edge and the full width as the form resizes
//   scrollRange (QSize, on the form) the client size the layout needs: in a
//                                   smaller window the other controls scroll,
//                                   in the area above the bottom-aligned ones
//   activeControl (string)          name of the control that has the focus first
// Labels also take the width of their text, so that a font wider than the one
// the layout was made with does not cut them off.
//
// It belongs to the form and keeps the aligned controls in place on every
// resize. Made before the form's layout is set up, it gives the form its font
// height as soon as the layout sets it, before the controls are made, so that
// they are made in that font instead of being laid out again.
class TFormProperties : public QObject
{
public:
    static constexpr const char* Position = "position";
    static constexpr const char* Color = "color";
    static constexpr const char* FontHeight = "fontHeight";
    static constexpr const char* Align = "align";
    static constexpr const char* ScrollRange = "scrollRange";
    static constexpr const char* ActiveControl = "activeControl";
    // clang-format off
    static constexpr std::array Names{Position, Color, FontHeight, Align, ScrollRange, ActiveControl};
    // clang-format on

    explicit TFormProperties(QWidget& form);
    // Applies them to the form, whose layout has been set up, and its controls.
    void Apply();

    // The window colour of a widget: the Window role of its palette.
    static void SetWindowColor(QWidget& widget, TColor colour);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TBottomAligned
    {
        QWidget* Control;
        int Gap;
    };

    static void ApplyFontHeight(QWidget& widget);
    void ApplyFontHeights();
    void FitLabels();
    void ApplyAlignment();
    void ApplyScrollRange();
    void ApplyActiveControl();
    void Arrange();

    QWidget& FForm;
    std::vector<TBottomAligned> FBottomAligned;
    // The area the controls scroll in, when the form has a scroll range.
    QWidget* FScrolled = nullptr;
};
