#include "ufrmDraw.h"

#include "TSaved.h"
#include "ufrmOutput.h"

// The Bitmap and Text pages commit nothing yet and no page has feedback yet;
// Animate! never commits.
const std::array<TfrmDraw::TTool, 6> TfrmDraw::Tools{{
    {nullptr, &TfrmDraw::DrawPoint},     // Point
    {nullptr, &TfrmDraw::DrawLine},      // Line
    {nullptr, &TfrmDraw::DrawRectangle}, // Rectangle
    {nullptr, nullptr},                  // Bitmap
    {nullptr, nullptr},                  // Text
    {nullptr, nullptr},                  // Animate!
}};

TfrmDraw::TfrmDraw(TForm* owner)
    : TForm(owner)
    , OpenDialog1(this)
{
    setupUi(this);
    OpenDialog1.SetTitle(QStringLiteral("Open"));
    Timer1.SetInterval(100);
    BindEvents();
}

void TfrmDraw::BindEvents()
{
    OnCreate = Handler(&TfrmDraw::FormCreate);
    OnDestroy = Handler(&TfrmDraw::FormDestroy);
    Bind(Button1, &QPushButton::clicked, &TfrmDraw::Button1Click);
    Bind(chkImage, &QCheckBox::toggled, &TfrmDraw::chkImageClick);
}

void TfrmDraw::FormCreate(QObject* /*Sender*/)
{
    FBitmap = std::make_unique<TBitmap>();
    FMouseDown = false;
    FWiggling = false;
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

void TfrmDraw::StartDraw(QObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/,
                         int X, int Y)
{
    FStartPoint = {X, Y};
    FLastPoint = {X, Y};
    FCanvas->MoveTo(X, Y);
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
    const TPoint pen = FCanvas->PenPos();
    StatusBar2->SetPanelText(0, QStringLiteral("Drawing at %1, %2").arg(pen.X).arg(pen.Y));
}

void TfrmDraw::DrawPoint(int X, int Y)
{
    FCanvas->PlotPoint(X, Y);
}

void TfrmDraw::DrawLine(int X, int Y)
{
    FCanvas->LineTo(X, Y);
}

void TfrmDraw::DrawRectangle(int X, int Y)
{
    const TPoint pen = FCanvas->PenPos();
    FCanvas->Rectangle(pen.X, pen.Y, X, Y);
}

void TfrmDraw::Button1Click(QObject* /*Sender*/)
{
    if (!FCanvas)
        return;
    const TSaved<TBrush> savedBrush(FCanvas->Brush());
    FCanvas->Brush().SetColor(clWhite);
    FCanvas->Brush().SetStyle(bsSolid);
    FCanvas->FillRect(FClipRect);
}

void TfrmDraw::chkImageClick(QObject* /*Sender*/)
{
    frmOutput->Image1->setVisible(chkImage->isChecked());
}
