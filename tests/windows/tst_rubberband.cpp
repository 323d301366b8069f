// Rubber-band feedback in the drawing window: whatever the drag, the pen and
// the brush, the feedback leaves no trace once the figure is committed.

#include "DrawingChecks.h"
#include "TWindowFixture.h"

#include <TApplication.h>
#include <TBitmap.h>
#include <TImage.h>
#include <TOpenDialog.h>
#include <TStatusBar.h>
#include <ufrmDraw.h>
#include <ufrmOutput.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <limits>
#include <random>
#include <stdexcept>
#include <utility>

namespace {

// Text layout flags by position in the alignment boxes.
constexpr int HFlags[] = {1, 2, 4};
// One entry from each table is added to make the flags. No two entries share a bit, so the sum
// works as an OR: positions 2 and 1 give 4 + 16 = 20.
constexpr int VFlags[] = {8, 16, 32};
// Serves as a brush colour on the real surface and as a raw pixel in Expected(). Both give the
// same grey because TColor keeps its channels in the order of QRgb.
constexpr TColor Grey = 0x8090A0;

// Draws a figure the way the feedback does: NotXor, never filled.
void DrawFeedback(TCanvas& canvas, bool line, TPoint from, TPoint to)
{
    // What is changed below is put back at the end: of the pen just the mode, of the brush the
    // whole value with any pattern. The pen position is not restored, so a caller moves to its own
    // start before drawing a line.
    const TPenMode mode = canvas.Pen().Mode();
    const TBrush brush = canvas.Brush();
    // Drawing the same figure twice in NotXor brings the old pixels back. Pen 0F on pixel 33 gives
    // not(33 xor 0F) = C3, and a second time not(C3 xor 0F) = 33.
    canvas.Pen().SetMode(pmNotXor);
    canvas.Brush().SetStyle(bsClear);
    canvas.MoveTo(from.X, from.Y);
    if (line)
        canvas.LineTo(to.X, to.Y);
    else
        canvas.Rectangle(from.X, from.Y, to.X, to.Y);
    canvas.Pen().SetMode(mode);
    canvas.Brush().Assign(brush);
}

// The grey surface with figures drawn by a canvas of its own, in the given pen
// and brush: "xor line|rect X1 Y1 X2 Y2" as the feedback draws them, "line
// ..." and "rect ..." as the commits do.
QImage Expected(const QString& figures, QSize size, const TPen& pen, const TBrush& brush)
{
    // Replays the figures in the order given, which matters because Xor and NotXor build on the
    // pixels already there.
    QImage image(size, QImage::Format_RGB32);
    image.fill(QRgb(0xFF000000 | Grey));
    TCanvas canvas(&image);
    canvas.Pen().Assign(pen);
    canvas.Brush().Assign(brush);
    for (const TScriptStep& figure : ScriptSteps(figures)) {
        const bool feedback = figure.Verb() == u"xor";
        const int first = feedback ? 1 : 0;
        auto n = [&](int i) { return figure.Number(first + i); };
        const TPoint from{n(1), n(2)}, to{n(3), n(4)};
        const QString shape = figure.Word(first);
        // Checked by name first, because the code below takes whatever is not a line for a
        // rectangle.
        if (shape != u"line" && shape != u"rect")
            figure.Unknown();
        const bool line = shape == u"line";
        // DrawFeedback() puts mode and brush back, so a commit that follows is drawn with the pen
        // and brush passed in.
        if (feedback) {
            DrawFeedback(canvas, line, from, to);
        } else if (line) {
            canvas.MoveTo(from.X, from.Y);
            canvas.LineTo(to.X, to.Y);
        } else {
            canvas.Rectangle(from.X, from.Y, to.X, to.Y);
        }
    }
    return image;
}

// One random drag with everything that can vary about it.
struct TDrag
{
    TfrmDraw::TPage Page = TfrmDraw::LinePage;
    TPoint Press;
    // May be empty: a press followed straight by a release.
    std::vector<TPoint> Moves;
    TPoint Release;
    TPen Pen;
    TBrush Brush;
    TColor FontColor = clBlack;
    bool Stretch = false;
    bool TextRect = false;
    // Positions in the alignment boxes, which also index HFlags and VFlags.
    int HAlign = 0;
    int VAlign = 0;
    QString Text;

    // Puts the whole drag into the failure message, so that it can be rebuilt by hand. Colours are
    // padded to six hex digits. The text is filled in last, since a percent sign in it could
    // otherwise be taken for a place marker by a later arg().
    QString Describe() const
    {
        QString moves;
        for (const TPoint& m : Moves)
            moves += QStringLiteral(" %1,%2").arg(m.X).arg(m.Y);
        return QStringLiteral("page %1 press %2,%3 moves%4 release %5,%6 pen %7/%8/%9/%10 "
                              "brush %11/%12/%13 stretch %14 rect %15 align %16,%17 text '%18'")
            .arg(Page)
            .arg(Press.X)
            .arg(Press.Y)
            .arg(moves)
            .arg(Release.X)
            .arg(Release.Y)
            .arg(Pen.Color(), 6, 16, QLatin1Char('0'))
            .arg(Pen.Width())
            .arg(int(Pen.Style()))
            .arg(int(Pen.Mode()))
            .arg(Brush.Color(), 6, 16, QLatin1Char('0'))
            .arg(int(Brush.Style()))
            .arg(Brush.HasPattern())
            .arg(Stretch)
            .arg(TextRect)
            .arg(HAlign)
            .arg(VAlign)
            .arg(Text);
    }
};

// Draws all its values from one seeded engine, so a run repeats the last one with the same
// standard library. An added, removed or reordered draw changes all the drags after it.
class TDragMaker
{
public:
    TDragMaker(QSize surface, std::uint32_t seed)
        : FSize(surface)
        , FRandom(seed)
    {
    }

    // Both ends are included, and low must not exceed high.
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(FRandom); }
    // Compares a number from 1 to 100 with the percentage: Chance(4) holds for 1 to 4, Chance(0)
    // for none.
    bool Chance(int percent) { return Int(1, 100) <= percent; }
    TColor Colour() { return TColor(Int(0, 0xFFFFFF)); }

    // Mostly near the surface, now and then far outside it or at the ends of
    // the coordinate range.
    TPoint Point(int margin)
    {
        if (Chance(4)) {
            constexpr int Ends[] = {std::numeric_limits<int>::min(),
                                    std::numeric_limits<int>::max(), -1000000, 1000000};
            // The two ends are picked independently, so x may be the smallest int while y is
            // 1000000. The braces evaluate x before y, which keeps the sequence of draws fixed.
            return {Ends[Int(0, 3)], Ends[Int(0, 3)]};
        }
        // A margin of 40 gives x from -40 to the width plus 40, and y likewise.
        return {Int(-margin, FSize.width() + margin), Int(-margin, FSize.height() + margin)};
    }

    // Gives each pixel a colour of its own, so that a stray change shows where a plain background
    // might hide it. The alpha byte is set to FF throughout, and rows are reached by scanLine()
    // because their bytes may be padded.
    QImage Noise(QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                row[x] = 0xFF000000 | Colour();
        }
        return image;
    }

    TDrag Next(const TBitmap& patterns)
    {
        // The pages whose drag ends in a single committed figure. Committed() has a case for each,
        // with the text page as its default.
        constexpr TfrmDraw::TPage Pages[] = {TfrmDraw::LinePage, TfrmDraw::RectanglePage,
                                             TfrmDraw::BitmapPage, TfrmDraw::TextPage};
        const QString texts[] = {QString(), QStringLiteral("Hg"), QStringLiteral("Plenk Graphics"),
                                 QString(40, u'W')};
        TDrag drag;
        drag.Page = Pages[Int(0, 3)];
        drag.Press = Point(40);
        drag.Moves.resize(std::size_t(Int(0, 30)));
        for (TPoint& move : drag.Moves)
            move = Point(150);
        // Nearly a third of the drags with moves end exactly on the last one, the others somewhere
        // new. With no moves the first test fails, so back() is not called on an empty list and no
        // chance is drawn.
        drag.Release = !drag.Moves.empty() && Chance(30) ? drag.Moves.back() : Point(300);
        drag.Pen.SetColor(Colour());
        drag.Pen.SetWidth(Int(0, 100));
        drag.Pen.SetStyle(TPenStyle(Int(0, 5)));
        drag.Pen.SetMode(TPenMode(Int(0, 15)));
        drag.Brush.SetColor(Colour());
        drag.Brush.SetStyle(TBrushStyle(Int(0, 14)));
        // A quarter of the brushes carry a bitmap pattern on top of their colour and style, so
        // that restoring the brush is tested with one too.
        if (Chance(25))
            drag.Brush.SetBitmap(&patterns);
        drag.FontColor = Colour();
        drag.Stretch = Chance(50);
        drag.TextRect = Chance(50);
        drag.HAlign = Int(0, 2);
        drag.VAlign = Int(0, 2);
        drag.Text = texts[Int(0, 3)];
        return drag;
    }

private:
    QSize FSize;
    std::mt19937 FRandom;
};

// The background with the zero-size figure of the first step at the press point.
QImage ZeroSize(const QImage& background, const TDrag& drag)
{
    // Works on a deep copy, because the caller goes on using the background as it was.
    QImage image = background.copy();
    TCanvas canvas(&image);
    // The pen is enough here, as DrawFeedback() sets the one brush property it needs.
    canvas.Pen().Assign(drag.Pen);
    DrawFeedback(canvas, drag.Page == TfrmDraw::LinePage, drag.Press, drag.Press);
    return image;
}

// The surface as it must be after the drag: the zero-size figure and the
// committed figure on the background.
QImage Committed(const QImage& background, const TDrag& drag, const TCanvas& surface,
                 const TBitmap& picture)
{
    // Starts from the zero-size figure, since the first step leaves it behind, and draws the
    // commit over it in the drag's own pen mode and brush.
    QImage image = ZeroSize(background, drag);
    TCanvas canvas(&image);
    canvas.Pen().Assign(drag.Pen);
    canvas.Brush().Assign(drag.Brush);
    // Taken from the surface because a drag holds no more than the font's colour, which the test
    // has already set there.
    canvas.Font().Assign(surface.Font());
    const TPoint p = drag.Press, r = drag.Release;
    canvas.MoveTo(p.X, p.Y);
    switch (drag.Page) {
    case TfrmDraw::LinePage: canvas.LineTo(r.X, r.Y); break;
    case TfrmDraw::RectanglePage: canvas.Rectangle(p.X, p.Y, r.X, r.Y); break;
    case TfrmDraw::BitmapPage:
        // A stretched picture fills the box between press and release; an unstretched one has its
        // corner at the release, and the press plays no part.
        if (drag.Stretch)
            canvas.StretchDraw({p.X, p.Y, r.X, r.Y}, &picture);
        else
            canvas.Draw(r.X, r.Y, &picture);
        break;
    default:
        if (drag.TextRect)
            canvas.TextRect({p.X, p.Y, r.X, r.Y}, p.X, p.Y, drag.Text,
                            HFlags[drag.HAlign] + VFlags[drag.VAlign]);
        else
            canvas.TextOut(r.X, r.Y, drag.Text);
    }
    return image;
}

// Pixels the zero-size figure may change: those within reach of the pen
// around the press point.
bool OnlyNearPress(const QImage& before, const QImage& after, const TDrag& drag)
{
    // Half the pen width plus one pixel to spare: 1 for widths 0 and 1, 3 for width 5, 51 for
    // width 100.
    const int reach = std::max(drag.Pen.Width(), 1) / 2 + 1;
    // A changed pixel is out of reach if it is too far away on either axis, so the allowed area is
    // a square. The distance is taken in 64 bits: with the press at the smallest int, 10 minus the
    // press does not fit in an int.
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y) &&
                (std::abs(std::int64_t(x) - drag.Press.X) > reach ||
                 std::abs(std::int64_t(y) - drag.Press.Y) > reach))
                return false;
    return true;
}

} // namespace

class tst_RubberBand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void randomDragsLeaveOnlyTheCommittedFigure();
    void switchingInMidDrag_data();
    void switchingInMidDrag();
    void failingStepRestoresPenAndBrush();
    void firstClickOnTheShownImage();

private:
    void LoadPicture(const QImage& picture);

    std::optional<TWindowFixture> FFixture;
    // One directory for the whole test object; each LoadPicture() writes the same file name in it.
    QTemporaryDir FFiles;
};

void tst_RubberBand::init()
{
    FFixture.emplace().StartProgram();
    ShowOutput();
}

void tst_RubberBand::cleanup()
{
    const QStringList reports = TWindowFixture::End(FFixture);
    QVERIFY2(reports.isEmpty(), qPrintable(reports.join(u'\n')));
}

// Through the "..." button, as a user loads one.
void tst_RubberBand::LoadPicture(const QImage& picture)
{
    // PNG loses nothing, so the program's picture has the same pixels as the one the test draws
    // into its reference.
    const QString path = FFiles.filePath(QStringLiteral("picture.png"));
    QVERIFY(picture.save(path));
    // Must be in place before the click that opens the dialog. It keeps its own copy of the path,
    // as it stays installed after this function returns.
    TOpenDialog::SetScript([path](TOpenDialog& dialog) {
        dialog.SetFileName(path);
        return true;
    });
    DrawForm()->cmdFileName->click();
    Settle();
}

// Random drags with the rubber band on: after the release the surface holds
// the committed figure and nothing of the feedback but the zero-size figure of
// the first step; no step changes the pen or the brush.
void tst_RubberBand::randomDragsLeaveOnlyTheCommittedFigure()
{
    TfrmDraw* draw = DrawForm();
    TCanvas& surface = frmOutput->Canvas();
    const QSize size = frmOutput->SurfaceImage().size();
    // The fixed seed makes the drag number in a failure message stand for the same drag on the
    // next run.
    TDragMaker maker(size, 20240521);
    TBitmap picture;
    picture.SetImage(maker.Noise({7, 5}));
    LoadPicture(picture.Image());
    TBitmap patterns;
    patterns.SetImage(maker.Noise({8, 8}));
    TBitmap background;
    draw->chkRubber->setChecked(true);

    for (int i = 0; i < 400; ++i) {
        const TDrag drag = maker.Next(patterns);
        // Built before the first step so that each check below can say which drag failed.
        const QByteArray name =
            QStringLiteral("drag %1: ").arg(i).toUtf8() + drag.Describe().toUtf8();
        // New noise for each drag, so that nothing the last one left can be taken for part of this
        // one.
        background.SetImage(maker.Noise(size));
        surface.Draw(0, 0, &background);
        surface.Pen().Assign(drag.Pen);
        surface.Brush().Assign(drag.Brush);
        surface.Font().SetColor(drag.FontColor);
        draw->PageControl1->setCurrentIndex(drag.Page);
        draw->chkStretch->setChecked(drag.Stretch);
        draw->chkTextRect->setChecked(drag.TextRect);
        draw->cmbHAlign->setCurrentIndex(drag.HAlign);
        draw->cmbVAlign->setCurrentIndex(drag.VAlign);
        draw->edtText->setText(drag.Text);
        // Taken once the controls are set and before the press. It has to be a real copy, because
        // the drag paints on the image behind the reference.
        const QImage before = frmOutput->SurfaceImage().copy();

        auto unchanged = [&] { return surface.Pen() == drag.Pen && surface.Brush() == drag.Brush; };
        // The handlers are called directly, which allows points far outside the window and a
        // release away from the last move.
        draw->StartDraw(frmOutput, mbLeft, {}, drag.Press.X, drag.Press.Y);
        for (const TPoint& move : drag.Moves) {
            draw->MoveDraw(frmOutput, {}, move.X, move.Y);
            // Each step switches the pen mode and the brush for its drawing, so both are compared
            // after each move and not just at the end.
            QVERIFY2(unchanged(), name.constData());
        }
        // Without a move there is no feedback to look at, and back() would have no element.
        if (!drag.Moves.empty()) {
            // Exactly one feedback figure on the surface, besides the zero-size one.
            QImage feedback = ZeroSize(before, drag);
            TCanvas canvas(&feedback);
            canvas.Pen().Assign(drag.Pen);
            DrawFeedback(canvas, drag.Page == TfrmDraw::LinePage, drag.Press, drag.Moves.back());
            QVERIFY2(frmOutput->SurfaceImage() == feedback,
                     (name + ": feedback: " +
                      FirstDifference(frmOutput->SurfaceImage(), feedback).toUtf8())
                         .constData());
        }
        // The release has to erase the feedback at the last move before it commits, even when it
        // falls on the same point.
        draw->EndDraw(frmOutput, mbLeft, {}, drag.Release.X, drag.Release.Y);
        QVERIFY2(unchanged(), name.constData());

        const QImage expected = Committed(before, drag, surface, picture);
        QVERIFY2(frmOutput->SurfaceImage() == expected,
                 (name + ": " + FirstDifference(frmOutput->SurfaceImage(), expected).toUtf8())
                     .constData());
        // Tests the reference and not the surface: the zero-size figure the comparison above
        // allowed for must itself stay close to the press.
        QVERIFY2(OnlyNearPress(before, ZeroSize(before, drag), drag), name.constData());
        // A line leaves the pen position at its end, while the other figures leave it at the
        // press.
        const TPoint pen = drag.Page == TfrmDraw::LinePage ? drag.Release : drag.Press;
        QCOMPARE(draw->StatusBar2->PanelText(0),
                 QStringLiteral("Drawing at %1, %2").arg(pen.X).arg(pen.Y));
    }
}

// Each row gives a drag as a script and, as figures for Expected(), what must be left of it.
// Feedback that was drawn and erased again is not listed.
void tst_RubberBand::switchingInMidDrag_data()
{
    QTest::addColumn<TfrmDraw::TPage>("page");
    QTest::addColumn<bool>("rubber");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("figures");
    QTest::addColumn<QString>("report");

    // clang-format off
    QTest::newRow("line: unticked, the last feedback stays and the commit starts at its end")
        << TfrmDraw::LinePage << true
        << "press L 20 20; move 60 40; move 100 80; untick; move 150 90; release L 200 100"
        << "xor line 20 20 20 20; xor line 20 20 100 80; line 100 80 200 100"
        << "Drawing at 200, 100";
    // The move after the tick is removed draws nothing, so the rectangle to 100, 80 stays. No
    // zero-size figure is listed here, in contrast to the line rows.
    QTest::newRow("rectangle: unticked, the last feedback stays and the commit starts at the press")
        << TfrmDraw::RectanglePage << true
        << "press L 20 20; move 60 40; move 100 80; untick; move 150 90; release L 200 150"
        << "xor rect 20 20 100 80; rect 20 20 200 150" << "Drawing at 20, 20";
    // The two moves before the tick draw nothing. The move to 100, 80 brings the zero-size line
    // and the feedback, and the release takes the feedback away again.
    QTest::newRow("line: ticked after moves, the next move is a first step")
        << TfrmDraw::LinePage << false
        << "press L 20 20; move 60 40; move 80 30; tick; move 100 80; release L 200 100"
        << "xor line 20 20 20 20; line 20 20 200 100" << "Drawing at 200, 100";
    QTest::newRow("rectangle: ticked after moves, the next move is a first step")
        << TfrmDraw::RectanglePage << false << "press L 20 20; move 60 40; tick; move 100 80; release L 200 150"
        << "rect 20 20 200 150" << "Drawing at 20, 20";
    QTest::newRow("line: a release away from the last move erases it")
        << TfrmDraw::LinePage << true << "start 20 20; drag 60 40; drag 100 80; end 150 30"
        << "xor line 20 20 20 20; line 20 20 150 30" << "Drawing at 150, 30";
    QTest::newRow("rectangle: a release away from the last move erases it")
        << TfrmDraw::RectanglePage << true << "start 20 20; drag 60 40; drag 100 80; end 150 30" << "rect 20 20 150 30"
        << "Drawing at 20, 20";
    QTest::newRow("line: a release without moves draws the zero-size line once")
        << TfrmDraw::LinePage << true << "start 20 20; end 150 30" << "xor line 20 20 20 20; line 20 20 150 30"
        << "Drawing at 150, 30";
    QTest::newRow("rectangle: a release without moves")
        << TfrmDraw::RectanglePage << true << "start 20 20; end 150 30" << "rect 20 20 150 30" << "Drawing at 20, 20";
    // The first commit is drawn in Xor and the erase in NotXor, so they do not cancel out. Pixel
    // 33 under pen 0F becomes 3C, then not(3C xor 0F) = CC, the inverse of the pixel at the start.
    QTest::newRow("line: a second release erases the line to the first release")
        << TfrmDraw::LinePage << true << "start 20 20; drag 60 40; end 100 80; end 150 30"
        << "xor line 20 20 20 20; line 20 20 100 80; xor line 20 20 100 80; line 20 20 150 30"
        << "Drawing at 150, 30";
    QTest::newRow("rectangle: a second release erases the rectangle to the first release")
        << TfrmDraw::RectanglePage << true << "start 20 20; drag 60 40; end 100 80; end 150 30"
        << "rect 20 20 100 80; xor rect 20 20 100 80; rect 20 20 150 30" << "Drawing at 20, 20";
    // With the tick gone the release erases nothing, so the feedback to 60, 40 stays and the
    // commit goes on from its end.
    QTest::newRow("line: unticked before the release of a direct drag")
        << TfrmDraw::LinePage << true << "start 20 20; drag 60 40; untick; end 150 30"
        << "xor line 20 20 20 20; xor line 20 20 60 40; line 60 40 150 30" << "Drawing at 150, 30";
    // clang-format on
}

// Drags with the rubber band switched on or off on the way, by real pointer
// input or, where a release must come without a move, straight to the drawing
// window; on a grey surface, with a wide pen in Xor so that every pixel drawn once, twice or
// three times looks different.
void tst_RubberBand::switchingInMidDrag()
{
    QFETCH(TfrmDraw::TPage, page);
    QFETCH(bool, rubber);
    QFETCH(QString, script);
    QFETCH(QString, figures);
    QFETCH(QString, report);
    TfrmDraw* draw = DrawForm();
    TCanvas& surface = frmOutput->Canvas();
    // The brush first serves to fill the surface with the grey Expected() starts from, and gets
    // its colour and hatching for the drag afterwards.
    surface.Brush().SetColor(Grey);
    surface.FillRect({0, 0, frmOutput->width(), frmOutput->height()});
    surface.Pen().SetColor(0x3366CC);
    surface.Pen().SetWidth(5);
    surface.Pen().SetMode(pmXor);
    surface.Brush().SetColor(0xFFCC00);
    // A hatched brush fills the committed rectangle but not the feedback, so one cannot pass for
    // the other.
    surface.Brush().SetStyle(bsDiagCross);
    draw->PageControl1->setCurrentIndex(page);
    draw->chkRubber->setChecked(rubber);
    TPointer pointer(frmOutput);

    RunDrag(pointer, script);

    const QImage expected =
        Expected(figures, frmOutput->SurfaceImage().size(), surface.Pen(), surface.Brush());
    // The description is empty when the images are equal, and otherwise appears in the failure
    // message.
    QCOMPARE(FirstDifference(frmOutput->SurfaceImage(), expected), QString());
    QCOMPARE(draw->StatusBar2->PanelText(0), report);
}

// A step whose drawing fails still puts the pen mode and the whole brush back,
// and keeps the last point it had: the error goes to the report, and the
// release then erases the figure that step had already removed.
void tst_RubberBand::failingStepRestoresPenAndBrush()
{
    TfrmDraw* draw = DrawForm();
    TCanvas& surface = frmOutput->Canvas();
    surface.Brush().SetColor(Grey);
    surface.FillRect({0, 0, frmOutput->width(), frmOutput->height()});
    surface.Pen().SetColor(0x3366CC);
    surface.Pen().SetWidth(3);
    surface.Pen().SetMode(pmXor);
    // A tile with a single point set gives the brush a pattern, so a brush restored without its
    // bitmap would fail the comparison below.
    TBitmap tile;
    tile.SetSize(4, 4);
    tile.Canvas().PlotPoint(1, 2);
    surface.Brush().SetColor(0xFFCC00);
    surface.Brush().SetBitmap(&tile);
    // Copies from before the drag, for the check after the failing step and for the reference
    // image.
    const TPen pen = surface.Pen();
    const TBrush brush = surface.Brush();
    bool armed = false;
    // Throws on the first change after arming and disarms itself beforehand, so that the drawing
    // that follows goes through.
    surface.SetOnChange([&armed](const QRegion&) {
        if (std::exchange(armed, false))
            throw std::runtime_error("Drawing failed");
    });
    draw->PageControl1->setCurrentIndex(TfrmDraw::RectanglePage);
    draw->chkRubber->setChecked(true);
    TPointer pointer(frmOutput);

    pointer.Run(QStringLiteral("press L 20 20; move 60 40"));
    // Armed after the first feedback rectangle is up, so the failure strikes the second step as it
    // removes that rectangle.
    armed = true;
    pointer.Run(QStringLiteral("move 100 80"));
    Settle();
    // The report adds a full stop to the text of the exception.
    QCOMPARE(FFixture->Reports.Texts, QStringList{QStringLiteral("Drawing failed.")});
    // Emptied once checked, because cleanup() accepts no reports.
    FFixture->Reports = {};
    // Checked before the release, whose own drawing sets and restores the pen and brush again.
    QVERIFY(surface.Pen() == pen);
    QVERIFY(surface.Brush() == brush);
    pointer.Run(QStringLiteral("release L 150 30"));
    Settle();

    // The rectangle to 60, 40 is drawn by the first move, removed by the failing step and drawn
    // again by the release. Three times in NotXor looks like once, so it is listed once.
    const QImage expected = Expected(QStringLiteral("xor rect 20 20 60 40; rect 20 20 150 30"),
                                     frmOutput->SurfaceImage().size(), pen, brush);
    QCOMPARE(FirstDifference(frmOutput->SurfaceImage(), expected), QString());
}

// The release that selects the shown image ends the drag there: the last
// feedback rectangle stays on the window surface, and the commit's erase draws
// it once on the image before the rectangle.
void tst_RubberBand::firstClickOnTheShownImage()
{
    TfrmDraw* draw = DrawForm();
    draw->PageControl1->setCurrentIndex(TfrmDraw::RectanglePage);
    draw->chkRubber->setChecked(true);
    draw->chkImage->setChecked(true);
    Settle();
    TImage* image = frmOutput->Image1;
    // Both canvases get the same pen and a clear brush, because the drag begins on the window and
    // commits on the image.
    for (TCanvas* canvas : {&frmOutput->Canvas(), &image->Canvas()}) {
        canvas->Pen().SetColor(0x3366CC);
        canvas->Pen().SetWidth(3);
        canvas->Pen().SetMode(pmXor);
        canvas->Brush().SetStyle(bsClear);
    }
    const TPen pen = image->Canvas().Pen();
    const TBrush brush = image->Canvas().Brush();
    TPointer pointer(frmOutput);

    pointer.Run(QStringLiteral("press L 30 40; move 90 70; move 140 120; release L 140 120"));
    Settle();

    QCOMPARE(draw->CurrentCanvas(), &image->Canvas());
    QCOMPARE(draw->StatusBar1->PanelText(0), QStringLiteral("Drawing on Image"));
    // The window gets the last feedback and no erase, so its reference is one rectangle on white.
    QImage onWindow = White(frmOutput->SurfaceImage().size());
    TCanvas windowReference(&onWindow);
    windowReference.Pen().Assign(pen);
    DrawFeedback(windowReference, false, {30, 40}, {140, 120});
    QCOMPARE(FirstDifference(frmOutput->SurfaceImage(), onWindow), QString());

    QImage onImage = White(image->Picture()->Image().size());
    TCanvas imageReference(&onImage);
    imageReference.Pen().Assign(pen);
    imageReference.Brush().Assign(brush);
    // The order counts: NotXor with 3366CC on white gives 3366CC, and the Xor commit over the same
    // outline then gives 000000. The window keeps an outline in the pen's colour, the image has a
    // black one.
    DrawFeedback(imageReference, false, {30, 40}, {140, 120});
    imageReference.Rectangle(30, 40, 140, 120);
    QCOMPARE(FirstDifference(image->Picture()->Image(), onImage), QString());
    QCOMPARE(draw->StatusBar2->PanelText(0), QStringLiteral("Drawing at 30, 40"));
}

QTEST_MAIN(tst_RubberBand)
#include "tst_rubberband.moc"
