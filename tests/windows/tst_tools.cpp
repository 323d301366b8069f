// The Bitmap and Text tools of the drawing window and the "..." button that
// loads the picture, driven through the window's controls.

#include "DrawingChecks.h"
#include "TWindowFixture.h"

#include <TApplication.h>
#include <TBitmap.h>
#include <TOpenDialog.h>
#include <TStatusBar.h>
#include <ufrmDraw.h>
#include <ufrmOutput.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// Column (or row) t of the destination from L to R (R < L mirrored) shows
// this column of a picture `size` wide; extents are whole multiples of size.
int SourceOf(int t, int L, int R, int size)
{
    // Integer division repeats each picture column over its share of the destination. With size 4,
    // L 40 and R 48, t = 43 gives 3 * 4 / 8 = 1. Mirrored to R 32, t = 39 gives 0 and t = 32 gives
    // 7 * 4 / 8 = 3, so column 0 lies next to L. L == R would divide by zero; WithPicture() has no
    // pixels to ask about in that case.
    return R > L ? (t - L) * size / (R - L) : (L - 1 - t) * size / (L - R);
}

// A white surface with, for each "L T R B", the picture scaled into it corner
// to corner.
QImage WithPicture(QSize size, const QImage& picture, const QString& rects)
{
    QImage image = White(size);
    for (const TScriptStep& rect : ScriptSteps(rects)) {
        // These steps have no verb, so the numbers count from 0.
        const int L = rect.Number(0), T = rect.Number(1);
        const int R = rect.Number(2), B = rect.Number(3);
        // The ranges are half open: 40 to 48 covers columns 40..47, and 40 to 32 covers 32..39.
        // Equal edges give an empty range, so such a rectangle leaves the surface white.
        for (int y = std::min(T, B); y < std::max(T, B); ++y)
            for (int x = std::min(L, R); x < std::max(L, R); ++x)
                image.setPixel(x, y,
                               picture.pixel(SourceOf(x, L, R, picture.width()),
                                             SourceOf(y, T, B, picture.height())));
    }
    return image;
}

} // namespace

// Qt Test runs each private slot as a test, once per row that its _data slot adds, with init() and
// cleanup() around every row. The program is therefore started afresh for each row, while the test
// object and its members live through the whole run.
class tst_Tools : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bitmap_data();
    void bitmap();
    void typedPathLoadsNothingButSeedsTheDialog();
    void loading_data();
    void loading();

    void textAtTheReleasePoint_data();
    void textAtTheReleasePoint();
    void textClippedToTheRectangle();
    void textRectangleStartsAtThePressPoint();
    void alignments_data();
    void alignments();
    void typedTextKeepsTheVerticalAlignment();
    void longPastedTextIsDrawnWhole();

private:
    QString Save(const QString& name, const QImage& picture);
    // Chooses the file in the dialog of the "..." button, or cancels it.
    void Choose(const QString& path, bool confirm = true);
    QRect DrawTextRect(QPoint from, QPoint to);

    // Optional, so that init() can build a new fixture for each row and cleanup() can end it.
    std::optional<TWindowFixture> FFixture;
    // Shared by all rows: files written for one row are still there in the next.
    QTemporaryDir FFiles;
    // What each opening of the dialog showed before a file was chosen, as "title|file name".
    QStringList FPresets;
};

void tst_Tools::init()
{
    FFixture.emplace().StartProgram();
    // The list belongs to the test object and would otherwise carry over entries from the row
    // before.
    FPresets.clear();
    ShowOutput();
}

void tst_Tools::cleanup()
{
    // An error box that a test did not expect turns up here and fails the row, even if all its own
    // checks passed.
    const QStringList reports = TWindowFixture::End(FFixture);
    QVERIFY2(reports.isEmpty(), qPrintable(reports.join(u'\n')));
}

QString tst_Tools::Save(const QString& name, const QImage& picture)
{
    const QString path = FFiles.filePath(name);
    // PNG is lossless, so the loaded picture can be compared pixel by pixel. QVERIFY cannot be
    // used here, because it returns without a value and this method has to return a path.
    if (!picture.save(path, "PNG"))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void tst_Tools::Choose(const QString& path, bool confirm)
{
    // The script answers in the user's place and has to be set before the click that opens the
    // dialog. It takes the path and the flag by value, so they do not depend on this call's
    // arguments still existing.
    TOpenDialog::SetScript([this, path, confirm](TOpenDialog& dialog) {
        // Noted before SetFileName() replaces the name, so the entry shows what the program itself
        // put into the dialog.
        FPresets << dialog.Title() + u'|' + dialog.FileName();
        if (confirm)
            dialog.SetFileName(path);
        return confirm;
    });
    // The button sits on this page, which has to be showing for the click to reach it.
    DrawForm()->PageControl1->setCurrentIndex(TfrmDraw::BitmapPage);
    // The pointer works in the form's coordinates, so the point inside the button is mapped to
    // them first.
    TPointer(DrawForm())
        .Click(Qt::LeftButton, DrawForm()->cmdFileName->mapTo(DrawForm(), QPoint(12, 12)));
    Settle();
}

void tst_Tools::bitmap_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<bool>("rubber");
    QTest::addColumn<QString>("script");
    // The places where the picture is expected, corner to corner and in the order that decides
    // mirroring; empty means an untouched surface.
    QTest::addColumn<QString>("rects");
    QTest::addColumn<QString>("report");

    // clang-format off
    QTest::newRow("nothing before a load")
        << false << false << false << "press L 40 40; release L 100 90" << ""
        << "Drawing at 40, 40";
    QTest::newRow("nothing before a load, stretched with the rubber band")
        << false << true << true << "press L 40 40; move 70 60; release L 100 90" << ""
        << "Drawing at 40, 40";
    // The picture is 4 by 4, so in 8 by 12 pixels each of its pixels becomes a block 2 wide and 3
    // high.
    QTest::newRow("stretched down and right")
        << true << true << false << "press L 40 40; release L 48 52" << "40 40 48 52"
        << "Drawing at 40, 40";
    // R is less than L: columns 32..39 are covered, and column 39, next to the press point, shows
    // the picture's left column.
    QTest::newRow("stretched down and left: mirrored left to right")
        << true << true << false << "press L 40 40; release L 32 52" << "40 40 32 52"
        << "Drawing at 40, 40";
    QTest::newRow("stretched up and right: mirrored top to bottom")
        << true << true << false << "press L 40 40; release L 48 28" << "40 40 48 28"
        << "Drawing at 40, 40";
    QTest::newRow("stretched up and left: half a turn")
        << true << true << true << "press L 40 40; move 20 20; release L 32 28" << "40 40 32 28"
        << "Drawing at 40, 40";
    QTest::newRow("stretched on the press point's row: nothing")
        << true << true << false << "press L 40 40; release L 60 40" << "" << "Drawing at 40, 40";
    QTest::newRow("stretched on the press point's column: nothing")
        << true << true << true << "press L 40 40; move 40 70; release L 40 60" << ""
        << "Drawing at 40, 40";
    QTest::newRow("stretched over its own size: unscaled at the press point")
        << true << true << false << "press L 40 40; release L 44 44" << "40 40 44 44"
        << "Drawing at 40, 40";
    // The corners are the release point plus the picture's own 4 pixels; the points passed on the
    // way must leave no trace.
    QTest::newRow("natural size after a long drag: at the release point")
        << true << false << false << "press L 40 40; move 200 30; move 10 300; release L 300 200"
        << "300 200 304 204" << "Drawing at 40, 40";
    QTest::newRow("natural size with the rubber band")
        << true << false << true << "press L 40 40; move 200 30; release L 300 200"
        << "300 200 304 204" << "Drawing at 40, 40";
    // The step "pen 100 100" moves the pen in mid-drag. Without the rubber band the rectangle runs
    // from there, 100 to 108, which is twice the natural size.
    QTest::newRow("stretched from the moved pen without the rubber band")
        << true << true << false << "press L 40 40; move 60 60; pen 100 100; release L 108 108"
        << "100 100 108 108" << "Drawing at 100, 100";
    // The same pen move has no effect here: the corner stays at the press point, and 40 to 48
    // again doubles the picture.
    QTest::newRow("stretched from the press point with the rubber band")
        << true << true << true << "press L 40 40; move 60 60; pen 100 100; release L 48 48"
        << "40 40 48 48" << "Drawing at 40, 40";
    // clang-format on
}

// The picture lands where the pen position and the release point say, scaled
// and mirrored corner to corner, and any rubber band is gone.
void tst_Tools::bitmap()
{
    QFETCH(bool, loaded);
    QFETCH(bool, stretch);
    QFETCH(bool, rubber);
    QFETCH(QString, script);
    QFETCH(QString, rects);
    QFETCH(QString, report);
    TfrmDraw* draw = DrawForm();
    const QImage picture = Picture(0x102030);
    if (loaded)
        Choose(Save(QStringLiteral("picture.png"), picture));
    // Needed for the rows that load nothing, as only Choose() has switched to this page so far.
    draw->PageControl1->setCurrentIndex(TfrmDraw::BitmapPage);
    draw->chkStretch->setChecked(stretch);
    draw->chkRubber->setChecked(rubber);
    TPointer pointer(frmOutput);

    RunDrag(pointer, script);

    const QImage expected = WithPicture(frmOutput->SurfaceImage().size(), picture, rects);
    // An empty string means that the images are equal; otherwise the failure names the place where
    // they first differ.
    QCOMPARE(FirstDifference(frmOutput->SurfaceImage(), expected), QString());
    QCOMPARE(draw->StatusBar2->PanelText(0), report);
}

// Typing a path loads nothing; the next "..." opens the dialog on it.
void tst_Tools::typedPathLoadsNothingButSeedsTheDialog()
{
    TfrmDraw* draw = DrawForm();
    const QString path = Save(QStringLiteral("typed.png"), Picture(0x102030));
    draw->PageControl1->setCurrentIndex(TfrmDraw::BitmapPage);
    QTest::keyClicks(draw->edtFileName, path);
    TPointer pointer(frmOutput);
    RunDrag(pointer, QStringLiteral("click L 40 40"));
    // Still white after a click with the Bitmap tool: the typed path alone has loaded no picture.
    QCOMPARE(frmOutput->SurfaceImage(), White(frmOutput->SurfaceImage().size()));

    // Cancelled, so the field checked below can only hold what was typed.
    Choose(QString(), false);
    QCOMPARE(FPresets, QStringList{QStringLiteral("Open|") + path});
    QCOMPARE(draw->edtFileName->text(), path);
}

void tst_Tools::loading_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("confirm");
    // The expected error text, with %1 standing for the chosen path; empty means that no error box
    // may appear.
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("fieldShowsIt");
    // The picture in use afterwards. A file that cannot be opened leaves the first one in place,
    // while one that opens but holds no picture leaves none.
    QTest::addColumn<QString>("picture");

    // clang-format off
    QTest::newRow("cancelled") << "second.png" << false << "" << false << "first";
    QTest::newRow("another picture") << "second.png" << true << "" << true << "second";
    QTest::newRow("gone before it was opened")
        << "missing.png" << true << "Cannot open file %1." << true << "first";
    QTest::newRow("a pipe, not a file")
        << "pipe" << true << "Cannot open file %1." << true << "first";
    QTest::newRow("not a picture")
        << "words.png" << true << "Image format not recognized." << true << "none";
    QTest::newRow("no bytes") << "empty.png" << true << "" << true << "none";
    // clang-format on
}

// After a first picture was loaded, the dialog of "..." opens on the typed
// field and chooses a file; the error box and the picture then drawn at the
// release point show how loading it ended.
void tst_Tools::loading()
{
    QFETCH(QString, file);
    QFETCH(bool, confirm);
    QFETCH(QString, message);
    QFETCH(bool, fieldShowsIt);
    QFETCH(QString, picture);
    TfrmDraw* draw = DrawForm();
    const QImage first = Picture(0x102030), second = Picture(0x402010);
    // With a picture already loaded, a row can tell "kept the old one" from "has none".
    Choose(Save(QStringLiteral("first.png"), first));
    Save(QStringLiteral("second.png"), second);
    QFile words(FFiles.filePath(QStringLiteral("words.png")));
    QVERIFY(words.open(QIODevice::WriteOnly) && words.write("no picture here\n") > 0);
    // Closing flushes the text to disk before the program reads the file.
    words.close();
    QFile empty(FFiles.filePath(QStringLiteral("empty.png")));
    // Opening for writing is enough to create the file with no bytes in it.
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    const QString pipe = FFiles.filePath(QStringLiteral("pipe"));
    // The directory outlives the row, and mkfifo() fails on a name that exists, so the pipe is
    // made once. Nothing ever writes to it: an ordinary blocking open for reading would hang.
    QVERIFY(QFileInfo::exists(pipe) || ::mkfifo(qPrintable(pipe), 0600) == 0);
    const QString seed = FFiles.filePath(QStringLiteral("seed"));
    // Set after the first Choose(), since loading a file puts its own path into the field.
    draw->edtFileName->setText(seed);
    // Drops the entry of the first Choose(), leaving just the opening under test.
    FPresets.clear();
    const QString path = FFiles.filePath(file);

    Choose(path, confirm);

    QCOMPARE(FPresets, QStringList{QStringLiteral("Open|") + seed});
    // The field takes the chosen path even when loading it fails; cancelling alone keeps the seed.
    QCOMPARE(draw->edtFileName->text(), fieldShowsIt ? path : seed);
    const TReportRecorder& reports = FFixture->Reports;
    QCOMPARE(reports.Texts, message.isEmpty() ? QStringList() : QStringList{message.arg(path)});
    if (!message.isEmpty())
        QCOMPARE(reports.Titles, QStringList{QStringLiteral("Plenk Graphics presentation")});
    // The expected message has been compared, so it is removed before cleanup() looks for reports.
    FFixture->Reports.Texts.clear();
    draw->PageControl1->setCurrentIndex(TfrmDraw::BitmapPage);
    TPointer pointer(frmOutput);
    RunDrag(pointer, QStringLiteral("click L 40 40"));
    // A click presses and releases at one point, so the picture appears in natural size, 40 to 44.
    // This relies on the Stretch box being off: stretched over no extent, nothing would be drawn.
    const QImage expected =
        WithPicture(frmOutput->SurfaceImage().size(), picture == u"second" ? second : first,
                    picture == u"none" ? QString() : QStringLiteral("40 40 44 44"));
    QCOMPARE(FirstDifference(frmOutput->SurfaceImage(), expected), QString());
}

void tst_Tools::textAtTheReleasePoint_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inRect");
    QTest::addColumn<bool>("rubber");
    QTest::addColumn<QString>("script");
    // Where the text's top-left is expected; the rows with empty text do not use it.
    QTest::addColumn<QPoint>("at");

    // clang-format off
    QTest::newRow("at the release point after a long drag")
        << "Hg" << false << true << "press L 40 40; move 300 20; move 20 300; release L 200 150"
        << QPoint(200, 150);
    QTest::newRow("empty text")
        << "" << false << false << "press L 40 40; release L 200 150" << QPoint();
    QTest::newRow("empty text in the rectangle")
        << "" << true << true << "press L 40 40; move 90 90; release L 200 150" << QPoint();
    // clang-format on
}

// Without "Rectangle" the text's top-left is the release point; empty text
// draws nothing; the rubber band is gone either way.
void tst_Tools::textAtTheReleasePoint()
{
    QFETCH(QString, text);
    QFETCH(bool, inRect);
    QFETCH(bool, rubber);
    QFETCH(QString, script);
    QFETCH(QPoint, at);
    TfrmDraw* draw = DrawForm();
    draw->PageControl1->setCurrentIndex(TfrmDraw::TextPage);
    draw->edtText->setText(text);
    draw->chkTextRect->setChecked(inRect);
    draw->chkRubber->setChecked(rubber);
    TPointer pointer(frmOutput);

    RunDrag(pointer, script);

    QImage expected = White(frmOutput->SurfaceImage().size());
    // The expected text is drawn by the same canvas class with its initial settings, so the
    // comparison can be exact to the pixel.
    TCanvas reference(&expected);
    if (!text.isEmpty())
        reference.TextOut(at.x(), at.y(), text);
    // Checks the reference itself: if its text left no ink, a blank surface would pass as correct.
    QVERIFY(Ink(expected).isEmpty() == text.isEmpty());
    QCOMPARE(FirstDifference(frmOutput->SurfaceImage(), expected), QString());
    // The status bar keeps the press point, although the text is placed at the release point.
    QCOMPARE(draw->StatusBar2->PanelText(0), QStringLiteral("Drawing at 40, 40"));
}

// Drags a text rectangle and returns the ink drawn.
QRect tst_Tools::DrawTextRect(QPoint from, QPoint to)
{
    // The caller sets the text and the alignments beforehand; this sets the page and the two check
    // boxes.
    TfrmDraw* draw = DrawForm();
    draw->PageControl1->setCurrentIndex(TfrmDraw::TextPage);
    draw->chkTextRect->setChecked(true);
    draw->chkRubber->setChecked(true);
    TPointer pointer(frmOutput);
    // Each arg() call replaces every occurrence of the lowest marker left, so %3 and %4 fill in
    // both the move and the release.
    RunDrag(pointer, QStringLiteral("press L %1 %2; move %3 %4; release L %3 %4")
                         .arg(from.x())
                         .arg(from.y())
                         .arg(to.x())
                         .arg(to.y()));
    // Remains of the rubber band would count as ink too, and so show up in the callers' checks.
    return Ink(frmOutput->SurfaceImage());
}

// Text wider and taller than the rectangle shows only inside it, up to its edges.
void tst_Tools::textClippedToTheRectangle()
{
    DrawForm()->edtText->setText(QString(60, u'W'));
    const QRect ink = DrawTextRect({40, 40}, {100, 48});
    // The release point is outside the rectangle: 40 to 100 and 40 to 48 cover columns 40..99 and
    // rows 40..47.
    QVERIFY(QRect(40, 40, 60, 8).contains(ink));
    // The ink must reach the last row exactly, but may stop up to 3 columns short of column 99,
    // since a gap within or between letters can fall there.
    QVERIFY2(ink.right() >= 96 && ink.bottom() == 47,
             qPrintable(QStringLiteral("ink to %1, %2").arg(ink.right()).arg(ink.bottom())));
}

// Also when something moved the pen between the press and the release.
void tst_Tools::textRectangleStartsAtThePressPoint()
{
    TfrmDraw* draw = DrawForm();
    draw->PageControl1->setCurrentIndex(TfrmDraw::TextPage);
    draw->chkTextRect->setChecked(true);
    draw->edtText->setText(QStringLiteral("Hg"));
    TPointer pointer(frmOutput);

    RunDrag(pointer, QStringLiteral("press L 60 60; pen 200 200; release L 360 260"));

    const QRect ink = Ink(frmOutput->SurfaceImage());
    // The ink may begin up to 6 pixels inside the press point, for the space around the glyphs,
    // but not before it. Text placed from the moved pen would begin at 200 or beyond.
    QVERIFY2(ink.left() - 60 <= 6 && ink.top() - 60 <= 6 && ink.left() >= 60 && ink.top() >= 60,
             qPrintable(QStringLiteral("ink from %1, %2").arg(ink.left()).arg(ink.top())));
    // The status bar follows the moved pen, unlike the rectangle.
    QCOMPARE(draw->StatusBar2->PanelText(0), QStringLiteral("Drawing at 200, 200"));
}

void tst_Tools::alignments_data()
{
    QTest::addColumn<int>("hAlign");
    QTest::addColumn<int>("vAlign");
    // The order is that of the items in the two lists, as the loop numbers become their current
    // indexes.
    const char* h[] = {"left", "right", "centre"};
    const char* v[] = {"top", "bottom", "centre"};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            QTest::addRow("%s %s", h[i], v[j]) << i << j;
}

// Each pair of alignment items places the ink against the rectangle's edges:
// near one edge and far from the other, or equally far from both.
void tst_Tools::alignments()
{
    QFETCH(int, hAlign);
    QFETCH(int, vAlign);
    TfrmDraw* draw = DrawForm();
    draw->cmbHAlign->setCurrentIndex(hAlign);
    draw->cmbVAlign->setCurrentIndex(vAlign);
    draw->edtText->setText(QStringLiteral("Hg"));
    // A QRect made from two points includes both: columns 60..359 and rows 60..259, 300 by 200
    // pixels.
    const QRect rect(QPoint(60, 60), QPoint(359, 259));

    // One pixel is added because the release point itself lies outside the drawn rectangle.
    const QRect ink = DrawTextRect(rect.topLeft(), rect.bottomRight() + QPoint(1, 1));

    QVERIFY(rect.contains(ink));
    constexpr int Near = 6;
    // Serves both axes, since index 0 is the near edge, 1 the far edge and 2 the centre in either
    // list. Gaps of 2 and 260 pass for 0 and fail for 1 and 2. Requiring more than 60 on the far
    // side rejects text that merely fills the rectangle.
    auto placed = [](int align, int before, int after) {
        switch (align) {
        case 0: return before <= Near && after > 10 * Near;
        case 1: return after <= Near && before > 10 * Near;
        default: return std::abs(before - after) <= Near;
        }
    };
    // A gap of 0 means that the ink touches the edge pixel itself.
    const int left = ink.left() - rect.left(), right = rect.right() - ink.right();
    const int top = ink.top() - rect.top(), bottom = rect.bottom() - ink.bottom();
    QVERIFY2(placed(hAlign, left, right),
             qPrintable(QStringLiteral("gaps %1 | %2").arg(left).arg(right)));
    QVERIFY2(placed(vAlign, top, bottom),
             qPrintable(QStringLiteral("gaps %1 | %2").arg(top).arg(bottom)));
}

// "Bottom" picked from the list holds, whatever is typed into the box
// afterwards, item names included; the list keeps its three items.
void tst_Tools::typedTextKeepsTheVerticalAlignment()
{
    TfrmDraw* draw = DrawForm();
    draw->PageControl1->setCurrentIndex(TfrmDraw::TextPage);
    QComboBox* box = draw->cmbVAlign;
    box->showPopup();
    QAbstractItemView* list = box->view();
    // The popup is a window of its own and has to be on screen before it can take the click.
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(box->model()->index(1, 0)).center());
    Settle();
    QCOMPARE(box->currentText(), QStringLiteral("Bottom"));

    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("Top"));
    // Return ends the first entry and the loss of focus below ends the second, so both ways of
    // finishing are covered. By default an editable QComboBox reacts to Return by selecting a
    // matching item or adding a new one.
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("Centre"));
    draw->edtText->setFocus();
    Settle();
    QCOMPARE(box->lineEdit()->text(), QStringLiteral("Centre"));
    QCOMPARE(box->count(), 3);
    // The box now reads "Centre" while the index, which decides the alignment, is still that of
    // "Bottom".
    QCOMPARE(box->currentIndex(), 1);

    draw->edtText->setText(QStringLiteral("Hg"));
    const QRect ink = DrawTextRect({60, 60}, {360, 260});
    // Released at row 260, the rectangle ends with row 259.
    QVERIFY2(259 - ink.bottom() <= 6, qPrintable(QStringLiteral("bottom at %1").arg(ink.bottom())));
}

// A text longer than the 32767 characters a Qt field holds by default is
// pasted whole and drawn whole: released far left of the surface, with only
// the end of the text reaching it, the end shows.
void tst_Tools::longPastedTextIsDrawnWhole()
{
    const QString lead(40000, u'-');
    const QString text = lead + QStringLiteral("WWWW");
    TfrmDraw* draw = DrawForm();
    draw->PageControl1->setCurrentIndex(TfrmDraw::TextPage);
    draw->edtText->setFocus();
    QApplication::clipboard()->setText(text);
    // Pasted with the keys, as a user would, so that the field's own length limit comes into play.
    QTest::keyClick(draw->edtText, Qt::Key_V, Qt::ControlModifier);
    // The sizes are compared first, so that a cut text is reported by two numbers and not by
    // thousands of dashes.
    QCOMPARE(draw->edtText->text().size(), text.size());
    QCOMPARE(draw->edtText->text(), text);

    QFont font = frmOutput->Canvas().Font().ToQFont();
    font.setStyleStrategy(QFont::NoAntialias);
    // Puts the end of the dashes at column 20. If they measured 240000 pixels, x would be -239980.
    const int x = 20 - QFontMetrics(font).horizontalAdvance(lead);
    TPointer pointer(frmOutput);
    RunDrag(pointer, QStringLiteral("start %1 40; end %1 40").arg(x));

    const QRect ink = Ink(frmOutput->SurfaceImage());
    // A text cut at 32767 characters would lose 7233 dashes and the letters, and so end far left
    // of the surface without any ink.
    QVERIFY2(!ink.isEmpty(), "nothing of the text reached the surface");
    // The upper bound on the right shows that the text ends soon after column 20, as it does when
    // only four letters follow the dashes.
    QVERIFY2(
        ink.left() < 40 && ink.right() < 200,
        qPrintable(
            QStringLiteral("the end of the text at %1 to %2").arg(ink.left()).arg(ink.right())));
}

// Supplies main() with the application object that widgets need. The include after it brings in
// the code moc generates, as the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_Tools)
#include "tst_tools.moc"
