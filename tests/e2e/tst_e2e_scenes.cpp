// Scenes of the real program on a real X server, set up through its controls
// with real input, checked on the screen and photographed for the README: a
// NotXor rubber band held over figures, hatched and patterned brushes, aligned
// text, a stretched and mirrored picture, and the wiggle animation.
// The photographs go to PLENK_SCREENSHOT_DIR, or else to the test's temporary
// directory.

#include "TXServer.h"

#include <AppPages.h>
#include <TBitmap.h>
#include <TCanvas.h>
#include <ufrmDraw.h>

#include <QDir>
#include <QProcess>
#include <QRegion>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <array>
#include <cmath>
#include <vector>

using namespace E2E;

namespace {

// Control centres in their window, as the layouts place them.
const QPoint RubberBandBox{16, 120};
const QPoint ClearButton{277, 124};
const QPoint TextField = PageOrigin + QPoint(168, 12);
const QPoint TextRectBox = PageOrigin + QPoint(8, 47);
const QPoint HAlignList = PageOrigin + QPoint(144, 44);
const QPoint VAlignArrow = PageOrigin + QPoint(289, 44); // the field itself is editable
const QPoint FileNameField = PageOrigin + QPoint(168, 12);
const QPoint FileNameButton = PageOrigin + QPoint(284, 12);
const QPoint StretchBox = PageOrigin + QPoint(72, 44);
const QPoint WiggleButton = PageOrigin + QPoint(45, 20);
const QPoint PenWidthField = PageOrigin + QPoint(100, 51);
const QPoint BrushSwatch = PageOrigin + QPoint(100, 20);
const QPoint BrushColourButton = PageOrigin + QPoint(156, 20);
const QPoint BrushStyleList = PageOrigin + QPoint(126, 52);
const QPoint BrushBitmapField = PageOrigin + QPoint(164, 84);
const QPoint FontSwatch = PageOrigin + QPoint(98, 20);
const QPoint FontColourButton = PageOrigin + QPoint(164, 20);

constexpr TColor HatchColour = 0x2040C0;
constexpr TColor FrameColour = 0xFFF2CC;
constexpr TColor TextColour = 0xA01010;

// A brick wall in 16x16, to tile as the brush pattern.
QImage Bricks()
{
    QImage pattern(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool mortar = y % 8 == 7 || x == (y < 8 ? 15 : 7);
            pattern.setPixel(x, y, mortar ? 0xFFEFE6D8 : 0xFFC0563A);
        }
    }
    return pattern;
}

// A landscape whose features tell every way of mirroring apart: the sun top
// left, a house right, the sky above the grass. No pixel is white.
namespace Landscape {

constexpr QSize Size{64, 48};
constexpr QRgb Sky = 0xFF7EC8F0, Grass = 0xFF4CAF50, Sun = 0xFFFFD23F, Wall = 0xFFC0392B,
               Roof = 0xFF6D2A1A, Door = 0xFF5B3A1F;

QRgb At(int x, int y)
{
    if ((x - 13) * (x - 13) + (y - 11) * (y - 11) <= 49)
        return Sun;
    if (y >= 12 && y < 20 && std::abs(2 * x - 93) <= 3 * (y - 11))
        return Roof;
    if (x >= 38 && x < 56 && y >= 20 && y < 36)
        return x >= 45 && x < 49 && y >= 28 ? Door : Wall;
    return y < 30 ? Sky : Grass;
}

QImage Picture()
{
    QImage picture(Size, QImage::Format_RGB32);
    for (int y = 0; y < Size.height(); ++y) {
        for (int x = 0; x < Size.width(); ++x)
            picture.setPixel(x, y, At(x, y));
    }
    return picture;
}

// One point well inside each feature, in picture pixels.
struct TFeature
{
    const char* Name;
    QPoint Where;
    QRgb Colour;
};
constexpr std::array<TFeature, 4> Features{{
    {"sun", {13, 11}, Sun},
    {"sky", {28, 4}, Sky},
    {"wall", {41, 24}, Wall},
    {"grass", {9, 43}, Grass},
}};

// What is wrong with the landscape as shown stretched over `area`, mirrored
// both ways or not; empty when every feature is where it belongs.
QString Mismatch(const QImage& shot, const QRect& area, bool mirrored)
{
    for (const TFeature& feature : Features) {
        double u = (feature.Where.x() + 0.5) / Size.width();
        double v = (feature.Where.y() + 0.5) / Size.height();
        if (mirrored) {
            u = 1 - u;
            v = 1 - v;
        }
        const QPoint p(area.left() + int(u * area.width()), area.top() + int(v * area.height()));
        if (shot.pixel(p) != feature.Colour)
            return QStringLiteral("no %1 at %2,%3")
                .arg(QLatin1String(feature.Name))
                .arg(p.x())
                .arg(p.y());
    }
    // The picture covers its area, and nothing else is drawn.
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if ((shot.pixel(x, y) == 0xFFFFFFFF) == area.contains(x, y))
                return QStringLiteral("%1 at %2,%3")
                    .arg(area.contains(x, y) ? "white" : "colour")
                    .arg(x)
                    .arg(y);
        }
    }
    return {};
}

} // namespace Landscape

// The feedback outline from `from` to `to` on top of `surface`, in a pen of
// that width.
QImage WithOutline(const QImage& surface, QPoint from, QPoint to, int width)
{
    QImage image = surface.copy();
    TCanvas canvas(&image);
    canvas.Pen().SetWidth(width);
    canvas.Pen().SetMode(pmNotXor);
    canvas.Brush().SetStyle(bsClear);
    canvas.Rectangle(from.x(), from.y(), to.x(), to.y());
    return image;
}

// Where a line of text goes in its rectangle, as the alignment lists order
// their entries: Left, Right, Centre and Top, Bottom, Centre.
enum TAlign { Near, Far, Middle };

// How far the ink from inkFirst to inkLast lies from where the alignment
// puts it between first and last; negative when it lies beyond.
int Offset(TAlign align, int inkFirst, int inkLast, int first, int last)
{
    switch (align) {
    case Near: return inkFirst - first;
    case Far: return last - inkLast;
    case Middle: break;
    }
    return std::abs((inkFirst + inkLast) - (first + last)) / 2;
}

// What is wrong with text ink aligned so in `area`; empty when it lies in
// place, give or take the glyphs' bearings across and the font's leading and
// descent down.
QString Misplaced(const QRect& ink, const QRect& area, TAlign horizontal, TAlign vertical)
{
    if (ink.isEmpty())
        return QStringLiteral("no text");
    const int across = Offset(horizontal, ink.left(), ink.right(), area.left(), area.right());
    const int down = Offset(vertical, ink.top(), ink.bottom(), area.top(), area.bottom());
    if (area.contains(ink) && across >= 0 && across <= 3 && down >= 0 && down <= 8)
        return {};
    return QStringLiteral(
               "text at %1,%2 %3x%4 in %5,%6 %7x%8, %9 across and %10 down off its place")
        .arg(ink.x())
        .arg(ink.y())
        .arg(ink.width())
        .arg(ink.height())
        .arg(area.x())
        .arg(area.y())
        .arg(area.width())
        .arg(area.height())
        .arg(across)
        .arg(down);
}

// The smallest rectangle holding every pixel of `colour`; empty when none has it.
QRect Ink(const QImage& image, const QRect& area, QRgb colour)
{
    return Bounds(area, [&](QPoint p) { return image.pixel(p) == colour; });
}

// The smallest rectangle holding every pixel in which two images differ.
QRect Differences(const QImage& a, const QImage& b)
{
    return Bounds(a.rect(), [&](QPoint p) { return a.pixel(p) != b.pixel(p); });
}

} // namespace

class tst_E2EScenes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void hatchedAndPatternedBrushes();
    void rubberBandHeldOverTheFigures();
    void textAlignedInItsRectangles();
    void pictureStretchedAndMirrored();
    void wiggleCreepingOverThePictures();

private:
    QPoint OnOutput(QPoint client) const { return FX.Geometry(FWindows.Output).topLeft() + client; }
    QPoint OnDraw(QPoint client) const { return FX.Geometry(FWindows.Draw).topLeft() + client; }
    QPoint OnApp(QPoint client) const { return FX.Geometry(FWindows.App).topLeft() + client; }
    QImage Output() const { return FX.Grab(FX.Geometry(FWindows.Output)); }

    void Click(QPoint screen);
    // A click on the page's tab, found on the screen.
    void ShowPage(TXServer::TWindowId window, int page);
    // Opens the list and picks its entry `index` with the keyboard.
    void Choose(QPoint list, int index);
    void EditText(QPoint field, const QString& text);
    // Sets the colour in the colour dialog that the button opens, and waits
    // for the swatch beside it to show the colour.
    void PickColour(QPoint button, QPoint swatch, TColor colour);
    // Presses at `from` and moves to `to` in a few steps; releases unless told to hold.
    void Drag(QPoint from, QPoint to, bool release = true);
    void ClearSurface();
    // Waits until the output window shows `expected`.
    void ExpectOutput(const QImage& expected, const char* what);
    // The three windows as they are on the screen, the desktop between them transparent.
    void Photograph(const QString& name);

    TXServer FX;
    QProcess FProgram;
    TPlenkWindows FWindows;
    // Short: the file name field shows the end of the picture's path, its folder too.
    QTemporaryDir FWork{QDir::tempPath() + QStringLiteral("/plenk-XXXXXX")};
    QDir FPhotos;
    QString FBricksFile;
    QString FLandscapeFile;
    // What the output window's surface should hold, drawn with the brush the
    // program's surface has.
    QImage FSurface{465, 377, QImage::Format_RGB32};
    TCanvas FExpected{&FSurface};
};

void tst_E2EScenes::initTestCase()
{
    QVERIFY(FWork.isValid());
    FPhotos.setPath(qEnvironmentVariable("PLENK_SCREENSHOT_DIR", FWork.path()));
    QVERIFY(FPhotos.mkpath(QStringLiteral(".")));
    qInfo("photographs go to %s", qPrintable(FPhotos.absolutePath()));
    // The program runs in the work directory, so that the brush bitmap's field
    // takes a bare file name: no prefix of it names anything there.
    FBricksFile = QStringLiteral("bricks.png");
    FLandscapeFile = FWork.filePath(QStringLiteral("landscape.png"));
    QVERIFY(Bricks().save(FWork.filePath(FBricksFile)));
    QVERIFY(Landscape::Picture().save(FLandscapeFile));

    FProgram.setWorkingDirectory(FWork.path());
    const std::optional<TPlenkWindows> windows = StartPlenk(FProgram, FX);
    QVERIFY2(windows, "the three windows did not appear");
    FWindows = *windows;
    // The control positions above hold for windows where the layouts put them.
    QCOMPARE(FX.Geometry(FWindows.Output), QRect(4, 134, 465, 377));
    QCOMPARE(FX.Geometry(FWindows.Draw), QRect(475, 153, 320, 190));
    QCOMPARE(FX.Geometry(FWindows.App), QRect(476, 371, 319, 186));
    FSurface.fill(Qt::white);
    ExpectOutput(FSurface, "the output window is not white at the start");
}

void tst_E2EScenes::cleanupTestCase()
{
    StopPlenk(FProgram);
}

void tst_E2EScenes::Click(QPoint screen)
{
    FX.Click(screen);
    FX.MoveTo(Aside);
    QThread::msleep(BetweenClicks);
}

void tst_E2EScenes::ShowPage(TXServer::TWindowId window, int page)
{
    const std::optional<QPoint> tab = PageTab(FX, window, page);
    QVERIFY2(tab, "the tab labels were not found");
    Click(*tab);
}

void tst_E2EScenes::Choose(QPoint list, int index)
{
    Click(list);
    QVERIFY(FX.Keys(QStringList{"Home"} + QStringList(index, QStringLiteral("Down")) +
                    QStringList{"Return"}));
    QThread::msleep(BetweenClicks);
}

void tst_E2EScenes::EditText(QPoint field, const QString& text)
{
    Click(field);
    QVERIFY(FX.Keys({"ctrl+a", "BackSpace"}));
    if (!text.isEmpty())
        QVERIFY(FX.Type(text));
}

void tst_E2EScenes::PickColour(QPoint button, QPoint swatch, TColor colour)
{
    const QString caption = QStringLiteral("Select Color");
    Click(button);
    QVERIFY2(AwaitKeyboard(FX, caption), "the colour dialog did not open");
    // The HTML field, by its mnemonic; Return confirms.
    QVERIFY(FX.Keys({"alt+h", "ctrl+a"}));
    const QString html = QStringLiteral("#%1").arg(colour, 6, 16, QLatin1Char('0'));
    QVERIFY(FX.Type(html));
    QVERIFY(FX.Keys({"Return"}));
    QVERIFY2(WaitFor([&] { return !FX.FindWindow(caption); }, 10000),
             "the colour dialog did not close");
    const auto shown = [&] {
        return FX.Grab(QRect(swatch, QSize(1, 1))).pixel(0, 0) == (0xFF000000u | colour);
    };
    QVERIFY2(WaitFor(shown, 10000), qPrintable(QStringLiteral("the swatch does not show ") + html));
}

void tst_E2EScenes::Drag(QPoint from, QPoint to, bool release)
{
    FX.MoveTo(OnOutput(from));
    FX.Press(1);
    constexpr int Steps = 8;
    for (int i = 1; i <= Steps; ++i) {
        FX.MoveTo(OnOutput(from + (to - from) * i / Steps));
        QThread::msleep(10);
    }
    if (!release)
        return;
    FX.Release(1);
    FX.MoveTo(Aside);
    QThread::msleep(BetweenClicks);
}

void tst_E2EScenes::ClearSurface()
{
    Click(OnDraw(ClearButton));
    FSurface.fill(Qt::white);
    ExpectOutput(FSurface, "Clear left something");
}

void tst_E2EScenes::ExpectOutput(const QImage& expected, const char* what)
{
    const QString difference = FX.ShownDifference(FX.Geometry(FWindows.Output), expected);
    QVERIFY2(difference.isEmpty(),
             qPrintable(QString::fromUtf8(what) + QStringLiteral(": ") + difference));
}

void tst_E2EScenes::Photograph(const QString& name)
{
    QRegion windows;
    for (const TXServer::TWindowId window : {FWindows.Output, FWindows.Draw, FWindows.App})
        windows += FX.Geometry(window);
    const QRect frame = windows.boundingRect();
    QImage photo = FX.Grab(frame).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < photo.height(); ++y) {
        for (int x = 0; x < photo.width(); ++x) {
            if (!windows.contains(frame.topLeft() + QPoint(x, y)))
                photo.setPixel(x, y, 0);
        }
    }
    const QString file = FPhotos.filePath(name + QStringLiteral(".png"));
    QVERIFY2(photo.save(file, "PNG", 0), qPrintable(file));
}

// Five hatches in one colour and the brick pattern, picked in the appearance
// window, fill six rectangles.
void tst_E2EScenes::hatchedAndPatternedBrushes()
{
    ShowPage(FWindows.App, BrushPage);
    PickColour(OnApp(BrushColourButton), OnApp(BrushSwatch), HatchColour);
    FExpected.Brush().SetColor(HatchColour);
    ShowPage(FWindows.Draw, TfrmDraw::RectanglePage);

    const auto cell = [](int i) {
        const QPoint topLeft(15 + i % 3 * 150, 15 + i / 3 * 180);
        return std::pair{topLeft, topLeft + QPoint(135, 165)};
    };
    const std::array<TBrushStyle, 5> hatches{bsFDiagonal, bsCross, bsDiagCross, bsDense2, bsDense5};
    for (std::size_t i = 0; i < hatches.size(); ++i) {
        Choose(OnApp(BrushStyleList), int(hatches[i]));
        const auto [from, to] = cell(int(i));
        Drag(from, to);
        FExpected.Brush().SetStyle(hatches[i]);
        FExpected.Rectangle(from.x(), from.y(), to.x(), to.y());
    }
    EditText(OnApp(BrushBitmapField), FBricksFile);
    TBitmap bricks;
    bricks.SetImage(Bricks());
    FExpected.Brush().SetBitmap(&bricks);
    const auto [from, to] = cell(5);
    Drag(from, to);
    FExpected.Rectangle(from.x(), from.y(), to.x(), to.y());

    ExpectOutput(FSurface, "the six brushes");
    Photograph(QStringLiteral("brushes"));
}

// The feedback outline, in a wider pen, inverts what it crosses: black on
// white, the complement of every hatch and brick colour.
void tst_E2EScenes::rubberBandHeldOverTheFigures()
{
    constexpr int Width = 3;
    ShowPage(FWindows.App, PenPage);
    EditText(OnApp(PenWidthField), QString::number(Width));
    FExpected.Pen().SetWidth(Width);
    Click(OnDraw(RubberBandBox));
    const QPoint press(75, 95), held(390, 290);
    Drag(press, held, false);
    ExpectOutput(WithOutline(FSurface, press, held, Width), "the outline while the button is held");
    Photograph(QStringLiteral("rubberband"));

    FX.Release(1);
    FX.MoveTo(Aside);
    QThread::msleep(BetweenClicks);
    FExpected.Rectangle(press.x(), press.y(), held.x(), held.y());
    ExpectOutput(FSurface, "the committed rectangle");

    // Clear fills with the brush's pattern while it has one: the field emptied drops it.
    ShowPage(FWindows.App, BrushPage);
    EditText(OnApp(BrushBitmapField), {});
    FExpected.Brush().SetBitmap(nullptr);
    ClearSurface();
}

// Three pale frames, then the text in each with another alignment, in the
// font colour picked on the Font page.
void tst_E2EScenes::textAlignedInItsRectangles()
{
    Choose(OnApp(BrushStyleList), int(bsSolid));
    PickColour(OnApp(BrushColourButton), OnApp(BrushSwatch), FrameColour);
    FExpected.Brush().SetStyle(bsSolid);
    FExpected.Brush().SetColor(FrameColour);
    ShowPage(FWindows.App, FontPage);
    PickColour(OnApp(FontColourButton), OnApp(FontSwatch), TextColour);

    struct TAlignedText
    {
        QRect Frame;
        TAlign Horizontal;
        TAlign Vertical;
        QRect Area() const { return Frame.adjusted(6, 5, -6, -5); }
    };
    const std::array<TAlignedText, 3> texts{{
        {QRect(QPoint(20, 20), QPoint(444, 119)), Near, Near},
        {QRect(QPoint(20, 138), QPoint(444, 237)), Middle, Middle},
        {QRect(QPoint(20, 256), QPoint(444, 355)), Far, Far},
    }};
    for (const TAlignedText& text : texts) {
        const QRect& frame = text.Frame;
        Drag(frame.topLeft(), frame.bottomRight() + QPoint(1, 1));
        FExpected.Rectangle(frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1);
    }
    ExpectOutput(FSurface, "the frames");

    ShowPage(FWindows.Draw, TfrmDraw::TextPage);
    EditText(OnDraw(TextField), QStringLiteral("Plenk Graphics"));
    Click(OnDraw(TextRectBox));
    for (const TAlignedText& text : texts) {
        Choose(OnDraw(HAlignList), text.Horizontal);
        Choose(OnDraw(VAlignArrow), text.Vertical);
        Drag(text.Area().topLeft(), text.Area().bottomRight() + QPoint(1, 1));
    }

    constexpr QRgb TextPixel = 0xFF000000u | TextColour;
    QImage shown;
    QString wrong;
    const bool aligned = WaitFor(
        [&] {
            shown = Output();
            for (const TAlignedText& text : texts) {
                // The frame's rows and a little more, across the whole surface.
                const QRect band(0, text.Frame.top() - 8, shown.width(), text.Frame.height() + 16);
                wrong = Misplaced(Ink(shown, band, TextPixel), text.Area(), text.Horizontal,
                                  text.Vertical);
                if (!wrong.isEmpty())
                    return false;
            }
            return true;
        },
        10000);
    QVERIFY2(aligned, qPrintable(wrong));
    // Only the text came: the frames are as they were around it.
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != TextPixel)
                QVERIFY2(shown.pixel(x, y) == FSurface.pixel(x, y),
                         qPrintable(QStringLiteral("changed at %1,%2").arg(x).arg(y)));
        }
    }
    FSurface = shown;
    Photograph(QStringLiteral("text"));
}

// The landscape through the file button, stretched over a drag down-right
// and, mirrored both ways, over a drag up-left.
void tst_E2EScenes::pictureStretchedAndMirrored()
{
    ClearSurface();
    ShowPage(FWindows.Draw, TfrmDraw::BitmapPage);
    EditText(OnDraw(FileNameField), FLandscapeFile);
    // The dialog opens on the file in the field; Return opens it.
    const QString caption = QStringLiteral("Open");
    Click(OnDraw(FileNameButton));
    QVERIFY2(AwaitKeyboard(FX, caption), "the open dialog did not appear");
    QVERIFY(FX.Keys({"Return"}));
    QVERIFY2(WaitFor([&] { return !FX.FindWindow(caption); }, 10000),
             "the open dialog did not close");
    Click(OnDraw(StretchBox));

    const QRect upright(QPoint(15, 100), QPoint(214, 249));
    const QRect mirrored(QPoint(232, 60), QPoint(451, 364));
    Drag(upright.topLeft(), upright.bottomRight() + QPoint(1, 1));
    Drag(mirrored.bottomRight() + QPoint(1, 1), mirrored.topLeft());

    QString wrong;
    const bool shown = WaitFor(
        [&] {
            FSurface = Output();
            const QImage left = FSurface.copy(0, 0, 223, FSurface.height());
            const QImage right = FSurface.copy(223, 0, FSurface.width() - 223, FSurface.height());
            wrong = Landscape::Mismatch(left, upright, false);
            if (wrong.isEmpty())
                wrong = Landscape::Mismatch(right, mirrored.translated(-223, 0), true);
            return wrong.isEmpty();
        },
        10000);
    QVERIFY2(shown, qPrintable(wrong));
    Photograph(QStringLiteral("picture"));
}

// Wiggle draws a thick NotXor figure on the middle row that moves right on
// its own; Stop takes it away and leaves the surface as it was.
void tst_E2EScenes::wiggleCreepingOverThePictures()
{
    ShowPage(FWindows.Draw, TfrmDraw::AnimatePage);
    Click(OnDraw(WiggleButton));
    constexpr int Row = 377 / 2;
    QRect figure;
    QVERIFY2(WaitFor(
                 [&] {
                     figure = Differences(Output(), FSurface);
                     return figure.left() >= 60;
                 },
                 10000),
             "no figure moved onto the picture");
    // The flat figure or the bump, whichever the step left, 5 pixels thick:
    // 45 by 5, or 35 wide reaching 10 rows higher.
    QVERIFY2(figure.top() >= Row - 12 && figure.bottom() == Row + 2 && figure.height() >= 5 &&
                 figure.width() >= 34 && figure.width() <= 46,
             qPrintable(QStringLiteral("figure at %1,%2 %3x%4")
                            .arg(figure.x())
                            .arg(figure.y())
                            .arg(figure.width())
                            .arg(figure.height())));
    Photograph(QStringLiteral("wiggle"));

    Click(OnDraw(WiggleButton));
    ExpectOutput(FSurface, "Stop left the figure behind");
}

QTEST_GUILESS_MAIN(tst_E2EScenes)
#include "tst_e2e_scenes.moc"
