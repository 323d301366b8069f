/*
 * Works out what the windows must hold after each input by looking up a rule and applying its step
 * to the model's fields. A mouse input finds its receiver, may select another surface by a click,
 * and then goes through the drag rules, which move the pen. The wiggle and the pattern field act
 * on the current surface too, so the order of inputs decides which surface a step changes.
 */
#include "TModel.h"

namespace StateFuzz {

// ---- Mouse rules

TControl TModel::Under(QPoint p) const
{
    if (!RectOf(TControl::Form).contains(p))
        return TControl::None;
    // The image covers the form from the top left corner: in a wider form x = 464 can be on the
    // image, x = 465 is on the form.
    return ImageShown && RectOf(TControl::Image).contains(p) ? TControl::Image : TControl::Form;
}

QRect TModel::RectOf(TControl control) const
{
    return control == TControl::Image ? QRect(0, 0, ImageWidth, ImageHeight)
                                      : QRect(QPoint(0, 0), FormSize);
}

TControl TModel::Receiver(TReceiver receiver, QPoint p) const
{
    switch (receiver) {
    case TReceiver::UnderPointer: return Under(p);
    case TReceiver::Holder: return Holder;
    case TReceiver::UnderPointerElseHolder: break;
    }
    return Under(p) == TControl::None ? Holder : Under(p);
}

void TModel::MoveIfNeeded(QPoint p)
{
    // An empty Pos differs from every point, so the first input after PointerLeft moves the
    // pointer.
    if (Pos != p)
        Mouse(TInput::Move, Qt::NoButton, p);
}

void TModel::Mouse(TInput input, Qt::MouseButton button, QPoint p)
{
    if (input != TInput::Move)
        MoveIfNeeded(p);
    // A release while nobody holds the mouse has no rule and ends in qFatal.
    const TMouseRule& rule = RuleFor(MouseRules, Hold, input);
    // Recorded before the returns below, so that a press at the same point makes no second move
    // even if this one reached nobody.
    if (input == TInput::Move)
        Pos = p;
    if (rule.LostLeftOrAbove && (p.x() < 0 || p.y() < 0))
        return;
    const TControl receiver = Receiver(rule.Receiver, p);
    if (input == TInput::Move) {
        if (receiver == TControl::None)
            return;
        if (receiver == TControl::Image)
            ImageMade = true;
        if (receiver == Current)
            PointerText = QStringLiteral("X: %1, Y: %2").arg(p.x()).arg(p.y());
        Hold = rule.To;
        return Drag(input, p);
    }
    if (input != TInput::Release) {
        // Only the first press picks the holder; further buttons leave it as it is.
        if (Hold == THold::Free)
            Holder = receiver;
        Held |= button;
        // The right button never clicks.
        if (rule.Clicks && button != Qt::RightButton)
            ClickButtons |= button;
        Hold = rule.To;
        // The second press of a double-click reaches the drawing window as one more press.
        return Drag(TInput::Press, p);
    }
    // Must be read before the button leaves ClickButtons. A press on the image at x = 10 released
    // at x = 500 still goes to the image, but is no click, as 500 is outside its 465.
    const bool click = rule.Clicks && ClickButtons.testFlag(button) && RectOf(receiver).contains(p);
    Held &= ~button;
    ClickButtons.setFlag(button, false);
    Hold = Held ? rule.To : THold::Free;
    if (Hold == THold::Free) {
        Holder = TControl::None;
        ClickButtons = {};
    }
    // Selecting comes before the drag step, so the release commits on the newly chosen surface.
    if (click)
        Select(receiver);
    Drag(input, p);
}

void TModel::Drag(TInput input, QPoint p)
{
    const TDragRule& rule = RuleFor(DragRules, DragState, input);
    switch (rule.Step) {
    case TDragStep::Nothing: break;
    case TDragStep::Press:
        StartPoint = LastPoint = {p.x(), p.y()};
        Surface().PenPos = StartPoint;
        break;
    case TDragStep::Feedback: Feedback(p); break;
    case TDragStep::CommitAndReport: CommitAndReport(p); break;
    }
    DragState = rule.To;
}

// ---- The windows' reactions

// The appearance window empties the pattern field, which takes the pattern
// off the new surface.
void TModel::Select(TControl control)
{
    // Selecting the same control again changes nothing, so ClipRect keeps its old size after a
    // resize until another control is selected.
    if (control == Current)
        return;
    Current = control;
    ImageMade = ImageMade || control == TControl::Image;
    ClipRect = {0, 0, RectOf(control).width(), RectOf(control).height()};
    // Taken before the pattern is cleared, which changes this same brush.
    BrushStyleShown = int(Surface().Brush.Style());
    if (!Pattern.isEmpty()) {
        Pattern.clear();
        PatternChanged(Pattern);
    }
}

void TModel::Feedback(QPoint p)
{
    const TFeedback feedback = ToolRules[Page].Feedback;
    if (!Rubber || feedback == TFeedback::None)
        return;
    LastPoint = {p.x(), p.y()};
    Surface().PenPos = feedback == TFeedback::Line ? LastPoint : StartPoint;
}

void TModel::CommitAndReport(QPoint p)
{
    const TToolRule& tool = ToolRules[Page];
    const TPoint release{p.x(), p.y()};
    // With the rubber band, a drag from 10, 10 to 50, 40 reports 50, 40 for the line, but 10, 10
    // for the rectangle.
    if (Rubber && tool.Feedback != TFeedback::None) {
        LastPoint = release;
        Surface().PenPos = StartPoint;
    }
    if (tool.Pen == TCommitPen::AtRelease)
        Surface().PenPos = release;
    DrawingAt = QStringLiteral("Drawing at %1, %2").arg(Surface().PenPos.X).arg(Surface().PenPos.Y);
}

void TModel::Wiggle(TWiggleInput input)
{
    const TWiggleRule& rule = RuleFor(WiggleRules, WiggleState, input);
    const TFigure shown = ShownIn(rule.From).Figure;
    switch (rule.Step) {
    case TWiggleStep::Nothing:
    case TWiggleStep::StopRequest: break;
    case TWiggleStep::Start:
        // Integer division: a height of 377 gives 188.
        WigglePos = {0, ClipRect.Bottom / 2};
        DrawFigure(TFigure::Flat);
        break;
    case TWiggleStep::Step:
        // The figure is erased; the flat one gives way to the bump 10 further
        // on, back at 0 past the right edge, the bump to the flat one in place.
        DrawFigure(shown);
        if (shown == TFigure::Flat) {
            WigglePos.X += 10;
            // With the right edge at 465, X goes from 460 to 470 and so back to 0; an X equal to
            // the edge is kept.
            if (WigglePos.X > ClipRect.Right)
                WigglePos.X = 0;
        }
        DrawFigure(ShownIn(rule.To).Figure);
        break;
    case TWiggleStep::Erase: DrawFigure(shown); break;
    }
    WiggleState = rule.To;
}

void TModel::DrawFigure(TFigure figure)
{
    // Uses the surface current now, so after a change of surface a running wiggle moves the new
    // one's pen.
    Surface().PenPos = {WigglePos.X + FigureWidth(figure), WigglePos.Y};
}

void TModel::PatternChanged(const QString& text)
{
    TBrush& brush = Surface().Brush;
    if (text.isEmpty()) {
        brush.SetBitmap(nullptr);
        return;
    }
    const TFiles::TEntry* entry = Files.Find(text);
    // A half-typed name changes neither brush nor reports.
    if (!entry)
        return;
    Load(text);
    // A file that fails to load is reported, but the brush keeps the bitmap it had.
    if (entry->Load == TFiles::Picture)
        brush.SetBitmap(entry->Bitmap.get());
    else if (entry->Load == TFiles::Empty)
        brush.SetBitmap(&NoPicture);
}

void TModel::Load(const QString& path)
{
    const TFiles::TEntry* entry = Files.Find(path);
    // An empty file gives no report, while a name without an entry counts as one that cannot be
    // opened.
    if (entry && entry->Load == TFiles::FormatError)
        Reports << QStringLiteral("Image format not recognized.");
    else if (!entry || entry->Load == TFiles::OpenError)
        Reports << QStringLiteral("Cannot open file %1.").arg(path);
}

} // namespace StateFuzz
