#pragma once

#include "Rules.h"
#include "TFiles.h"

#include <TBitmap.h>
#include <TBrush.h>
#include <TFont.h>
#include <TPen.h>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <optional>

namespace StateFuzz {

inline constexpr int ImageWidth = 465;
inline constexpr int ImageHeight = 377;

// The output window's two controls, which are also the two surfaces.
enum class TControl { None, Form, Image };

// The pen, brush, font and pen position a surface must hold.
struct TSurfaceModel
{
    TPen Pen;
    TBrush Brush;
    TFont Font;
    TPoint PenPos;
};

// What the program's windows must hold after the user's input so far, and
// what each input does to it by the rule tables. It knows no window: whoever
// sends the input tells the model, and a check compares.
struct TModel
{
    explicit TModel(const TFiles& files)
        : Files(files)
    {
    }

    // One press, second press, move or release on the output window, by the
    // mouse rules: the control it reaches, the click a release makes, and what
    // reaches the drawing window. A press or release away from the pointer
    // moves it there first, as real input does.
    void Mouse(TInput input, Qt::MouseButton button, QPoint p);
    // A press, move or release reaching the drawing window, by the drag table.
    void Drag(TInput input, QPoint p);
    // The pointer went to another window: where it is on the output window
    // is unknown until it comes back.
    void PointerLeft() { Pos.reset(); }
    void Wiggle(TWiggleInput input);
    // The text of the appearance window's pattern field changed.
    void PatternChanged(const QString& text);
    // A file the drawing or appearance window loads: its error report, if any.
    void Load(const QString& path);

    TSurfaceModel& Surface() { return Surfaces[Current == TControl::Image]; }
    const TSurfaceModel& SurfaceOf(TControl control) const
    {
        return Surfaces[control == TControl::Image];
    }
    QRect RectOf(TControl control) const;

    const TFiles& Files;

    // The pointer: where it is (none after input to another window), the
    // buttons held, who holds the mouse and the buttons whose release inside
    // the holder would be a click.
    std::optional<QPoint> Pos;
    Qt::MouseButtons Held;
    THold Hold = THold::Free;
    TControl Holder = TControl::None;
    Qt::MouseButtons ClickButtons;

    // The output window.
    QSize FormSize{ImageWidth, ImageHeight};
    bool ImageMade = false;
    TControl Current = TControl::Form;
    TRect ClipRect{0, 0, ImageWidth, ImageHeight};
    TSurfaceModel Surfaces[2];

    // The drawing window.
    TDrag DragState = TDrag::Idle;
    TPoint StartPoint;
    TPoint LastPoint;
    int Page = 0;
    bool Rubber = false;
    bool ImageShown = false;
    bool Stretch = false;
    bool TextRect = false;
    int HAlign = 0;
    int VAlign = 0;
    QString FileName;
    QString TextField;
    QString PointerText = QStringLiteral("X:  Y:");
    QString DrawingAt = QStringLiteral("Drawing at ");
    TWiggleState WiggleState = TWiggleState::Idle;
    TPoint WigglePos;
    int Interval = 100;

    // The appearance window.
    int BrushStyleShown = 0;
    QString Pattern;
    TBitmap NoPicture;

    // The error reports and the dialog presets, in order.
    QStringList Reports;
    QStringList Presets;

private:
    TControl Under(QPoint p) const;
    TControl Receiver(TReceiver receiver, QPoint p) const;
    void MoveIfNeeded(QPoint p);
    // The surface hand-over.
    void Select(TControl control);
    void Feedback(QPoint p);
    void CommitAndReport(QPoint p);
    // Draws the figure at WigglePos, or erases it: the pen ends at its right end.
    void DrawFigure(TFigure figure);
};

} // namespace StateFuzz
