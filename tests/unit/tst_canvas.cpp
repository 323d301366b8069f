// Pixel-exact behaviour of the drawing surface.

#include "PixelRules.h"
#include "TBitmap.h"
#include "TCanvas.h"
#include "TestImages.h"

#include <Vectors.h>

#include <QFontMetrics>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

namespace {

using TPixel = QRgb;

// What Qt itself draws for text in a surface's font: the line box's top-left at
// topLeft, without antialiasing, clipped to clip unless that is null.
QImage QtText(QImage image, const TFont& font, QPoint topLeft, const QString& text,
              const QRect& clip = QRect())
{
    // QImage is implicitly shared, so taking the image by value and painting on it leaves the
    // caller's copy as it was. Callers rely on this, since they pass the same background to the
    // canvas under test.
    QFont qtFont = font.ToQFont();
    // Smoothing is switched off both here and by the render hint below. A blended edge pixel would
    // be neither the font colour nor the background, and the comparisons made with this image are
    // pixel for pixel.
    qtFont.setStyleStrategy(QFont::NoAntialias);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    // A null clip means no clipping at all, not an empty area. A caller whose rectangle may have
    // collapsed must handle that itself, as textRectMatchesQt does with isEmpty() before it calls
    // here.
    if (!clip.isNull())
        painter.setClipRect(clip);
    painter.setFont(qtFont);
    painter.setPen(QColor::fromRgb(0xFF000000u | font.Color()));
    // QPainter places text by its baseline, so the ascent is added to turn the top of the line box
    // into a baseline. With topLeft.y() at 8 and an ascent of 15, the baseline is at 23.
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + QFontMetrics(qtFont).ascent()), text);
    return image;
}

// A canvas over its own image that records the regions it reports.
struct TFixture
{
    // Image is declared before Canvas because the canvas is built with its address. Members are
    // constructed in this order and destroyed in reverse, so the image outlives the canvas that
    // draws on it.
    QImage Image;
    TCanvas Canvas{&Image};
    // The union of the regions passed to the change callback since construction. It is not reset
    // between drawing calls, so a test that draws several things sees their sum.
    QRegion Reported;

    explicit TFixture(QImage start)
        : Image(std::move(start))
    {
        // The callback captures this and the canvas was given a pointer to Image, so a fixture has
        // to stay where it was built. A copied or moved one would still record into, and draw on,
        // the old object.
        Canvas.SetOnChange([this](const QRegion& r) { Reported += r; });
    }
};

// The figures every pixel rule is checked on; each draws with the canvas's
// current pen and brush.
struct TFigure
{
    // Used in row names, and rectangleReportsExactlyItsPixels_data also selects figures by the
    // prefix "rectangle". A new rectangle figure needs that prefix to be included there.
    const char* Name;
    std::function<void(TCanvas&)> Draw;
};

// The pen line from (x1, y1) to (x2, y2).
std::function<void(TCanvas&)> Line(int x1, int y1, int x2, int y2)
{
    // The coordinates are captured by value because the returned function outlives this call: the
    // figure table keeps such functions for the whole run.
    return [=](TCanvas& c) {
        c.MoveTo(x1, y1);
        c.LineTo(x2, y2);
    };
}

// Data functions store an index into this list and test functions look the figure up again by that
// index. The list is built once and is const, so both sides see the same order.
const QList<TFigure>& Figures()
{
    // The reversed, mixed, thin, zero-sized and off-surface entries cover the cases where corner
    // ordering, overlapping edge strips or clipping could make a pixel get drawn twice or not at
    // all.
    static const QList<TFigure> figures = {
        {"line right", Line(3, 20, 55, 24)},
        {"line steep up-left", Line(40, 58, 31, 2)},
        {"line diagonal", Line(50, 50, 10, 10)},
        {"line vertical", Line(30, 5, 30, 50)},
        {"line zero length", Line(30, 30, 30, 30)},
        {"line leaving surface", Line(-20, 70, 80, -15)},
        {"rectangle", [](TCanvas& c) { c.Rectangle(5, 8, 50, 40); }},
        {"rectangle reversed", [](TCanvas& c) { c.Rectangle(50, 40, 5, 8); }},
        {"rectangle mixed corners", [](TCanvas& c) { c.Rectangle(50, 8, 5, 40); }},
        {"rectangle thin", [](TCanvas& c) { c.Rectangle(10, 10, 12, 50); }},
        {"rectangle zero width", [](TCanvas& c) { c.Rectangle(20, 5, 20, 40); }},
        {"rectangle zero height", [](TCanvas& c) { c.Rectangle(5, 20, 40, 20); }},
        {"rectangle past edges", [](TCanvas& c) { c.Rectangle(-10, -10, 70, 70); }},
        {"point", [](TCanvas& c) { c.PlotPoint(17, 19); }},
    };
    return figures;
}

// 0 and 1 both give a one-pixel pen. 37 and 100 are too wide for the 45 by 32 pixel rectangle of
// the table to keep any interior, so its opposite edges meet, which is where double drawing would
// show.
constexpr int Widths[] = {0, 1, 2, 5, 37, 100};

} // namespace

// Qt Test runs the private slots in turn, pairing a test with the slot of the same name plus
// _data: the latter fills a table, and the test then runs once per row, reading it with QFETCH.
// The tests build their own canvases, so none depends on what an earlier one drew.
class tst_Canvas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newAttributes();
    void settingSameValueChangesNothing();
    void penPosition();
    void penModes_data();
    void penModes();
    void copyingOperationsIgnorePenMode_data();
    void copyingOperationsIgnorePenMode();
    void rectangleCombinesPatternInEveryMode_data();
    void rectangleCombinesPatternInEveryMode();
    void inversionRestores_data();
    void inversionRestores();
    void noPixelCombinedTwice_data();
    void noPixelCombinedTwice();
    void thinPenIsOnePixelWide_data();
    void thinPenIsOnePixelWide();
    void linePixels();
    void clippingKeepsLinePixels_data();
    void clippingKeepsLinePixels();
    void widePenThickness_data();
    void widePenThickness();
    void widePenCoversCentresWithinHalfWidth_data();
    void widePenCoversCentresWithinHalfWidth();
    void rectangleCoverage_data();
    void rectangleCoverage();
    void penStyles_data();
    void penStyles();
    void brushHatches_data();
    void brushHatches();
    void denseStylesThinOut();
    void patternBitmap();
    void stretchDraw();
    void drawAndStretchSkipEmptyBitmaps();
    void textOut();
    void textOutMatchesQt_data();
    void textOutMatchesQt();
    void textRectAlignment_data();
    void textRectAlignment();
    void textRectClipsAndTakesTextLiterally();
    void textRectMatchesQt_data();
    void textRectMatchesQt();
    void textIsDrawnAsTyped_data();
    void textIsDrawnAsTyped();
    void extremeCoordinates();
    void reportedRegionCoversChanges_data();
    void reportedRegionCoversChanges();
    void outlinesReportTheirStrips();
    void rectangleReportsExactlyItsPixels_data();
    void rectangleReportsExactlyItsPixels();
};

// Under PLENK_VECTORS the pixel loops run as the variant it names, where this CPU runs it.
void tst_Canvas::initTestCase()
{
    // A failure or a skip in initTestCase keeps Qt Test from running the other test functions, so
    // a misspelt variant name cannot pass as a successful run. An unset or empty variable leaves
    // the normal choice of loops in place.
    const QByteArray named = qgetenv("PLENK_VECTORS");
    if (named.isEmpty())
        return;
    const auto variant =
        std::find_if(Vectors::Variants.begin(), Vectors::Variants.end(),
                     [&](Vectors::TVariant v) { return Vectors::Name(v) == named.constData(); });
    QVERIFY2(variant != Vectors::Variants.end(), "PLENK_VECTORS names no variant");
    if (!Vectors::Runs(*variant))
        QSKIP("this CPU does not run the variant PLENK_VECTORS names");
    // Checks that the loops in use are those of the requested variant. Without this, a run meant
    // to test one variant could silently exercise another.
    QCOMPARE(Vectors::Active(), *variant);
    qInfo("pixel loops as %s", named.constData());
}

void tst_Canvas::newAttributes()
{
    // Built without an image: the attributes and the pen position have to be readable before there
    // is a surface to draw on.
    TCanvas canvas;
    QCOMPARE(canvas.Pen().Color(), clBlack);
    QCOMPARE(canvas.Pen().Width(), 0);
    QCOMPARE(canvas.Pen().Style(), psSolid);
    QCOMPARE(canvas.Pen().Mode(), pmCopy);
    QCOMPARE(canvas.Brush().Color(), clWhite);
    QCOMPARE(canvas.Brush().Style(), bsSolid);
    QVERIFY(!canvas.Brush().HasPattern());
    QCOMPARE(canvas.Font().Color(), clBlack);
    // The extra parentheses keep the comma inside the braces from being taken as a separator
    // between macro arguments.
    QCOMPARE(canvas.PenPos(), (TPoint{0, 0}));
}

void tst_Canvas::settingSameValueChangesNothing()
{
    TBitmap pattern;
    pattern.SetSize(4, 4);
    TBrush brush;
    brush.SetColor(0x123456);
    brush.SetBitmap(&pattern);
    // The snapshot is taken after both the colour and the pattern are set, so the equality below
    // covers the two together. HasPattern() is then checked by itself, so a pattern missing from
    // both copies would be noticed too.
    const TBrush before = brush;
    brush.SetColor(brush.Color());
    brush.SetStyle(brush.Style()); // bsSolid: the pattern stays
    QVERIFY(brush == before);
    QVERIFY(brush.HasPattern());

    // Leaves the solid style, which drops the pattern, so that repeating a style is also checked
    // on a hatched brush without one.
    brush.SetStyle(bsCross);
    const TBrush hatched = brush;
    brush.SetStyle(bsCross);
    QVERIFY(brush == hatched);

    TPen pen;
    pen.SetWidth(7);
    pen.SetMode(pmXor);
    const TPen penBefore = pen;
    pen.SetColor(pen.Color());
    pen.SetWidth(pen.Width());
    pen.SetStyle(pen.Style());
    pen.SetMode(pen.Mode());
    QVERIFY(pen == penBefore);

    TFont font;
    const TFont fontBefore = font;
    font.SetName(font.Name());
    font.SetHeight(font.Height());
    font.SetColor(font.Color());
    QVERIFY(font == fontBefore);
}

void tst_Canvas::penPosition()
{
    TFixture f(White({20, 20}));
    TBitmap bitmap;
    bitmap.SetSize(3, 3);
    // The position starts off the surface, at a point that none of the following calls uses. A
    // call that moved the pen to one of its own coordinates, or clamped it to the image, would
    // therefore be caught.
    f.Canvas.MoveTo(-5, 7);
    QCOMPARE(f.Canvas.PenPos(), (TPoint{-5, 7}));
    f.Canvas.PlotPoint(1, 1);
    f.Canvas.Rectangle(1, 1, 9, 9);
    f.Canvas.FillRect({0, 0, 4, 4});
    f.Canvas.Draw(2, 2, &bitmap);
    f.Canvas.StretchDraw({0, 0, 9, 9}, &bitmap);
    f.Canvas.TextOut(1, 1, QStringLiteral("x"));
    // 1 | 8 asks for left and top alignment, the same values that textRectAlignment forms as 1 <<
    // 0 and 1 << 3.
    f.Canvas.TextRect({0, 0, 9, 9}, 0, 0, QStringLiteral("x"), 1 | 8);
    QCOMPARE(f.Canvas.PenPos(), (TPoint{-5, 7}));
    // A clear pen draws nothing, yet LineTo must still move the position. Otherwise a following
    // LineTo would start from the wrong point.
    f.Canvas.Pen().SetStyle(psClear);
    f.Canvas.LineTo(12, 3);
    QCOMPARE(f.Canvas.PenPos(), (TPoint{12, 3}));
}

void tst_Canvas::penModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<uint>("pen");
    QTest::addColumn<uint>("pixel");
    // The first two pairs set opposite extremes against each other, the third mixes bits within
    // each channel, and the last has pen and pixel equal, where for example an exclusive or
    // cancels to black. With 16 modes they make 64 rows.
    const std::pair<uint, uint> pairs[] = {
        {0x000000, 0xFFFFFF}, {0xFFFFFF, 0x000000}, {0xF0CC33, 0x33AA0F}, {0x123456, 0x123456}};
    for (int m = 0; m < 16; ++m)
        for (auto [pen, pixel] : pairs)
            QTest::addRow("%s pen %06x pixel %06x", PenModeNames[m].data(), pen, pixel)
                << m << pen << pixel;
}

void tst_Canvas::penModes()
{
    QFETCH(int, mode);
    QFETCH(uint, pen);
    QFETCH(uint, pixel);
    const auto m = TPenMode(mode);
    const TPixel expected = ModeResult(m, pen, pixel);

    // QFAIL returns from this lambda and not from the test, so the row is marked as failed while
    // the remaining checks still run and can report their own operation.
    const auto check = [&](const char* what, auto draw, QPoint at) {
        TFixture f(Filled({12, 12}, pixel));
        f.Canvas.Pen().SetColor(pen);
        f.Canvas.Pen().SetMode(m);
        // Pen and brush get the same colour, so a single expected value serves for the outline and
        // for the interior. The interior check thereby also requires that the brush is combined by
        // the pen's mode.
        f.Canvas.Brush().SetColor(pen);
        draw(f.Canvas);
        if (f.Image.pixel(at) != expected)
            QFAIL(qPrintable(QStringLiteral("%1: got %2, want %3")
                                 .arg(what)
                                 .arg(f.Image.pixel(at), 8, 16)
                                 .arg(expected, 8, 16)));
    };
    check("PlotPoint", [](TCanvas& c) { c.PlotPoint(4, 5); }, {4, 5});
    check("LineTo", Line(1, 5, 9, 5), {6, 5});
    const auto wideLine = [](TCanvas& c) {
        c.Pen().SetWidth(3);
        Line(1, 5, 9, 5)(c);
    };
    // The point lies one row below the line's own row. A pen of width 3 at y = 5 covers rows 4 to
    // 6, so this pixel belongs to the widened part and not to the thin centre line.
    check("wide LineTo", wideLine, {6, 6});
    check("Rectangle outline", [](TCanvas& c) { c.Rectangle(1, 1, 10, 10); }, {1, 4});
    check("Rectangle interior", [](TCanvas& c) { c.Rectangle(1, 1, 10, 10); }, {5, 5});
}

void tst_Canvas::copyingOperationsIgnorePenMode_data()
{
    QTest::addColumn<int>("mode");
    for (int m = 0; m < 16; ++m)
        QTest::newRow(PenModeNames[m].data()) << m;
}

void tst_Canvas::copyingOperationsIgnorePenMode()
{
    QFETCH(int, mode);
    TBitmap picture;
    picture.SetSize(4, 4);
    // The picture is filled through its own canvas, whose pen mode is left at its default, so the
    // mode under test affects just the copying onto the fixture.
    picture.Canvas().Brush().SetColor(0x3366CC);
    picture.Canvas().FillRect({0, 0, 4, 4});

    TFixture f(Filled({40, 20}, 0x808080));
    f.Canvas.Pen().SetMode(TPenMode(mode));
    f.Canvas.Brush().SetColor(0x00FF00);
    f.Canvas.FillRect({0, 0, 4, 4});
    f.Canvas.Draw(5, 0, &picture);
    f.Canvas.StretchDraw({10, 0, 18, 8}, &picture);
    f.Canvas.Font().SetColor(0xFF0000);
    f.Canvas.TextOut(20, 0, QStringLiteral("M"));
    // These three pixels lie inside the filled square, the drawn picture and the stretched
    // picture. They must hold the plain source colours whatever the mode is.
    QCOMPARE(f.Image.pixel(1, 1), 0xFF00FF00u);
    QCOMPARE(f.Image.pixel(6, 1), 0xFF3366CCu);
    QCOMPARE(f.Image.pixel(15, 5), 0xFF3366CCu);
    QVERIFY(CountPixels(f.Image, 0xFFFF0000) > 0);
    // Of 800 pixels, the fill takes 16, the drawn picture 16 and the stretched one 64, which
    // leaves 704. These must be either text red or background grey, so a smoothed glyph edge or a
    // painted text background would make the sum fall short.
    QCOMPARE(CountPixels(f.Image, 0xFFFF0000) + CountPixels(f.Image, 0xFF808080),
             40 * 20 - 16 - 16 - 64);
}

void tst_Canvas::rectangleCombinesPatternInEveryMode_data()
{
    QTest::addColumn<int>("mode");
    for (int m = 0; m < 16; ++m)
        QTest::newRow(PenModeNames[m].data()) << m;
}

// Outline and patterned interior over a varied background, every pixel from the formulas.
void tst_Canvas::rectangleCombinesPatternInEveryMode()
{
    QFETCH(int, mode);
    const auto m = TPenMode(mode);
    // The pattern's sides, 5 and 3, differ from each other and do not divide the rectangle's
    // offset of (3, 2) evenly. A pattern anchored at the rectangle's corner would therefore give a
    // different picture.
    const QImage pattern = Noise(5, 3, 17), before = Noise(24, 20, 19);
    TBitmap bitmap;
    bitmap.SetImage(pattern);
    const TPixel pen = 0x35A0C3;
    TFixture f(before);
    f.Canvas.Pen().SetMode(m);
    f.Canvas.Pen().SetColor(pen);
    f.Canvas.Pen().SetWidth(2);
    f.Canvas.Brush().SetBitmap(&bitmap);
    f.Canvas.Rectangle(3, 2, 21, 17);

    QImage expected = before;
    for (int y = 2; y < 17; ++y)
        for (int x = 3; x < 21; ++x) {
            // The pen of width 2 lies wholly inside the corners, whose right and bottom values are
            // exclusive: columns 3, 4, 19 and 20 and rows 2, 3, 15 and 16. The rest, 14 by 11
            // pixels, is interior.
            const bool outline = x < 5 || x >= 19 || y < 4 || y >= 15;
            // The pattern is anchored at the image origin.
            const TPixel source = outline ? pen : pattern.pixel(x % 5, y % 3);
            // ModeResult combines the source with the original background, so a pixel that was
            // drawn twice would not match. As an example, (10, 7) is interior and takes pattern
            // pixel (0, 1).
            expected.setPixel(x, y, ModeResult(m, source, before.pixel(x, y)));
        }
    // FirstDifference yields an empty string for equal images. Comparing strings rather than
    // images lets a failure print what differs.
    QCOMPARE(FirstDifference(f.Image, expected), QString());
}

// Rows of every figure with every pen style and width, times the given modes.
static void AddFigureRows(std::initializer_list<TPenMode> modes)
{
    // All four columns are ints, so Qt Test cannot notice values streamed in the wrong order:
    // figure, mode, style, width must match both this declaration and the stream below. The 14
    // figures and 6 widths give 84 rows for each mode and pen style.
    QTest::addColumn<int>("figure");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("width");
    for (int fig = 0; fig < Figures().size(); ++fig)
        for (TPenMode mode : modes)
            for (int style = 0; style < int(PenStyleNames.size()); ++style)
                for (int width : Widths)
                    QTest::addRow("%s %s %s w%d", Figures()[fig].Name,
                                  PenModeNames[int(mode)].data(), PenStyleNames[style].data(),
                                  width)
                        << fig << int(mode) << style << width;
}

void tst_Canvas::inversionRestores_data()
{
    // These modes are their own inverse. Combining with an exclusive or twice cancels the pen, the
    // negated form cancels in the same way, and inverting twice gives back the pixel. The pen
    // colour does not matter for that.
    AddFigureRows({pmNotXor, pmXor, pmNot});
}

void tst_Canvas::inversionRestores()
{
    QFETCH(int, figure);
    QFETCH(int, mode);
    QFETCH(int, style);
    QFETCH(int, width);
    const QImage before = Noise(60, 60, 7);
    TFixture f(before);
    f.Canvas.Pen().SetColor(0x5A3C96);
    f.Canvas.Pen().SetMode(TPenMode(mode));
    f.Canvas.Pen().SetStyle(TPenStyle(style));
    f.Canvas.Pen().SetWidth(width);
    // A hatched brush makes the interior part of the test as well: the marks have to land on the
    // same pixels both times and the gaps must stay untouched.
    f.Canvas.Brush().SetStyle(bsDiagCross);
    f.Canvas.Brush().SetColor(0x0F0F0F);
    Figures()[figure].Draw(f.Canvas);
    // The second drawing restores the background just where the first one combined a pixel, so the
    // two must cover identical pixels. That includes the phase of a dashed pen.
    Figures()[figure].Draw(f.Canvas);
    QCOMPARE(FirstDifference(f.Image, before), QString());
}

void tst_Canvas::noPixelCombinedTwice_data()
{
    AddFigureRows({pmNot});
}

// A pixel combined twice under pmNot returns to white, leaving a hole in what
// the same figure covers under pmCopy.
void tst_Canvas::noPixelCombinedTwice()
{
    QFETCH(int, figure);
    QFETCH(int, mode);
    QFETCH(int, style);
    QFETCH(int, width);
    // On white with a black pen and brush, one pass of pmNot gives black, as pmCopy does, so the
    // two images can be compared directly. The attributes are the same in both calls apart from
    // the mode.
    const auto cover = [&](TPenMode m) {
        TFixture f(White({60, 60}));
        f.Canvas.Pen().SetColor(clBlack);
        f.Canvas.Pen().SetMode(m);
        f.Canvas.Pen().SetStyle(TPenStyle(style));
        f.Canvas.Pen().SetWidth(width);
        f.Canvas.Brush().SetColor(clBlack);
        Figures()[figure].Draw(f.Canvas);
        return f.Image;
    };
    QCOMPARE(FirstDifference(cover(TPenMode(mode)), cover(pmCopy)), QString());
}

void tst_Canvas::thinPenIsOnePixelWide_data()
{
    QTest::addColumn<int>("width");
    // clang-format off
    QTest::newRow("width 0") << 0;
    QTest::newRow("width 1") << 1;
    // clang-format on
}

void tst_Canvas::thinPenIsOnePixelWide()
{
    QFETCH(int, width);
    TFixture f(White({30, 30}));
    f.Canvas.Pen().SetWidth(width);
    f.Canvas.MoveTo(2, 10);
    f.Canvas.LineTo(25, 10);
    // The two-point form of QRect includes both corners, so this requires that the last point of a
    // line is drawn: columns 2 to 25, which is 24 pixels.
    QCOMPARE(Extent(f.Image, 0xFFFFFFFF), QRect(QPoint(2, 10), QPoint(25, 10)));
    f.Canvas.MoveTo(5, 2);
    f.Canvas.LineTo(5, 7);
    // The second line covers rows 2 to 7 and so does not touch row 10. Without a shared pixel the
    // counts simply add up to 24 + 6.
    QCOMPARE(CountPixels(f.Image, 0xFF000000), 24 + 6);
    // The diagonal crosses the line in row 10 at (19, 10), so a pixel count would have to allow
    // for the overlap. Setting its pixels on a copy of the current image avoids that.
    QImage expected = f.Image.copy();
    for (int x = 0; x < 30; ++x)
        expected.setPixel(x, 29 - x, 0xFF000000);
    f.Canvas.MoveTo(0, 29);
    f.Canvas.LineTo(29, 0);
    QCOMPARE(FirstDifference(f.Image, expected), QString());
}

void tst_Canvas::linePixels()
{
    // Bresenham steps, halves rounded away from the start.
    TFixture f(White({8, 8}));
    // The line rises by half a pixel per column. At x = 1 the exact height is 0.5 and becomes 1,
    // at x = 3 it is 1.5 and becomes 2, while x = 2 falls exactly on 1.
    f.Canvas.MoveTo(0, 0);
    f.Canvas.LineTo(4, 2);
    QImage expected = White({8, 8});
    for (QPoint p : {QPoint(0, 0), QPoint(1, 1), QPoint(2, 1), QPoint(3, 2), QPoint(4, 2)})
        expected.setPixel(p, 0xFF000000);
    QCOMPARE(FirstDifference(f.Image, expected), QString());
}

void tst_Canvas::clippingKeepsLinePixels_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("width");
    // The widths stand for the thin pen, an even wide pen and an odd wide pen, which is centred
    // differently.
    for (int width : {1, 4, 7}) {
        QTest::addRow("shallow w%d", width) << QPoint(-37, -11) << QPoint(70, 45) << width;
        QTest::addRow("steep w%d", width) << QPoint(45, -40) << QPoint(-3, 66) << width;
        QTest::addRow("from inside w%d", width) << QPoint(12, 9) << QPoint(-48, 71) << width;
    }
}

// A line cut by the surface edges shows exactly the pixels of the whole line.
void tst_Canvas::clippingKeepsLinePixels()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(int, width);
    const QPoint shift(100, 100);
    // With the shift of 100, the lines run between 52 and 171 on the large surface and so fit in
    // it with room for the pen's width. There they are drawn uncut and serve as the reference for
    // the small surface.
    TFixture small(White({40, 30})), large(White({240, 230}));
    for (TFixture* f : {&small, &large}) {
        const QPoint d = f == &large ? shift : QPoint();
        f->Canvas.Pen().SetWidth(width);
        // A dash pattern also exposes its phase. If dashes were counted from the point where the
        // line enters the surface instead of from its real start, the gaps would fall elsewhere
        // than in the large image.
        f->Canvas.Pen().SetStyle(psDashDot);
        f->Canvas.MoveTo(from.x() + d.x(), from.y() + d.y());
        f->Canvas.LineTo(to.x() + d.x(), to.y() + d.y());
    }
    // Two blank images would compare equal, so this makes sure the line does reach the small
    // surface.
    QVERIFY(CountPixels(small.Image, 0xFF000000) > 0);
    QCOMPARE(FirstDifference(small.Image, large.Image.copy(QRect(shift, small.Image.size()))),
             QString());
}

void tst_Canvas::widePenThickness_data()
{
    QTest::addColumn<int>("width");
    for (int width : {2, 3, 5, 8})
        QTest::addRow("w%d", width) << width;
}

void tst_Canvas::widePenThickness()
{
    QFETCH(int, width);
    TFixture f(White({60, 60}));
    f.Canvas.Pen().SetWidth(width);
    f.Canvas.MoveTo(10, 30);
    f.Canvas.LineTo(50, 30);
    const QRect extent = Extent(f.Image, 0xFFFFFFFF);
    // The pen covers as many rows as its width says, for even widths too: width 2 at y = 30 takes
    // rows 29 and 30, and width 5 takes rows 28 to 32.
    QCOMPARE(extent.height(), width);
    QVERIFY(extent.contains(10, 30) && extent.contains(50, 30));
    // Round caps: the ends reach about half the width beyond the points.
    QVERIFY(qAbs(extent.left() - (10 - width / 2)) <= 1);
    QVERIFY(qAbs(extent.right() - (50 + width / 2)) <= 1);
    // Checks the topmost row of the pen and the one above it at the middle of the line, far from
    // the caps. For width 5 these are rows 28 and 27. Together with the height this fixes on which
    // side an even pen puts its extra row.
    QCOMPARE(f.Image.pixel(30, 30 - width / 2), 0xFF000000u);
    QCOMPARE(f.Image.pixel(30, 30 - width / 2 - 1), 0xFFFFFFFFu);
}

// Whether the centre of pixel (x, y) lies closer than width/2 to the segment a-b,
// worked out exactly: doubled, every coordinate and the radius are integers.
// Returns false in *exact when a product does not fit 128 bits.
bool CloserThanHalfWidth(int x, int y, QPoint a, QPoint b, int width, bool* exact)
{
    // Coordinates near the limits of int give squared lengths beyond 64 bits, hence the compiler's
    // 128-bit type. The __extension__ keyword keeps pedantic warnings about it quiet.
    __extension__ using TWide = __int128;
    const auto mul = [exact](TWide u, TWide v) {
        TWide product;
        // The flag is cleared on overflow and not set again here, so the caller has to start it at
        // true and may test it once after many pixels. The product returned alongside a cleared
        // flag has wrapped and means nothing.
        if (__builtin_mul_overflow(u, v, &product))
            *exact = false;
        return product;
    };
    // Odd widths centre the pen on a pixel's centre, even ones on its top-left corner.
    const TWide ax = 2 * TWide(a.x()) + width % 2, ay = 2 * TWide(a.y()) + width % 2;
    const TWide dx = 2 * (TWide(b.x()) - a.x()), dy = 2 * (TWide(b.y()) - a.y());
    const TWide ex = 2 * TWide(x) + 1 - ax, ey = 2 * TWide(y) + 1 - ay;
    // Doubling the coordinates doubles the radius too, so half the width becomes the width itself
    // and the squared distance is compared with width squared. For width 5 at y = 30, row 28 lies
    // 4 away and 16 < 25 puts it inside, while row 27 lies 6 away and 36 puts it outside.
    const TWide w2 = TWide(width) * width;
    const TWide length2 = mul(dx, dx) + mul(dy, dy), along = mul(ex, dx) + mul(ey, dy);
    // The dot product tells which part of the segment is nearest. At or before a, the distance to
    // the point a counts, which forms the round cap. A zero length goes the same way, so a line
    // without extent becomes a disc and the comparison by length2 is not reached.
    if (length2 == 0 || along <= 0)
        return mul(ex, ex) + mul(ey, ey) < w2;
    // Past b the nearest point is b itself. Subtracting the segment's vector from the offset to a
    // gives the offset to b, for the cap at the other end.
    if (along >= length2)
        return mul(ex - dx, ex - dx) + mul(ey - dy, ey - dy) < w2;
    // The cross product is the distance from the line times the segment's length. Squaring it and
    // multiplying the squared width by the squared length compares the same quantities without a
    // division or a square root, so nothing is rounded.
    const TWide across = mul(ex, dy) - mul(ey, dx);
    return mul(across, across) < mul(w2, length2);
}

void tst_Canvas::widePenCoversCentresWithinHalfWidth_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("width");
    // clang-format off
    QTest::newRow("odd, shallow") << QSize(60, 40) << QPoint(5, 7) << QPoint(50, 19) << 5;
    QTest::newRow("even, steep") << QSize(60, 40) << QPoint(30, 3) << QPoint(22, 37) << 6;
    QTest::newRow("diagonal") << QSize(60, 60) << QPoint(5, 5) << QPoint(45, 45) << 9;
    // Start and end are the same point, so the expected shape is a disc. The odd and even widths
    // show the two ways the pen is centred on that point.
    QTest::newRow("odd dot") << QSize(30, 30) << QPoint(14, 15) << QPoint(14, 15) << 7;
    QTest::newRow("even dot") << QSize(30, 30) << QPoint(14, 15) << QPoint(14, 15) << 8;
    QTest::newRow("leaving the surface") << QSize(60, 50) << QPoint(-30, 70) << QPoint(90, -20) << 37;
    // Ends 2^32 apart, where a double's rounding moves a pixel of the edge.
    QTest::newRow("far ends, nearly level") << QSize(25, 56) << QPoint(INT_MAX, 21) << QPoint(-INT_MAX + 1, 24) << 32;
    QTest::newRow("far ends, nearly upright") << QSize(31, 8) << QPoint(9, INT_MAX - 1) << QPoint(-8, -INT_MAX + 1) << 11;
    QTest::newRow("far ends, even width") << QSize(15, 36) << QPoint(INT_MAX - 1, 75) << QPoint(-INT_MAX + 2, -26) << 8;
    // clang-format on
}

void tst_Canvas::widePenCoversCentresWithinHalfWidth()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(int, width);
    QImage expected = White(size);
    bool exact = true;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (CloserThanHalfWidth(x, y, from, to, width, &exact))
                expected.setPixel(x, y, 0xFF000000u);
    // Checked before the comparison because after an overflow the expected image itself would be
    // unreliable. The next check rejects rows whose line misses the surface, as two white images
    // would match trivially.
    QVERIFY(exact);
    QVERIFY(CountPixels(expected, 0xFF000000u) > 0);

    TFixture f(White(size));
    f.Canvas.Pen().SetWidth(width);
    f.Canvas.MoveTo(from.x(), from.y());
    f.Canvas.LineTo(to.x(), to.y());
    QCOMPARE(FirstDifference(f.Image, expected), QString());
}

void tst_Canvas::rectangleCoverage_data()
{
    QTest::addColumn<QRect>("corners"); // x1, y1 as top-left, x2, y2 from width/height
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("reversed");
    // The widths step from a thin outline to one without interior. At 10 the 40 by 30 rectangle
    // keeps 20 by 10 pixels inside, and at 30 the pen fills it completely.
    for (int width : {0, 1, 3, 10, 30})
        for (bool reversed : {false, true})
            QTest::addRow("w%d%s", width, reversed ? " reversed" : "")
                << QRect(4, 6, 40, 30) << width << reversed;
}

void tst_Canvas::rectangleCoverage()
{
    QFETCH(QRect, corners);
    QFETCH(int, width);
    QFETCH(bool, reversed);
    TFixture f(White({60, 60}));
    f.Canvas.Pen().SetWidth(width);
    f.Canvas.Pen().SetColor(0xFF0000);
    f.Canvas.Brush().SetColor(0x0000FF);
    // The right and bottom coordinates are built from width and height, not from right() and
    // bottom(), which are one less. The result, 44 and 36, is the exclusive edge that Rectangle
    // expects.
    const int x1 = corners.left(), y1 = corners.top(), x2 = x1 + corners.width(),
              y2 = y1 + corners.height();
    if (reversed)
        f.Canvas.Rectangle(x2, y2, x1, y1);
    else
        f.Canvas.Rectangle(x1, y1, x2, y2);
    // The extent stays equal to the corners at all these widths, so the outline grows inwards.
    // Swapping the corners must not shift it by a pixel either: the larger coordinates stay the
    // exclusive ones.
    QCOMPARE(Extent(f.Image, 0xFFFFFFFF), corners);
    // Width 0 still draws a one-pixel outline, so the interior has to shrink by at least 1 on each
    // side.
    const int w = qMax(width, 1);
    const QRect inside = corners.adjusted(w, w, -w, -w);
    QImage expected = White({60, 60});
    QPainter painter(&expected);
    painter.fillRect(corners, QColor(0xFF0000));
    // When twice the pen width exceeds the rectangle, the adjusted rectangle has negative extents.
    // The interior is then absent and the pen colour fills everything.
    if (inside.isValid())
        painter.fillRect(inside, QColor(0x0000FF));
    painter.end();
    QCOMPARE(FirstDifference(f.Image, expected), QString());
}

void tst_Canvas::penStyles_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("inkShare"); // of a long horizontal line
    // The ink of one dash period divided by its length, in the order of the pen style values:
    // solid first, clear last. Adding a style in between would require adding a share at the same
    // place.
    const double shares[] = {1.0, 6 / 8.0, 2 / 4.0, 8 / 12.0, 10 / 16.0, 0.0};
    for (int width : {1, 4})
        for (int s = 0; s < 6; ++s)
            QTest::addRow("%s w%d", PenStyleNames[s].data(), width) << s << width << shares[s];
}

void tst_Canvas::penStyles()
{
    QFETCH(int, style);
    QFETCH(int, width);
    QFETCH(double, inkShare);
    constexpr int length = 960; // a whole number of every pattern's period at both widths
    TFixture f(White({length + 20, 20}));
    f.Canvas.Pen().SetStyle(TPenStyle(style));
    f.Canvas.Pen().SetWidth(width);
    f.Canvas.MoveTo(10, 10);
    // A line includes its end point, so the end is one less than start plus length. Without the -
    // 1 there would be a 961st pixel, the beginning of another period.
    f.Canvas.LineTo(10 + length - 1, 10);
    const int ink = CountPixels(f.Image, 0xFF000000);
    // Caps of wide dashed lines add a few pixels at the ends.
    QVERIFY2(qAbs(ink - inkShare * length * width) <= 2 * width * width,
             qPrintable(QString::number(ink)));

    TFixture r(White({200, 200}));
    r.Canvas.Pen().SetStyle(TPenStyle(style));
    r.Canvas.Pen().SetWidth(width);
    r.Canvas.Brush().SetStyle(bsClear);
    r.Canvas.Rectangle(10, 10, 170, 170);
    // This counts the corners twice: a solid outline of width 4 has 2496 pixels, not 2560. The
    // tolerance of 5 percent, 128 pixels here, takes in that difference as well as dashes cut off
    // at the corners.
    const double outline = 4.0 * 160 * width;
    QVERIFY(qAbs(CountPixels(r.Image, 0xFF000000) - inkShare * outline) <= 0.05 * outline);
}

void tst_Canvas::brushHatches_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("ink");
    QTest::addColumn<QByteArray>("cell");
    // Each style's 8x8 cell as its name draws it, anchored at the image origin: '#' is the brush
    // colour, '.' a gap. The densities are 94, 88, 63, 50, 37, 12 and 6 percent of the cell.
    // clang-format off
    QTest::newRow("bsClear") << int(bsClear) << 0 << QByteArray(
        "........" "........" "........" "........" "........" "........" "........" "........");
    QTest::newRow("bsHorizontal") << int(bsHorizontal) << 8 << QByteArray(
        "........"
        "........"
        "........"
        "########"
        "........"
        "........"
        "........"
        "........");
    QTest::newRow("bsVertical") << int(bsVertical) << 8 << QByteArray(
        "....#..."
        "....#..."
        "....#..."
        "....#..."
        "....#..."
        "....#..."
        "....#..."
        "....#...");
    // Falling to the right.
    QTest::newRow("bsFDiagonal") << int(bsFDiagonal) << 8 << QByteArray(
        "#......."
        ".#......"
        "..#....."
        "...#...."
        "....#..."
        ".....#.."
        "......#."
        ".......#");
    // Rising to the right.
    QTest::newRow("bsBDiagonal") << int(bsBDiagonal) << 8 << QByteArray(
        ".......#"
        "......#."
        ".....#.."
        "....#..."
        "...#...."
        "..#....."
        ".#......"
        "#.......");
    // The row and the column share one pixel, which gives 8 + 8 - 1 = 15.
    QTest::newRow("bsCross") << int(bsCross) << 15 << QByteArray(
        "....#..."
        "....#..."
        "....#..."
        "########"
        "....#..."
        "....#..."
        "....#..."
        "....#...");
    // In a cell with an even side the two diagonals do not meet in a common pixel, so all 16
    // pixels count.
    QTest::newRow("bsDiagCross") << int(bsDiagCross) << 16 << QByteArray(
        "#......#"
        ".#....#."
        "..#..#.."
        "...##..."
        "...##..."
        "..#..#.."
        ".#....#."
        "#......#");
    QTest::newRow("bsDense1") << int(bsDense1) << 60 << QByteArray(
        "########"
        "##.###.#"
        "########"
        "########"
        "########"
        "##.###.#"
        "########"
        "########");
    QTest::newRow("bsDense2") << int(bsDense2) << 56 << QByteArray(
        "###.###."
        "########"
        "#.###.##"
        "########"
        "###.###."
        "########"
        "#.###.##"
        "########");
    QTest::newRow("bsDense3") << int(bsDense3) << 40 << QByteArray(
        "#.#.#.#."
        "##.###.#"
        "#.#.#.#."
        ".###.###"
        "#.#.#.#."
        "##.###.#"
        "#.#.#.#."
        ".###.###");
    QTest::newRow("bsDense4") << int(bsDense4) << 32 << QByteArray(
        ".#.#.#.#"
        "#.#.#.#."
        ".#.#.#.#"
        "#.#.#.#."
        ".#.#.#.#"
        "#.#.#.#."
        ".#.#.#.#"
        "#.#.#.#.");
    QTest::newRow("bsDense5") << int(bsDense5) << 24 << QByteArray(
        ".#.#.#.#"
        "..#...#."
        ".#.#.#.#"
        "#...#..."
        ".#.#.#.#"
        "..#...#."
        ".#.#.#.#"
        "#...#...");
    QTest::newRow("bsDense6") << int(bsDense6) << 8 << QByteArray(
        "...#...#"
        "........"
        ".#...#.."
        "........"
        "...#...#"
        "........"
        ".#...#.."
        "........");
    QTest::newRow("bsDense7") << int(bsDense7) << 4 << QByteArray(
        "........"
        "..#...#."
        "........"
        "........"
        "........"
        "..#...#."
        "........"
        "........");
    // clang-format on
}

// A Rectangle and a FillRect at an odd origin over a varied surface: the cell repeats from the
// image origin in the brush colour, and the gaps keep what was there.
void tst_Canvas::brushHatches()
{
    QFETCH(int, style);
    QFETCH(int, ink);
    QFETCH(QByteArray, cell);
    // Guards the table itself. The loop below indexes the cell without further checks, and the ink
    // count catches a mistyped row before it is mistaken for a drawing error.
    QCOMPARE(cell.size(), 64);
    QCOMPARE(int(cell.count('#')), ink);
    const TPixel brush = 0xFF00AA00;
    const QImage before = Noise(29, 27, 3);
    // Covers columns 3 to 25 and rows 5 to 23: more than two cells each way, and starting off the
    // 8-pixel grid. The top-left pixel must therefore show row 5, column 3 of the cell, and not
    // its first entry. A margin on all sides reveals painting outside the area.
    const QRect area(3, 5, 23, 19);
    QImage expected = before;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (cell[(y % 8) * 8 + x % 8] == '#')
                expected.setPixel(x, y, brush);

    const auto drawn = [&](const std::function<void(TCanvas&)>& fill) {
        TFixture f(before);
        f.Canvas.Brush().SetColor(brush & 0xFFFFFF);
        f.Canvas.Brush().SetStyle(TBrushStyle(style));
        // With a clear pen there is no outline, so the hatch has to reach the rectangle's edges
        // and the result can be held to the same expected image as FillRect.
        f.Canvas.Pen().SetStyle(psClear);
        fill(f.Canvas);
        return f.Image;
    };
    const QImage rectangle = drawn([&](TCanvas& c) {
        // QRect's right() and bottom() name the last column and row inside, whereas Rectangle and
        // FillRect take exclusive edges, hence the + 1 in both.
        c.Rectangle(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
    });
    QVERIFY2(rectangle == expected,
             qPrintable("Rectangle: " + FirstDifference(rectangle, expected)));
    const QImage fillRect = drawn([&](TCanvas& c) {
        c.FillRect({area.left(), area.top(), area.right() + 1, area.bottom() + 1});
    });
    QVERIFY2(fillRect == expected, qPrintable("FillRect: " + FirstDifference(fillRect, expected)));
}

void tst_Canvas::denseStylesThinOut()
{
    // One more than the cell has pixels, so the first style passes with whatever count it has and
    // the later ones must have strictly less ink than their predecessor.
    int previous = 64 + 1;
    for (int s = int(bsDense1); s <= int(bsDense7); ++s) {
        TFixture f(White({8, 8}));
        f.Canvas.Brush().SetColor(clBlack);
        f.Canvas.Brush().SetStyle(TBrushStyle(s));
        f.Canvas.FillRect({0, 0, 8, 8});
        const int ink = CountPixels(f.Image, 0xFF000000);
        QVERIFY2(ink < previous && ink > 0, BrushStyleNames[s].data());
        previous = ink;
    }
}

void tst_Canvas::patternBitmap()
{
    TBitmap pattern;
    pattern.SetSize(3, 2);
    pattern.Canvas().PlotPoint(1, 1); // black dot in white
    TBrush brush;
    brush.SetStyle(bsCross);
    // Setting a bitmap also resets the style, here from bsCross to solid. A brush therefore does
    // not carry a hatch and a pattern at the same time.
    brush.SetBitmap(&pattern);
    QCOMPARE(brush.Style(), bsSolid);
    QVERIFY(brush.HasPattern());

    pattern.Canvas().PlotPoint(0, 0); // the brush holds its own copy
    TFixture f(Filled({9, 6}, 0x00FF00));
    f.Canvas.Brush().Assign(brush);
    // The fill starts at (1, 1) while the pattern counts from the image origin, so the black dots
    // fall on columns 1, 4 and 7 of rows 1, 3 and 5. The dot added to the bitmap afterwards must
    // not show at (3, 2), for instance.
    f.Canvas.FillRect({1, 1, 9, 6});
    QImage expected = Filled({9, 6}, 0x00FF00);
    for (int y = 1; y < 6; ++y)
        for (int x = 1; x < 9; ++x)
            expected.setPixel(x, y, (x % 3 == 1 && y % 2 == 1) ? 0xFF000000u : 0xFFFFFFFFu);
    QCOMPARE(FirstDifference(f.Image, expected), QString());

    // Solid is the style a pattern brush already has, so setting it keeps the pattern, while a
    // hatch style discards it.
    brush.SetStyle(bsSolid);
    QVERIFY(brush.HasPattern());
    brush.SetStyle(bsHorizontal);
    QVERIFY(!brush.HasPattern());
    QCOMPARE(brush.Style(), bsHorizontal);
    brush.SetBitmap(&pattern);
    brush.SetBitmap(nullptr);
    QVERIFY(!brush.HasPattern());
    TBitmap empty;
    brush.SetBitmap(&pattern);
    // An empty bitmap clears the pattern just as a null pointer does. The pattern is set again
    // before each of the two, so that there is something to remove.
    brush.SetBitmap(&empty);
    QVERIFY(!brush.HasPattern());
}

void tst_Canvas::stretchDraw()
{
    // A 2x2 picture with four distinct corners.
    TBitmap picture;
    picture.SetSize(2, 2);
    QImage source(2, 2, QImage::Format_RGB32);
    source.setPixel(0, 0, 0xFFFF0000);
    source.setPixel(1, 0, 0xFF00FF00);
    source.setPixel(0, 1, 0xFF0000FF);
    source.setPixel(1, 1, 0xFFFFFF00);
    picture.SetImage(source);

    // The picture is captured by reference, so later calls draw whatever image it holds by then.
    // The last check of this test depends on that.
    const auto stretched = [&](TRect r) {
        TFixture f(White({20, 20}));
        f.Canvas.StretchDraw(r, &picture);
        return f.Image;
    };
    QImage plain = stretched({4, 6, 12, 10});
    QCOMPARE(plain.pixel(4, 6), 0xFFFF0000u);
    QCOMPARE(plain.pixel(11, 9), 0xFFFFFF00u);
    // Stretched to 8 by 4, each source pixel becomes a 4 by 2 block. Columns 7 and 8 are on either
    // side of the block border and must show the two pure colours, without blending.
    QCOMPARE(plain.pixel(7, 6), 0xFFFF0000u);
    QCOMPARE(plain.pixel(8, 6), 0xFF00FF00u);
    QCOMPARE(Extent(plain, 0xFFFFFFFF), QRect(4, 6, 8, 4));

    // Negative extents mirror that axis; both mirror both.
    const QImage mirrored = stretched({12, 10, 4, 6});
    QCOMPARE(mirrored.pixel(11, 9), 0xFFFF0000u);
    QCOMPARE(mirrored.pixel(4, 6), 0xFFFFFF00u);
    const QImage flippedX = stretched({12, 6, 4, 10});
    QCOMPARE(flippedX.pixel(11, 6), 0xFFFF0000u);
    QCOMPARE(flippedX.pixel(4, 6), 0xFF00FF00u);
    QCOMPARE(flippedX.pixel(4, 9), 0xFFFFFF00u);

    // Zero extent draws nothing.
    QCOMPARE(Extent(stretched({5, 5, 5, 15}), 0xFFFFFFFF), QRect());
    QCOMPARE(Extent(stretched({5, 5, 15, 5}), 0xFFFFFFFF), QRect());

    // Exactly the picture's size: the same pixels as Draw.
    const QImage noise = Noise(7, 5, 11);
    picture.SetImage(noise);
    TFixture drawn(White({20, 20}));
    drawn.Canvas.Draw(3, 4, &picture);
    // The rectangle spans 10 - 3 by 9 - 4, the 7 by 5 size of the picture, so every source pixel
    // has to map to one target pixel without any being skipped or repeated.
    QCOMPARE(FirstDifference(stretched({3, 4, 10, 9}), drawn.Image), QString());
}

void tst_Canvas::drawAndStretchSkipEmptyBitmaps()
{
    TBitmap empty;
    TFixture f(White({10, 10}));
    f.Canvas.Draw(0, 0, &empty);
    f.Canvas.Draw(0, 0, nullptr);
    f.Canvas.StretchDraw({0, 0, 10, 10}, &empty);
    f.Canvas.StretchDraw({0, 0, 10, 10}, nullptr);
    QCOMPARE(Extent(f.Image, 0xFFFFFFFF), QRect());
    // A skipped bitmap must not announce a change either, since nothing was drawn.
    QCOMPARE(f.Reported, QRegion());
}

void tst_Canvas::textOut()
{
    const QImage before = Noise(120, 40, 5);
    TFixture f(before);
    f.Canvas.Font().SetColor(0x0000FF);
    f.Canvas.Font().SetHeight(20);
    f.Canvas.TextOut(10, 8, QStringLiteral("Hello"));
    const QRegion changed = Changes(before, f.Image);
    QVERIFY(!changed.isEmpty());
    // Builds the metrics from a font with the same height and an otherwise default state, as on
    // the canvas. They give the line box that the ink has to stay in: it starts at row 8 and ends
    // after metrics.height() rows.
    const QFontMetrics metrics([] {
        TFont font;
        font.SetHeight(20);
        return font.ToQFont();
    }());
    QVERIFY(changed.boundingRect().left() >= 10);
    QVERIFY(changed.boundingRect().top() >= 8);
    QVERIFY(changed.boundingRect().bottom() < 8 + metrics.height());
    QVERIFY(changed.boundingRect().top() < 8 + metrics.ascent());
    // Glyph pixels in the font colour, nothing else painted.
    QImage expected = before;
    QPainter painter(&expected);
    for (const QRect& r : changed)
        painter.fillRect(r, QColor(0x0000FF));
    painter.end();
    QCOMPARE(FirstDifference(f.Image, expected), QString());
}

void tst_Canvas::textOutMatchesQt_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("style"); // b bold, i italic, u underline
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("at");
    // clang-format off
    QTest::newRow("default font") << "helvetica" << 20 << "" << "Hello" << QPoint(10, 8);
    QTest::newRow("small") << "DejaVu Sans" << 9 << "" << "Wxg|y" << QPoint(3, 2);
    QTest::newRow("italic at the left edge") << "helvetica" << 24 << "i" << "fjord" << QPoint(0, 5);
    QTest::newRow("bold, underlined") << "DejaVu Sans" << 18 << "bu" << "under" << QPoint(20, 10);
    QTest::newRow("past the top-left corner") << "helvetica" << 20 << "" << "Hello" << QPoint(-7, -6);
    QTest::newRow("past the bottom-right corner") << "courier" << 20 << "b" << "Hello" << QPoint(90, 22);
    // clang-format on
}

// TextOut against Qt drawing the same line with its top-left at the point, over a
// background and under a brush and pen mode that show anything else being painted.
void tst_Canvas::textOutMatchesQt()
{
    QFETCH(QString, family);
    QFETCH(int, height);
    QFETCH(QString, style);
    QFETCH(QString, text);
    QFETCH(QPoint, at);
    TFont font;
    font.SetName(family);
    font.SetHeight(height);
    font.SetBold(style.contains('b'));
    font.SetItalic(style.contains('i'));
    font.SetUnderline(style.contains('u'));
    font.SetColor(0xFF00FF);
    const QImage before = Noise(120, 40, 5);
    TFixture f(before);
    f.Canvas.Font().Assign(font);
    f.Canvas.Brush().SetColor(0x00FF00);
    f.Canvas.Pen().SetMode(pmXor);
    f.Canvas.TextOut(at.x(), at.y(), text);
    QCOMPARE(FirstDifference(f.Image, QtText(before, font, at, text)), QString());
    // Changed pixels minus reported ones must leave nothing. The report may be larger than the
    // change, but a smaller one would leave parts of a view without a repaint.
    QVERIFY((Changes(before, f.Image) - f.Reported).isEmpty());
}

void tst_Canvas::textRectAlignment_data()
{
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("v");
    const char* horizontal[] = {"left", "right", "centre"};
    const char* vertical[] = {"top", "bottom", "centre"};
    for (int h = 0; h < 3; ++h)
        for (int v = 0; v < 3; ++v)
            QTest::addRow("%s %s", horizontal[h], vertical[v]) << h << v;
}

void tst_Canvas::textRectAlignment()
{
    QFETCH(int, h);
    QFETCH(int, v);
    const QRect box(20, 10, 160, 80);
    TFixture f(White({200, 100}));
    f.Canvas.Font().SetHeight(16);
    // The flags use bits 0 to 2 for the horizontal choice and bits 3 to 5 for the vertical one.
    // Right with vertical centre, for example, gives 2 + 32 = 34. The box's right() and bottom()
    // are inclusive, so 1 is added for the exclusive edges.
    f.Canvas.TextRect({box.left(), box.top(), box.right() + 1, box.bottom() + 1}, box.left(),
                      box.top(), QStringLiteral("Wxg"), (1 << h) + (1 << (v + 3)));
    const QRect ink = Extent(f.Image, 0xFFFFFFFF);
    QVERIFY(box.contains(ink));
    const int leftGap = ink.left() - box.left(), rightGap = box.right() - ink.right();
    const int topGap = ink.top() - box.top(), bottomGap = box.bottom() - ink.bottom();
    const int slack = 6; // side bearings and the space between ink and line box
    switch (h) {
    // The gap on the aligned side must be small and the opposite one large. Testing just the near
    // side would let text that fills the whole box pass.
    case 0: QVERIFY(leftGap <= slack && rightGap > 60); break;
    case 1: QVERIFY(rightGap <= slack && leftGap > 60); break;
    case 2: QVERIFY(qAbs(leftGap - rightGap) <= slack); break;
    }
    switch (v) {
    case 0: QVERIFY(topGap <= slack && bottomGap > 30); break;
    case 1: QVERIFY(bottomGap <= slack && topGap > 30); break;
    case 2: QVERIFY(qAbs(topGap - bottomGap) <= slack); break;
    }
}

void tst_Canvas::textRectClipsAndTakesTextLiterally()
{
    TFixture f(White({200, 60}));
    f.Canvas.Font().SetHeight(30);
    // Both directions overflow: the letters are too wide for 30 pixels and the 30-pixel font too
    // high for 15, so the cut has to happen at the right and at the bottom.
    f.Canvas.TextRect({10, 10, 40, 25}, 10, 10, QStringLiteral("WWWWWWWW"), 1 | 8);
    QVERIFY(QRect(10, 10, 30, 15).contains(Extent(f.Image, 0xFFFFFFFF)));
    QVERIFY(!Extent(f.Image, 0xFFFFFFFF).isEmpty());

    // "&" is a character like any other, not a mnemonic marker.
    const auto inkWidth = [](const QString& text) {
        TFixture t(White({200, 40}));
        t.Canvas.TextRect({0, 0, 200, 40}, 0, 0, text, 1 | 8);
        return Extent(t.Image, 0xFFFFFFFF).width();
    };
    QVERIFY(inkWidth(QStringLiteral("&&&x")) > inkWidth(QStringLiteral("&x")));

    TFixture e(White({50, 50}));
    e.Canvas.TextRect({0, 0, 50, 50}, 0, 0, QString(), 1 | 8);
    e.Canvas.TextOut(0, 0, QString());
    QCOMPARE(Extent(e.Image, 0xFFFFFFFF), QRect());
}

void tst_Canvas::textRectMatchesQt_data()
{
    QTest::addColumn<QList<int>>("r"); // Left, Top, Right, Bottom
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("text");
    const char* horizontal[] = {"left", "right", "centre"};
    const char* vertical[] = {"top", "bottom", "centre"};
    const auto flags = [](int h, int v) { return (1 << h) + (1 << (v + 3)); };
    for (int h = 0; h < 3; ++h)
        for (int v = 0; v < 3; ++v) {
            QTest::addRow("%s %s", horizontal[h], vertical[v])
                << QList<int>{20, 10, 180, 90} << QPoint(20, 10) << flags(h, v) << "Wxg";
            QTest::addRow("%s %s from an origin inside R", horizontal[h], vertical[v])
                << QList<int>{10, 5, 190, 95} << QPoint(40, 30) << flags(h, v) << "Origin";
            // The corners in either order give the same rectangle.
            QTest::addRow("%s %s, corners swapped", horizontal[h], vertical[v])
                << QList<int>{0, 0, 30, 20} << QPoint(170, 90) << flags(h, v) << "Swapped";
        }
    const QString wide = QStringLiteral("WWWWWWWW");
    // clang-format off
    QTest::newRow("right, wider than its rectangle") << QList<int>{0, 0, 190, 60} << QPoint(120, 10) << flags(1, 0) << wide;
    QTest::newRow("centre, wider than its rectangle") << QList<int>{0, 0, 190, 60} << QPoint(120, 10) << flags(2, 2) << wide;
    QTest::newRow("left, wider than its rectangle") << QList<int>{0, 0, 60, 60} << QPoint(10, 10) << flags(0, 0) << wide;
    QTest::newRow("taller than its rectangle") << QList<int>{10, 10, 150, 20} << QPoint(10, 10) << flags(0, 1) << "Wxg";
    QTest::newRow("only the width negative") << QList<int>{0, 0, 30, 95} << QPoint(170, 10) << flags(1, 1) << "Width";
    // The origin shares its x with R's right edge, so the area has no width and the image must
    // stay unchanged.
    QTest::newRow("no width") << QList<int>{0, 0, 50, 90} << QPoint(50, 5) << flags(0, 0) << "None";
    QTest::newRow("partly off the surface") << QList<int>{-30, -8, 60, 30} << QPoint(-30, -8) << flags(0, 0) << "Hello";
    QTest::newRow("origin left of R") << QList<int>{50, 20, 120, 60} << QPoint(5, 20) << flags(0, 0) << "Outside";
    // clang-format on
}

// TextRect against Qt drawing the line at the position the alignment gives, clipped to the
// rectangle from the origin to R's bottom-right, over a background and under a brush that
// both show any pixel painted besides the glyphs.
void tst_Canvas::textRectMatchesQt()
{
    QFETCH(QList<int>, r);
    QFETCH(QPoint, origin);
    QFETCH(int, flags);
    QFETCH(QString, text);
    TFont font;
    font.SetHeight(16);
    font.SetColor(0x0000FF);
    const QImage before = Noise(200, 100, 13);
    TFixture f(before);
    f.Canvas.Font().Assign(font);
    f.Canvas.Brush().SetColor(0xFF0000);
    f.Canvas.Pen().SetColor(0x00FF00);
    f.Canvas.TextRect({r[0], r[1], r[2], r[3]}, origin.x(), origin.y(), text, flags);

    // R's left and top do not enter the expectation. The area runs from the origin to R's right
    // and bottom, ordered by minimum and maximum, which is why an origin left of R widens it.
    const int left = qMin(origin.x(), r[2]), right = qMax(origin.x(), r[2]);
    const int top = qMin(origin.y(), r[3]), bottom = qMax(origin.y(), r[3]);
    QFont qtFont = font.ToQFont();
    // The metrics come from the same non-antialiased font that QtText paints with, as a different
    // rendering strategy may give different advances and so a shifted position.
    qtFont.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(qtFont);
    const int spareX = right - left - metrics.horizontalAdvance(text);
    const int spareY = bottom - top - metrics.height();
    const auto place = [](int flags, int far, int centre, int start, int spare) {
        if (flags & far)
            return start + spare;
        // The far flag wins when both are set. Flooring matters for text larger than its area: a
        // spare of -5 gives -3, where integer division would round towards zero and give -2, one
        // pixel further right or down.
        if (flags & centre)
            return start + int(std::floor(spare / 2.0));
        return start;
    };
    const QPoint at(place(flags, TCanvas::tfRight, TCanvas::tfCenter, left, spareX),
                    place(flags, TCanvas::tfBottom, TCanvas::tfVCenter, top, spareY));
    const QRect clip(QPoint(left, top), QPoint(right - 1, bottom - 1));
    // An empty area is settled here and expects the untouched background, because QtText would
    // take a null rectangle as permission to draw without a clip.
    const QImage expected = clip.isEmpty() ? before : QtText(before, font, at, text, clip);
    QCOMPARE(FirstDifference(f.Image, expected), QString());
    QVERIFY((Changes(before, f.Image) - f.Reported).isEmpty());
}

void tst_Canvas::textIsDrawnAsTyped_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("standIn"); // what Qt draws the same way
    // Neither font has a glyph for these characters, so each is drawn as the font's missing
    // glyph, as Qt draws U+0001: no tab stop, no line break, nothing hidden.
    const QChar missing(1);
    const auto row = [&](const char* family, const char* name, const QString& text) {
        QString standIn = text;
        for (QChar& c : standIn)
            if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter)
                c = missing;
        QTest::addRow("%s %s", family, name) << QString(family) << text << standIn;
    };
    for (const char* family : {"helvetica", "DejaVu Sans"}) {
        row(family, "tab", QStringLiteral("A\tB"));
        row(family, "tabs first", QStringLiteral("\t\tx"));
        row(family, "newline", QStringLiteral("A\nB"));
        row(family, "carriage return, newline", QStringLiteral("A\r\nB"));
        row(family, "escape sequence", QStringLiteral("A\x1b[1mB"));
        // The literal is split because a hexadecimal escape takes in every hex digit that follows.
        // Written in one piece, the B would become part of the character code.
        row(family, "delete",
            QStringLiteral("A\x7f"
                           "B"));
        row(family, "next line", QStringLiteral("A\u0085B"));
    }
    // The default font has no glyph for these either.
    row("helvetica", "line separator", QStringLiteral("A\u2028B"));
    row("helvetica", "paragraph separator", QStringLiteral("A\u2029B"));
    row("helvetica", "object placeholder", QStringLiteral("A\uFFFCB"));
}

void tst_Canvas::textIsDrawnAsTyped()
{
    QFETCH(QString, family);
    QFETCH(QString, text);
    QFETCH(QString, standIn);
    TFont font;
    font.SetName(family);
    font.SetHeight(18);
    font.SetColor(0x0000FF);
    const QImage before = Noise(160, 40, 21);
    const QImage expected = QtText(before, font, {7, 9}, standIn);

    // Both ways of drawing text have to treat these characters alike. The rectangle below has its
    // corner at the origin and reaches the image's far edges, so left and top alignment put its
    // line where TextOut does.
    TFixture out(before), rect(before);
    out.Canvas.Font().Assign(font);
    out.Canvas.TextOut(7, 9, text);
    QCOMPARE(FirstDifference(out.Image, expected), QString());
    rect.Canvas.Font().Assign(font);
    rect.Canvas.TextRect({7, 9, 160, 40}, 7, 9, text, TCanvas::tfLeft | TCanvas::tfTop);
    QCOMPARE(FirstDifference(rect.Image, expected), QString());
}

void tst_Canvas::extremeCoordinates()
{
    TFixture f(White({40, 30}));
    TBitmap picture;
    picture.SetImage(Noise(5, 5, 1));
    // The calls up to PlotPoint have no pixel check: they have to return without crashing. From
    // INT_MIN to INT_MAX is a distance of 2^32 - 1, which does not fit an int, so widths, slopes
    // and pen margins all exceed the coordinate type.
    for (int width : {0, 1, 100}) {
        f.Canvas.Pen().SetWidth(width);
        f.Canvas.MoveTo(INT_MIN, INT_MIN);
        f.Canvas.LineTo(INT_MAX, INT_MAX);
        f.Canvas.MoveTo(INT_MAX, INT_MIN);
        f.Canvas.LineTo(INT_MIN, INT_MAX);
        f.Canvas.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
        // Reversed corners right at the limit, 3 pixels wide. Adding the pen's width to the larger
        // coordinate in int arithmetic would overflow.
        f.Canvas.Rectangle(INT_MAX, 5, INT_MAX - 3, 9);
    }
    f.Canvas.StretchDraw({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, &picture);
    f.Canvas.StretchDraw({INT_MAX, INT_MAX, INT_MIN, INT_MIN}, &picture);
    f.Canvas.Draw(INT_MAX, INT_MAX, &picture);
    f.Canvas.Draw(INT_MIN, INT_MIN, &picture);
    f.Canvas.FillRect({INT_MIN, INT_MIN, INT_MAX, INT_MAX});
    f.Canvas.TextOut(INT_MAX, INT_MAX, QStringLiteral("far"));
    f.Canvas.TextOut(INT_MIN, INT_MIN, QStringLiteral("far"));
    for (int flags : {1 | 8, 2 | 16, 4 | 32})
        f.Canvas.TextRect({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, INT_MIN, INT_MIN,
                          QStringLiteral("x"), flags);
    f.Canvas.PlotPoint(INT_MIN, INT_MAX);

    // Far ends still give the visible part exactly.
    TFixture line(White({40, 30}));
    line.Canvas.MoveTo(INT_MIN, 10);
    line.Canvas.LineTo(INT_MAX, 10);
    // The line crosses the whole surface, so exactly its row of 40 pixels has to be visible, with
    // no gap or step caused by the distance of the ends.
    QCOMPARE(Extent(line.Image, 0xFFFFFFFF), QRect(0, 10, 40, 1));
    QCOMPARE(CountPixels(line.Image, 0xFF000000), 40);
    line.Canvas.Pen().SetWidth(100);
    line.Canvas.MoveTo(20, INT_MIN);
    line.Canvas.LineTo(20, INT_MAX);
    // A pen of width 100 around column 20 reaches from -30 to 69 and therefore covers all 1200
    // pixels.
    QCOMPARE(CountPixels(line.Image, 0xFF000000), 40 * 30);
}

void tst_Canvas::reportedRegionCoversChanges_data()
{
    QTest::addColumn<int>("figure");
    QTest::addColumn<int>("width");
    for (int figure = 0; figure < Figures().size(); ++figure)
        for (int width : {1, 6})
            QTest::addRow("%s w%d", Figures()[figure].Name, width) << figure << width;
}

void tst_Canvas::reportedRegionCoversChanges()
{
    QFETCH(int, figure);
    QFETCH(int, width);
    const QImage before = Noise(60, 60, 9);
    TFixture f(before);
    f.Canvas.Pen().SetWidth(width);
    // pmNot changes any pixel it touches, whatever the background. Under pmCopy, a pixel that
    // already had the pen's colour would go unnoticed when the changes are worked out.
    f.Canvas.Pen().SetMode(pmNot);
    f.Canvas.Brush().SetStyle(bsClear);
    Figures()[figure].Draw(f.Canvas);
    // Tests one direction: pixels that changed but were not reported. Reporting too much passes
    // here and is limited by the two tests that follow.
    QCOMPARE(Changes(before, f.Image) - f.Reported, QRegion());
}

void tst_Canvas::outlinesReportTheirStrips()
{
    // An outline reports its edge strips, not its bounding box.
    TFixture big(White({400, 300}));
    big.Canvas.Brush().SetStyle(bsClear);
    big.Canvas.Rectangle(10, 10, 390, 290);
    qint64 area = 0;
    // The rectangles of a QRegion do not overlap, so their areas can be added without counting a
    // pixel twice.
    for (const QRect& r : big.Reported)
        area += qint64(r.width()) * r.height();
    // The rectangle is 380 by 280 pixels. The top and bottom strips take the full 380 and the side
    // strips the 278 rows between them, 1316 in total, whereas the bounding box would be 106400.
    QCOMPARE(area, qint64(2 * 380 + 2 * 278));

    // A long diagonal line reports little more than its pixels.
    TFixture diagonal(White({400, 300}));
    diagonal.Canvas.MoveTo(0, 0);
    diagonal.Canvas.LineTo(399, 299);
    area = 0;
    for (const QRect& r : diagonal.Reported)
        area += qint64(r.width()) * r.height();
    // The bounding box of this line is the whole surface of 120000 pixels. The limit of 12000
    // rules it out while leaving room for a report made of small blocks along the line's 400
    // columns.
    QVERIFY(area < 400 * 300 / 10);
}

void tst_Canvas::rectangleReportsExactlyItsPixels_data()
{
    QTest::addColumn<int>("figure");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("pen");
    QTest::addColumn<int>("brush");
    for (int figure = 0; figure < Figures().size(); ++figure) {
        const char* name = Figures()[figure].Name;
        if (!QByteArray(name).startsWith("rectangle"))
            continue;
        for (int width : {1, 6, 30})
            for (TPenStyle pen : {psSolid, psDash, psClear})
                for (TBrushStyle brush : {bsClear, bsSolid})
                    QTest::addRow("%s w%d %s %s", name, width,
                                  PenStyleNames[std::size_t(pen)].data(),
                                  BrushStyleNames[std::size_t(brush)].data())
                        << figure << width << int(pen) << int(brush);
    }
}

// Under pmNot every pixel a rectangle draws changes, so its report can be
// checked both ways; and it must be in the form QRegion's own unions give,
// which its comparisons and later unions expect.
void tst_Canvas::rectangleReportsExactlyItsPixels()
{
    QFETCH(int, figure);
    QFETCH(int, width);
    QFETCH(int, pen);
    QFETCH(int, brush);
    const QImage before = Noise(60, 60, 4);
    TFixture f(before);
    f.Canvas.Pen().SetWidth(width);
    f.Canvas.Pen().SetStyle(TPenStyle(pen));
    f.Canvas.Pen().SetMode(pmNot);
    f.Canvas.Brush().SetStyle(TBrushStyle(brush));
    Figures()[figure].Draw(f.Canvas);
    const QRegion changed = Changes(before, f.Image);
    // A dash leaves gaps in what its outline reports.
    if (TPenStyle(pen) != psDash)
        QCOMPARE(f.Reported ^ changed, QRegion());
    // For dashed pens this is the remaining requirement: the report must contain the dashes, but
    // may also include the gaps between them.
    QCOMPARE(changed - f.Reported, QRegion());
    // QRegion compares its internal list of rectangles. The same pixels divided up differently
    // would count as unequal, even though the exclusive or above finds no difference. Adding the
    // rectangles one at a time lets QRegion build its own division to compare with.
    QRegion united;
    for (const QRect& r : f.Reported)
        united += r;
    QVERIFY(f.Reported == united);
}

// Supplies main() with the application object that fonts and painting of text need. The moc output
// is included after it because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(tst_Canvas)
#include "tst_canvas.moc"
