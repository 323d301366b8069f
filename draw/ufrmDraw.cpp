#include "ufrmDraw.h"

#include "TSaved.h"

// Animate! neither follows the pointer nor commits.
const std::array<TfrmDraw::TTool, TfrmDraw::PageCount> TfrmDraw::Tools{{
    {nullptr, &TfrmDraw::DrawPoint},                   // Point
    {&TfrmDraw::RubberLine, &TfrmDraw::DrawLine},      // Line
    {&TfrmDraw::RubberRect, &TfrmDraw::DrawRectangle}, // Rectangle
    {&TfrmDraw::RubberRect, &TfrmDraw::DrawBitmap},    // Bitmap
    {&TfrmDraw::RubberRect, &TfrmDraw::DrawText},      // Text
    {nullptr, nullptr},                                // Animate!
}};

namespace {

// The TextRect flags of the alignment lists' items, in list order.
constexpr std::array<int, 3> HorizontalFlags{TCanvas::tfLeft, TCanvas::tfRight, TCanvas::tfCenter};
constexpr std::array<int, 3> VerticalFlags{TCanvas::tfTop, TCanvas::tfBottom, TCanvas::tfVCenter};

} // namespace

TfrmDraw::TfrmDraw(TForm* owner, QWidget& image)
    : TForm(owner)
    , OpenDialog1(this)
    , FImage(image)
{
    setupUi(this);
    // An editable combo box picks the item whose text was typed once editing
    // ends; here the chosen item changes only when one is picked from the list.
    QObject::disconnect(cmbVAlign->lineEdit(), &QLineEdit::editingFinished, cmbVAlign, nullptr);
    QObject::disconnect(cmbVAlign->lineEdit(), &QLineEdit::returnPressed, cmbVAlign, nullptr);
    OpenDialog1.SetTitle(QStringLiteral("Open"));
    Timer1.SetInterval(100);
    BindEvents();
}

void TfrmDraw::BindEvents()
{
    // clang-format off
    OnCreate = Handler(&TfrmDraw::FormCreate);
    OnDestroy = Handler(&TfrmDraw::FormDestroy);
    Bind(Button1, &QPushButton::clicked, &TfrmDraw::Button1Click);               // Clear
    Bind(cmdFileName, &QPushButton::clicked, &TfrmDraw::cmdFileNameClick);       // Bitmap file ...
    Bind(chkImage, &QCheckBox::toggled, &TfrmDraw::chkImageClick);               // Show Image
    Bind(cmdWiggle, &QPushButton::clicked, &TfrmDraw::cmdWiggleClick);           // Wiggle, Stop
    Bind(spinInterval, &QSpinBox::valueChanged, &TfrmDraw::spinIntervalChanged); // Interval
    Timer1.OnTimer = Handler(&TfrmDraw::Timer1Timer);                            // animation step
    // clang-format on
}

void TfrmDraw::FormCreate(QObject* /*Sender*/)
{
    FBitmap = std::make_unique<TBitmap>();
    FMouseDown = false;
}

void TfrmDraw::FormDestroy(QObject* /*Sender*/)
{
    FBitmap.reset();
}

void TfrmDraw::SetCanvas(TCanvas& surface)
{
    if (FCanvas != &surface)
        FCanvas = &surface;
}

void TfrmDraw::SetClipRect(const TRect& rect)
{
    FClipRect = rect;
}

const TfrmDraw::TTool* TfrmDraw::ActiveTool() const
{
    const int page = PageControl1->PageIndex();
    if (page < 0 || page >= static_cast<int>(Tools.size()))
        return nullptr;
    return &Tools[static_cast<std::size_t>(page)];
}

void TfrmDraw::StartDraw(QObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/, int X,
                         int Y)
{
    FStartPoint = {X, Y};
    FLastPoint = {X, Y};
    Surface().MoveTo(X, Y);
    FMouseDown = true;
}

void TfrmDraw::MoveDraw(QObject* /*Sender*/, TShiftState /*Shift*/, int X, int Y)
{
    if (!FMouseDown || !chkRubber->isChecked())
        return;
    if (const TTool* tool = ActiveTool(); tool && tool->Feedback)
        (this->*tool->Feedback)(X, Y, true);
}

void TfrmDraw::EndDraw(QObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/, int X,
                       int Y)
{
    DrawAt(X, Y);
    FMouseDown = false;
}

void TfrmDraw::DrawAt(int X, int Y)
{
    if (const TTool* tool = ActiveTool(); tool && tool->Commit)
        (this->*tool->Commit)(X, Y);
    const TPoint pen = Surface().PenPos();
    StatusBar2->SetPanelText(0, QStringLiteral("Drawing at %1, %2").arg(pen.X).arg(pen.Y));
}

void TfrmDraw::DrawPoint(int X, int Y)
{
    Surface().PlotPoint(X, Y);
}

void TfrmDraw::DrawLine(int X, int Y)
{
    TCanvas& canvas = Surface();
    if (chkRubber->isChecked()) {
        RubberLine(X, Y, false);
        canvas.MoveTo(FStartPoint.X, FStartPoint.Y);
    }
    canvas.LineTo(X, Y);
}

void TfrmDraw::DrawRectangle(int X, int Y)
{
    if (chkRubber->isChecked())
        RubberRect(X, Y, false);
    TCanvas& canvas = Surface();
    const TPoint pen = canvas.PenPos();
    canvas.Rectangle(pen.X, pen.Y, X, Y);
}

void TfrmDraw::DrawBitmap(int X, int Y)
{
    if (chkRubber->isChecked())
        RubberRect(X, Y, false);
    // Corners as they come: a release left of or above the pen mirrors the
    // picture, and the surface draws nothing while no picture is loaded.
    TCanvas& canvas = Surface();
    if (chkStretch->isChecked()) {
        const TPoint pen = canvas.PenPos();
        canvas.StretchDraw({pen.X, pen.Y, X, Y}, FBitmap.get());
    } else {
        canvas.Draw(X, Y, FBitmap.get());
    }
}

void TfrmDraw::DrawText(int X, int Y)
{
    if (chkRubber->isChecked())
        RubberRect(X, Y, false);
    if (!chkTextRect->isChecked()) {
        Surface().TextOut(X, Y, edtText->text());
        return;
    }
    const int flags = HorizontalFlags.at(std::size_t(cmbHAlign->currentIndex())) +
                      VerticalFlags.at(std::size_t(cmbVAlign->currentIndex()));
    Surface().TextRect({FStartPoint.X, FStartPoint.Y, X, Y}, FStartPoint.X, FStartPoint.Y,
                       edtText->text(), flags);
}

void TfrmDraw::RubberLine(int X, int Y, bool Redraw)
{
    TCanvas& canvas = Surface();
    const TSavedPenMode savedMode(canvas.Pen());
    canvas.Pen().SetMode(pmNotXor);
    canvas.MoveTo(FStartPoint.X, FStartPoint.Y);
    canvas.LineTo(FLastPoint.X, FLastPoint.Y);
    if (Redraw) {
        canvas.MoveTo(FStartPoint.X, FStartPoint.Y);
        canvas.LineTo(X, Y);
    }
    FLastPoint = {X, Y};
}

void TfrmDraw::RubberRect(int X, int Y, bool Redraw)
{
    TCanvas& canvas = Surface();
    const TSavedPenMode savedMode(canvas.Pen());
    const TSaved<TBrush> savedBrush(canvas.Brush());
    // Outlined only, also over a pattern brush, which bsClear drops until the
    // saved brush comes back.
    canvas.Pen().SetMode(pmNotXor);
    canvas.Brush().SetStyle(bsClear);
    canvas.MoveTo(FStartPoint.X, FStartPoint.Y);
    canvas.Rectangle(FStartPoint.X, FStartPoint.Y, FLastPoint.X, FLastPoint.Y);
    if (Redraw) {
        canvas.MoveTo(FStartPoint.X, FStartPoint.Y);
        canvas.Rectangle(FStartPoint.X, FStartPoint.Y, X, Y);
    }
    FLastPoint = {X, Y};
}

void TfrmDraw::cmdFileNameClick(QObject* /*Sender*/)
{
    OpenDialog1.SetFileName(edtFileName->text());
    if (!OpenDialog1.Execute())
        return;
    edtFileName->setText(OpenDialog1.FileName());
    FBitmap->LoadFromFile(edtFileName->text());
}

// The one handler that can do without a surface: it then clears nothing.
void TfrmDraw::Button1Click(QObject* /*Sender*/)
{
    if (!FCanvas)
        return;
    TCanvas& canvas = *FCanvas;
    const TSaved<TBrush> savedBrush(canvas.Brush());
    canvas.Brush().SetColor(clWhite);
    canvas.Brush().SetStyle(bsSolid);
    canvas.FillRect(FClipRect);
}

void TfrmDraw::chkImageClick(QObject* /*Sender*/)
{
    FImage.setVisible(chkImage->isChecked());
}

void TfrmDraw::cmdWiggleClick(QObject* /*Sender*/)
{
    TakeWiggle(TWiggle::TInput::Click);
}

void TfrmDraw::Timer1Timer(QObject* /*Sender*/)
{
    TakeWiggle(TWiggle::TInput::Timer);
}

// A stop is only requested by the button: the timer and the caption change
// when the next step has erased the figure. A start sets the timer going
// anew, also over a stop still pending.
void TfrmDraw::TakeWiggle(TWiggle::TInput input)
{
    switch (FWiggle.Take(input, Surface(), FClipRect)) {
    case TWiggle::TAction::Start:
        Timer1.SetEnabled(true);
        cmdWiggle->setText(QStringLiteral("Stop"));
        break;
    case TWiggle::TAction::Finish:
        Timer1.SetEnabled(false);
        cmdWiggle->setText(QStringLiteral("Wiggle"));
        break;
    case TWiggle::TAction::Nothing:
    case TWiggle::TAction::Advance:
    case TWiggle::TAction::Turn: break;
    }
}

void TfrmDraw::spinIntervalChanged(QObject* /*Sender*/, int /*NewValue*/)
{
    Timer1.SetInterval(spinInterval->value());
}
