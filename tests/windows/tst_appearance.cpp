// The appearance window on two small surfaces, driven through its real
// controls with scripted dialogs: the layout, each reaction, the hand-over of a
// surface, and the pattern field with its loads and their errors.

#include "AppearanceChecks.h"
#include "TWindowFixture.h"

#include <TApplication.h>
#include <TBitmap.h>
#include <TColors.h>
#include <ufrmApp.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Everything the pen, brush and font of a surface hold, one entry each, so that
// a comparison shows which attribute changed.
using TState = QMap<QString, QString>;

// Uses the enumerator's number as the index into its name table, so the table must list the names
// in enumerator order starting at 0. The index is not range-checked. A string_view need not end in
// a null character, which is why the length is passed along.
template <std::size_t N, class Enum>
QString NameOf(const std::array<std::string_view, N>& names, Enum value)
{
    const std::string_view name = names[static_cast<std::size_t>(value)];
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// "none", or the pattern's size and top-left colour: the fixtures differ in both.
QString PatternText(const TBrush& brush)
{
    if (!brush.HasPattern())
        return QStringLiteral("none");
    // QImage::pixel returns alpha in the top byte, so the mask keeps red, green and blue alone.
    // The picture in red.png gives "4x4 ff0000", the one in blue.png "2x2 0000ff".
    const QImage& pattern = brush.Pattern();
    return QStringLiteral("%1x%2 %3")
        .arg(pattern.width())
        .arg(pattern.height())
        .arg(Hex(pattern.pixel(0, 0) & 0xFFFFFF));
}

// Every value is copied out as text, so a state taken before an action stays as it was while the
// surface changes. The tests take one first, act, and compare a second one with it.
TState StateOf(const TCanvas& canvas)
{
    const TPen& pen = canvas.Pen();
    const TBrush& brush = canvas.Brush();
    const TFont& font = canvas.Font();
    return {
        {"pen.color", Hex(pen.Color())},
        {"pen.width", QString::number(pen.Width())},
        {"pen.style", NameOf(PenStyleNames, pen.Style())},
        {"pen.mode", NameOf(PenModeNames, pen.Mode())},
        {"brush.color", Hex(brush.Color())},
        {"brush.style", NameOf(BrushStyleNames, brush.Style())},
        {"brush.pattern", PatternText(brush)},
        {"font.color", Hex(font.Color())},
        {"font.name", font.Name()},
        {"font.height", QString::number(font.Height())},
        {"font.pitch", QString::number(int(font.Pitch()))},
        {"font.bold", QString::number(font.Bold())},
        {"font.italic", QString::number(font.Italic())},
        {"font.underline", QString::number(font.Underline())},
        {"font.strikeout", QString::number(font.StrikeOut())},
    };
}

// "key=value key=value" applied to a state; "_" in a value stands for a space.
TState Changed(TState state, const QString& changes)
{
    // No changes at all gives the state back untouched, which is how a test says that nothing may
    // happen. A key the state doesn't have is inserted, so a misspelt one makes the comparison
    // fail instead of passing unnoticed.
    for (const QString& change : changes.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype at = change.indexOf(u'=');
        // For "brush.pattern=4x4_ff0000" the key is "brush.pattern" and the value becomes "4x4
        // ff0000", the form PatternText produces. The underscore is needed because spaces already
        // separate the changes.
        state[change.left(at)] = change.mid(at + 1).replace(u'_', u' ');
    }
    return state;
}

// PNG loses no colour, so the top-left pixel read back later is exactly the given one. A failing
// QVERIFY leaves this function alone: the failure is recorded, but the caller carries on.
void WritePicture(const QString& path, QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "PNG"));
}

// Replaces whatever the file held; empty bytes leave a file of length zero. The file is closed
// when the function returns, so the content is complete before a test lets the window read it.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The values the reactions start from: every one differs from a new surface's
// and each colour from the others, so that a dialog preset shows its source.
void Decorate(TCanvas& canvas)
{
    // Other tests count on these values: width 3 becomes 4 after one arrow key, and psDash,
    // pmMerge and bsCross are entries 1, 10 and 6 of their lists. Changing one here means changing
    // the expected rows too.
    canvas.Pen().SetColor(0x102030);
    canvas.Pen().SetWidth(3);
    canvas.Pen().SetStyle(psDash);
    canvas.Pen().SetMode(pmMerge);
    canvas.Brush().SetColor(0x405060);
    canvas.Brush().SetStyle(bsCross);
    canvas.Font().SetColor(0x708090);
}

} // namespace

// Qt Test calls init and cleanup around every test function and, where there is a _data function,
// around each of its rows. The object itself lives through the whole run, so init has to renew or
// clear what one row could leave for the next.
class tst_Appearance : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void settings();
    void swatches_data();
    void swatches();
    void lists_data();
    void lists();

    void reactions_data();
    void reactions();
    void realFontDialogKeepsTheColour();

    void setCanvas_data();
    void setCanvas();
    void setCanvasEmptiesTheFieldAndRemovesOnlyTheNewPattern();

    void patternField_data();
    void patternField();
    void typingTriesEveryEntryOnTheWay();
    void sameFileFromTheDialogIsNotReloaded();
    void brushStyleOverPattern_data();
    void brushStyleOverPattern();
    void pickingTheShownEntrySetsItAgain();
    void listsFollowWheelKeysAndClicks_data();
    void listsFollowWheelKeysAndClicks();
    void patternsOutliveTheWindow();

private:
    // Gives the full path inside the temporary directory. Tests that want a relative name use the
    // bare file name, which works because init makes that directory the current one.
    QString Path(const QString& name) const { return FDir->filePath(name); }
    void Pick(QComboBox* list, int index);
    void Paste(const QString& text);
    void EraseField();
    void Run(const QString& script);

    // Holds the files of one test; destroying it removes the directory with them.
    std::unique_ptr<QTemporaryDir> FDir;
    // Optional so that it can be built in init and destroyed in cleanup, while the test object
    // itself stays.
    std::optional<TWindowFixture> FFixture;
    // Set by CreateForm in init and never deleted by this class. It must not be used once a test
    // has ended the application.
    TfrmApp* FForm = nullptr;
    // The two images are what the surfaces FA and FB are built on. They are declared before them,
    // so they are destroyed after them. Their pixels are never compared; the tests look at pen,
    // brush and font.
    QImage FImageA{20, 20, QImage::Format_RGB32};
    QImage FImageB{20, 20, QImage::Format_RGB32};
    // Surface A is decorated and handed to the window in init. Surface B keeps a new surface's
    // attributes until a test changes it, and so also shows whether a reaction reaches the wrong
    // surface.
    std::unique_ptr<TCanvas> FA;
    std::unique_ptr<TCanvas> FB;
    // A ready pattern that tests put on a brush directly, without going through the bitmap field.
    TBitmap FBlue;
    // What the last scripted dialog held when it opened, written by the scripts in Run. It is not
    // reset in init, so a test that compares it must clear it or run a dialog step first.
    QString FPreset;
    // The texts of the errors reported during the current test, in order.
    QStringList FReports;
    // The pattern of surface A when each error was reported.
    QStringList FPatternsAtReport;
};

void tst_Appearance::init()
{
    FFixture.emplace();
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    // Relative names typed into the bitmap field, such as "red.png" or "sub", are meant to be
    // found here. Without this step they would be looked up wherever the test was started.
    QVERIFY(QDir::setCurrent(FDir->path()));
    WritePicture(Path("red.png"), {4, 4}, 0xFF0000);
    WritePicture(Path("blue.png"), {2, 2}, 0x0000FF);
    FBlue.LoadFromFile(Path("blue.png"));

    TApplication& application = FFixture->StartApplication(QStringLiteral("Test title"));
    FReports.clear();
    FPatternsAtReport.clear();
    // The handler looks at FA when an error arrives, not when it is installed, so it may be set
    // before the surface is created a few lines down. It notes the pattern at that moment because
    // a later load could hide what a failed one did to the brush.
    application.SetErrorReport([this](const QString& title, const QString& text) {
        QCOMPARE(title, QStringLiteral("Test title"));
        FReports << text;
        FPatternsAtReport << PatternText(FA->Brush());
    });

    // Fresh surfaces for each row, so that no attribute carries over. The old ones go here, after
    // cleanup has already ended the application that used them.
    FA = std::make_unique<TCanvas>(&FImageA);
    FB = std::make_unique<TCanvas>(&FImageB);
    Decorate(*FA);
    application.CreateForm(FForm);
    // The surface has to be decorated by now, since the controls take their starting values from
    // it: a width of 3, entries 1, 10 and 6, and three coloured swatches.
    FForm->SetCanvas(*FA);
    FForm->Show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm));
}

void tst_Appearance::cleanup()
{
    // The application goes first, while its directory and both surfaces still exist. The surfaces
    // are left in place until the next init replaces them.
    FFixture.reset();
    FDir.reset();
}

// Opens the list with a click and picks an entry with the keyboard.
void tst_Appearance::Pick(QComboBox* list, int index)
{
    // The click can only reach a list on the visible page, so its page is brought up first.
    ShowPageOf(*FForm, list);
    QTest::mouseClick(list, Qt::LeftButton);
    QAbstractItemView* entries = list->view();
    QVERIFY(entries->isVisible());
    // Home goes to entry 0 whatever entry is current, so the number of Down presses equals the
    // index: entry 5 takes five.
    QTest::keyClick(entries, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(entries, Qt::Key_Down);
    // Return also confirms an entry that was already current, which lets a test pick the shown
    // entry again.
    QTest::keyClick(entries, Qt::Key_Return);
    QVERIFY(!entries->isVisible());
}

// Replaces the whole text of the bitmap field in one change.
void tst_Appearance::Paste(const QString& text)
{
    ShowPageOf(*FForm, FForm->Edit3);
    QApplication::clipboard()->setText(text);
    // With everything selected, the paste replaces the old text in a single step. Typing the same
    // name would pass through each shorter name on the way, and the field reacts to those as well.
    QTest::keyClick(FForm->Edit3, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(FForm->Edit3, Qt::Key_V, Qt::ControlModifier);
    // Makes sure the text arrived, so that a missing reaction can't be mistaken for a paste that
    // failed.
    QCOMPARE(FForm->Edit3->text(), text);
}

// Goes from the whole text to the empty one in a single change. It doesn't bring up the field's
// page, so the caller must already have done that.
void tst_Appearance::EraseField()
{
    QTest::keyClick(FForm->Edit3, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(FForm->Edit3, Qt::Key_Backspace);
    QCOMPARE(FForm->Edit3->text(), QString());
}

// Steps separated by ";":
//   colour BUTTON RRGGBB / cancelcolour BUTTON RRGGBB   the colour dialog through a button
//   font / cancelfont           the font dialog: courier, 20, bold
//   open FILE / cancelopen FILE the open dialog
//   spin N                      select the width and type N
//   key CONTROL KEY             one key (Up, Down) on a control
//   pick LIST INDEX             the list's entry at INDEX
// A dialog script records the dialog's preset in FPreset.
void tst_Appearance::Run(const QString& script)
{
    for (const QString& step : script.split(u';', Qt::SkipEmptyParts)) {
        // Empty parts are skipped, so the space after a ";" does no harm. Asking value() for a
        // word that is missing gives an empty string, which lets steps without arguments such as
        // "font" through.
        const QStringList words = step.split(u' ', Qt::SkipEmptyParts);
        const QString verb = words.value(0);
        // Means something for the colour, key and pick steps alone. In "open red.png" or "spin 37"
        // the second word names no control, and those steps go to their own controls instead.
        QWidget* control = FForm->findChild<QWidget*>(words.value(1));
        // The branches below test how the verb ends, so "colour" and "cancelcolour" share one path
        // and differ in this flag alone.
        const bool confirm = !verb.startsWith(u"cancel");
        if (verb.endsWith(u"colour")) {
            const TColor chosen = words.value(2).toUInt(nullptr, 16);
            // The script has to be in place before the click, because the click is what opens the
            // dialog.
            TColorDialog::SetScript([this, chosen, confirm](TColorDialog& dialog) {
                FPreset = Hex(dialog.Color());
                // The new colour is entered even when the dialog is then cancelled, so a window
                // that ignored the cancelling would show it.
                dialog.SetColor(chosen);
                return confirm;
            });
            ShowPageOf(*FForm, control);
            QTest::mouseClick(control, Qt::LeftButton);
        } else if (verb.endsWith(u"font")) {
            TFontDialog::SetScript([this, confirm](TFontDialog& dialog) {
                // A reference to the dialog's own font: the preset has to be noted before the
                // lines below overwrite it. The colour is left alone, so a changed font colour
                // afterwards would come from the window.
                TFont& font = dialog.Font();
                FPreset = QStringLiteral("%1 %2 %3")
                              .arg(font.Name())
                              .arg(font.Height())
                              .arg(Hex(font.Color()));
                font.SetName(QStringLiteral("courier"));
                font.SetHeight(20);
                font.SetBold(true);
                return confirm;
            });
            ShowPageOf(*FForm, FForm->cmdFont);
            QTest::mouseClick(FForm->cmdFont, Qt::LeftButton);
        } else if (verb.endsWith(u"open")) {
            // The dialog hands over a full path, so the bitmap field ends up holding that rather
            // than the bare name.
            const QString chosen = Path(words.value(1));
            TOpenDialog::SetScript([this, chosen, confirm](TOpenDialog& dialog) {
                FPreset = dialog.FileName();
                dialog.SetFileName(chosen);
                return confirm;
            });
            ShowPageOf(*FForm, FForm->cmdBrushBitmap);
            QTest::mouseClick(FForm->cmdBrushBitmap, Qt::LeftButton);
        } else if (verb == u"spin") {
            ShowPageOf(*FForm, FForm->SpinEdit1);
            // Selecting first makes the typed digits replace the number; otherwise they would join
            // the 3 already shown.
            QTest::keyClick(FForm->SpinEdit1, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(FForm->SpinEdit1, words.value(1));
        } else if (verb == u"key") {
            const QString key = words.value(2);
            // Stops before a missing control is used or an unknown key is quietly taken for Down.
            // QFAIL leaves Run alone, so the calling test continues, already marked as failed.
            if (!control || (key != u"Up" && key != u"Down"))
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            ShowPageOf(*FForm, control);
            QTest::keyClick(control, key == u"Up" ? Qt::Key_Up : Qt::Key_Down);
        } else if (verb == u"pick") {
            Pick(qobject_cast<QComboBox*>(control), words.value(2).toInt());
        } else {
            // A misspelt verb would otherwise do nothing, and a row that expects no change would
            // pass.
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
}

void tst_Appearance::layout_data()
{
    // An empty page means that the control sits directly on the window. Positions are relative to
    // the parent, so controls on different pages can share the same ones. The values of each row
    // must follow the order of these columns.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    // clang-format off
    QTest::newRow("PageControl1") << "PageControl1" << "" << QRect(8, 8, 305, 169) << "";
    QTest::newRow("Label1") << "Label1" << "Pen" << QRect(8, 8, 45, 17) << "Colour:";
    QTest::newRow("Edit1") << "Edit1" << "Pen" << QRect(56, 8, 89, 25) << "";
    // Edit1 covers x 56 to 144, so the button shares its last column of pixels. Edit3 and its
    // button meet the same way at x 272.
    QTest::newRow("cmdColour") << "cmdColour" << "Pen" << QRect(144, 8, 25, 25) << "...";
    QTest::newRow("Label2") << "Label2" << "Pen" << QRect(8, 40, 41, 17) << "Width:";
    QTest::newRow("SpinEdit1") << "SpinEdit1" << "Pen" << QRect(56, 40, 89, 23) << "";
    QTest::newRow("Label3") << "Label3" << "Pen" << QRect(8, 72, 34, 17) << "Style:";
    QTest::newRow("ComboBox1") << "ComboBox1" << "Pen" << QRect(56, 72, 140, 25) << "";
    QTest::newRow("Label4") << "Label4" << "Pen" << QRect(8, 104, 40, 17) << "Mode:";
    QTest::newRow("ComboBox2") << "ComboBox2" << "Pen" << QRect(56, 104, 140, 25) << "";
    QTest::newRow("Label5") << "Label5" << "Brush" << QRect(8, 8, 45, 17) << "Colour:";
    QTest::newRow("Edit2") << "Edit2" << "Brush" << QRect(56, 8, 89, 25) << "";
    QTest::newRow("cmdBrushColour")
        << "cmdBrushColour" << "Brush" << QRect(144, 8, 25, 25) << "...";
    QTest::newRow("Label6") << "Label6" << "Brush" << QRect(8, 40, 34, 17) << "Style:";
    QTest::newRow("ComboBox3") << "ComboBox3" << "Brush" << QRect(56, 40, 140, 25) << "";
    QTest::newRow("Label7") << "Label7" << "Brush" << QRect(8, 72, 46, 17) << "Bitmap:";
    QTest::newRow("Edit3") << "Edit3" << "Brush" << QRect(56, 72, 217, 25) << "";
    QTest::newRow("cmdBrushBitmap")
        << "cmdBrushBitmap" << "Brush" << QRect(272, 72, 25, 25) << "...";
    QTest::newRow("cmdFont") << "cmdFont" << "Font" << QRect(192, 8, 105, 33) << "Change Font ...";
    QTest::newRow("Edit4") << "Edit4" << "Font" << QRect(48, 8, 100, 25) << "";
    QTest::newRow("Button1") << "Button1" << "Font" << QRect(152, 8, 25, 25) << "...";
    QTest::newRow("Label8") << "Label8" << "Font" << QRect(0, 8, 45, 17) << "Colour:";
    // clang-format on
}

void tst_Appearance::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, page);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QWidget* control = FForm->findChild<QWidget*>(name);
    QVERIFY(control);

    // A control on a page has that page as its direct parent, so the parent shows which page it
    // belongs to.
    QWidget* parent = control->parentWidget();
    if (page.isEmpty()) {
        QCOMPARE(parent, FForm);
    } else {
        // The index is -1 when the parent is not one of the pages, for example when a control has
        // been put inside another container.
        const int index = FForm->PageControl1->indexOf(parent);
        QVERIFY(index >= 0);
        QCOMPARE(FForm->PageControl1->tabText(index), page);
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        // Labels take the width of their text in the font at hand.
        QCOMPARE(label->pos(), geometry.topLeft());
        QCOMPARE(label->height(), geometry.height());
        QCOMPARE(label->text(), text);
        return;
    }
    // Applies to everything but labels. The text is then compared for buttons and line edits; for
    // the page control, the spin edit and the lists the text column is not looked at.
    QCOMPARE(control->geometry(), geometry);
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        QCOMPARE(button->text(), text);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        QCOMPARE(edit->text(), text);
}

void tst_Appearance::settings()
{
    QCOMPARE(FForm->windowTitle(), QStringLiteral("Plenk Graphics - Appearance"));
    QCOMPARE(FForm->pos(), QPoint(476, 371));
    QCOMPARE(FForm->size(), QSize(319, 186));
    // Equal limits mean that the user can't resize the window.
    QCOMPARE(FForm->minimumSize(), FForm->maximumSize());
    const Qt::WindowFlags flags = FForm->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(FForm->font().family(), QStringLiteral("helvetica"));
    QCOMPARE(FForm->font().pixelSize(), 13);
    QVERIFY(!FForm->font().fixedPitch());
    QCOMPARE(FForm->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(FForm->palette().color(QPalette::Window), ToQColor(clBackground));
    // The page control passes its focus on to its tab bar.
    QCOMPARE(FForm->focusWidget(), FForm->PageControl1->focusProxy());
    QCOMPARE(FForm->PageControl1->currentWidget(), FForm->TabSheet1);

    // The one line edit that takes typing; the three swatches are read-only.
    QVERIFY(!FForm->Edit3->isReadOnly());
    // These limits are what the rows "width stops at 0" and "width stops at 100" run into.
    QCOMPARE(FForm->SpinEdit1->minimum(), 0);
    QCOMPARE(FForm->SpinEdit1->maximum(), 100);
    QCOMPARE(FForm->SpinEdit1->singleStep(), 1);

    const auto names = [](const QComboBox* list) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        return items;
    };
    // Builds the wanted items from the enum's name table. The order matters as much as the names,
    // since an entry's index is used as the enum value throughout these tests.
    const auto expected = [](const auto& enumNames) {
        QStringList items;
        for (const std::string_view name : enumNames)
            items << QString::fromLatin1(name.data(), qsizetype(name.size()));
        return items;
    };
    QCOMPARE(names(FForm->ComboBox1), expected(PenStyleNames));
    QCOMPARE(names(FForm->ComboBox2), expected(PenModeNames));
    QCOMPARE(names(FForm->ComboBox3), expected(BrushStyleNames));
    // The comparison above would still pass if the name table and the list lost the same entry;
    // the fixed count would not.
    QCOMPARE(FForm->ComboBox2->count(), 16);

    QCOMPARE(FForm->OpenDialog1.Title(), QStringLiteral("Open"));
    // The font the dialog is created with. When it opens for surface A it shows that surface's
    // font instead, height 15 and colour 708090, as the font rows of reactions_data expect.
    const TFont& font = FForm->FontDialog1.Font();
    QCOMPARE(font.Name(), QStringLiteral("helvetica"));
    QCOMPARE(font.Height(), 12);
    QCOMPARE(font.Color(), clBlack);
    QCOMPARE(font.Pitch(), fpVariable);
}

void tst_Appearance::swatches_data()
{
    QTest::addColumn<QString>("swatch");
    for (const char* swatch : {"Edit1", "Edit2", "Edit4"})
        QTest::newRow(swatch) << swatch;
}

// Read only, out of the tab order, no text.
void tst_Appearance::swatches()
{
    QFETCH(QString, swatch);
    const auto* edit = FForm->findChild<QLineEdit*>(swatch);
    QVERIFY(edit);
    QVERIFY(edit->isReadOnly());
    // Only the tab bit is tested, so a swatch may still accept focus in another way.
    QVERIFY(!(edit->focusPolicy() & Qt::TabFocus));
    QVERIFY(edit->text().isEmpty());
}

void tst_Appearance::lists_data()
{
    QTest::addColumn<QString>("list");
    for (const char* list : {"ComboBox1", "ComboBox2", "ComboBox3"})
        QTest::newRow(list) << list;
}

// Lists to pick from, one item height.
void tst_Appearance::lists()
{
    QFETCH(QString, list);
    // Searching for TComboBox also checks the class: a plain QComboBox of that name would not be
    // found.
    const auto* combo = FForm->findChild<TComboBox*>(list);
    QVERIFY(combo);
    QVERIFY(!combo->isEditable());
    QCOMPARE(combo->itemHeight(), 19);
}

void tst_Appearance::reactions_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("changes");  // on the surface; empty: nothing changes
    QTest::addColumn<QString>("swatches"); // Edit1, Edit2, Edit4
    QTest::addColumn<QString>("preset");   // what the dialog opened on

    // The pen, brush and font colours from Decorate, for the rows in which no swatch may change.
    const QString shown = "102030 405060 708090";
    // clang-format off
    QTest::newRow("pen colour")
        << "colour cmdColour ff8000" << "pen.color=ff8000" << "ff8000 405060 708090" << "102030";
    QTest::newRow("pen colour cancelled")
        << "cancelcolour cmdColour ff8000" << "" << shown << "102030";
    QTest::newRow("brush colour")
        << "colour cmdBrushColour 00ff00" << "brush.color=00ff00" << "102030 00ff00 708090"
        << "405060";
    QTest::newRow("brush colour cancelled")
        << "cancelcolour cmdBrushColour 00ff00" << "" << shown << "405060";
    QTest::newRow("font colour")
        << "colour Button1 0000ff" << "font.color=0000ff" << "102030 405060 0000ff" << "708090";
    QTest::newRow("font colour cancelled")
        << "cancelcolour Button1 0000ff" << "" << shown << "708090";
    // The changes name neither pitch nor colour, so both must survive the new font. The preset's
    // name and height are those of a new surface, because Decorate sets only the font's colour.
    QTest::newRow("font keeps its colour")
        << "font" << "font.name=courier font.height=20 font.bold=1" << shown
        << "helvetica 15 708090";
    QTest::newRow("font cancelled") << "cancelfont" << "" << shown << "helvetica 15 708090";

    // No dialog opens in the width and list rows, so their preset stays empty.
    QTest::newRow("width typed") << "spin 37" << "pen.width=37" << shown << "";
    // One step up from the 3 that Decorate sets.
    QTest::newRow("width arrow") << "key SpinEdit1 Up" << "pen.width=4" << shown << "";
    QTest::newRow("width 100") << "spin 100" << "pen.width=100" << shown << "";
    // The second step presses Up at the upper limit, so the width must stay at 100 rather than
    // become 101.
    QTest::newRow("width stops at 100")
        << "spin 100; key SpinEdit1 Up" << "pen.width=100" << shown << "";
    QTest::newRow("width 0") << "spin 0" << "pen.width=0" << shown << "";
    QTest::newRow("width stops at 0")
        << "spin 0; key SpinEdit1 Down" << "pen.width=0" << shown << "";

    QTest::newRow("pen style") << "pick ComboBox1 5" << "pen.style=psClear" << shown << "";
    QTest::newRow("pen style first") << "pick ComboBox1 0" << "pen.style=psSolid" << shown << "";
    // Entry 1 is psDash, which the pen already has, so picking it leaves the surface as it was.
    QTest::newRow("pen style already picked") << "pick ComboBox1 1" << "" << shown << "";
    QTest::newRow("pen mode") << "pick ComboBox2 15" << "pen.mode=pmNotXor" << shown << "";
    QTest::newRow("pen mode first") << "pick ComboBox2 0" << "pen.mode=pmBlack" << shown << "";
    QTest::newRow("pen mode already picked") << "pick ComboBox2 10" << "" << shown << "";
    QTest::newRow("brush style") << "pick ComboBox3 14" << "brush.style=bsDense7" << shown << "";
    QTest::newRow("brush style already picked") << "pick ComboBox3 6" << "" << shown << "";

    // Loading a pattern also turns the brush's style from bsCross to bsSolid, so two entries
    // change. The preset is empty because the field holds no file name yet.
    QTest::newRow("bitmap chosen")
        << "open red.png" << "brush.pattern=4x4_ff0000 brush.style=bsSolid" << shown << "";
    QTest::newRow("bitmap dialog cancelled") << "cancelopen red.png" << "" << shown << "";
    // clang-format on
}

void tst_Appearance::reactions()
{
    QFETCH(QString, script);
    QFETCH(QString, changes);
    QFETCH(QString, swatches);
    QFETCH(QString, preset);
    const TState before = StateOf(*FA);
    // Surface B is never handed over here, so any change to it would be a reaction gone astray.
    const TState other = StateOf(*FB);
    // Rows without a dialog expect an empty preset, and a value left by an earlier row would fail
    // them.
    FPreset.clear();

    Run(script);

    // For "width typed" the wanted state is the old one with pen.width at 37. Comparing the whole
    // state also catches an attribute that changed without being asked to.
    QCOMPARE(StateOf(*FA), Changed(before, changes));
    QCOMPARE(StateOf(*FB), other);
    const QStringList colours = swatches.split(u' ');
    QCOMPARE(SwatchColour(FForm->Edit1), colours[0]);
    QCOMPARE(SwatchColour(FForm->Edit2), colours[1]);
    QCOMPARE(SwatchColour(FForm->Edit4), colours[2]);
    QCOMPARE(FPreset, preset);
    QCOMPARE(FReports, QStringList());
}

// The real dialog, confirmed as it opened: whatever it makes of the font, the
// colour it cannot offer stays.
void tst_Appearance::realFontDialogKeepsTheColour()
{
    ShowPageOf(*FForm, FForm->cmdFont);
    bool fontDialog = false;
    // The click doesn't return until the dialog is closed, so the second function has to end
    // whatever window came up.
    const bool came = WithModal([&] { QTest::mouseClick(FForm->cmdFont, Qt::LeftButton); },
                                [&](QWidget* modal) {
                                    // Another kind of window is closed too, so the test fails at
                                    // the check below instead of hanging.
                                    auto* dialog = qobject_cast<QFontDialog*>(modal);
                                    fontDialog = dialog != nullptr;
                                    if (dialog)
                                        dialog->accept();
                                    else
                                        modal->close();
                                });

    QVERIFY(came);
    // A modal window alone proves little, since one of another kind would also count as having
    // come.
    QVERIFY(fontDialog);
    QCOMPARE(Hex(FA->Font().Color()), QStringLiteral("708090"));
    QCOMPARE(SwatchColour(FForm->Edit4), QStringLiteral("708090"));
}

void tst_Appearance::setCanvas_data()
{
    QTest::addColumn<QString>("attributes"); // of surface B, over a new surface's
    QTest::addColumn<QString>("swatches");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("indexes"); // ComboBox1, ComboBox2, ComboBox3

    // clang-format off
    QTest::newRow("new surface") << "" << "000000 ffffff 000000" << 0 << QList<int>{0, 4, 0};
    QTest::newRow("every attribute set")
        << "pen.color=abcdef pen.width=100 pen.style=4 pen.mode=15 brush.color=fedcba "
           "brush.style=14 font.color=123456"
        << "abcdef fedcba 123456" << 100 << QList<int>{4, 15, 14};
    // The pattern is set after the style, and the brush then reads bsSolid, so the list shows
    // entry 0 and not 7. The word after "brush.pattern=" is not evaluated: any value puts FBlue on
    // the brush.
    QTest::newRow("patterned brush shows bsSolid")
        << "brush.style=7 brush.pattern=blue" << "000000 ffffff 000000" << 0 << QList<int>{0, 4, 0};
    // clang-format on
}

void tst_Appearance::setCanvas()
{
    QFETCH(QString, attributes);
    QFETCH(QString, swatches);
    QFETCH(int, width);
    QFETCH(QList<int>, indexes);
    for (const QString& item : attributes.split(u' ', Qt::SkipEmptyParts)) {
        const QString key = item.section(u'=', 0, 0);
        const QString value = item.section(u'=', 1);
        // Colours are read as hexadecimal and the rest as decimal: "pen.color=abcdef" gives
        // 0xABCDEF, "pen.width=100" gives 100.
        const uint number = value.toUInt(nullptr, key.endsWith(u"color") ? 16 : 10);
        if (key == u"pen.color")
            FB->Pen().SetColor(number);
        else if (key == u"pen.width")
            FB->Pen().SetWidth(int(number));
        else if (key == u"pen.style")
            FB->Pen().SetStyle(TPenStyle(number));
        else if (key == u"pen.mode")
            FB->Pen().SetMode(TPenMode(number));
        else if (key == u"brush.color")
            FB->Brush().SetColor(number);
        else if (key == u"brush.style")
            FB->Brush().SetStyle(TBrushStyle(number));
        else if (key == u"brush.pattern")
            FB->Brush().SetBitmap(&FBlue);
        else if (key == u"font.color")
            FB->Font().SetColor(number);
        else
            QFAIL(qPrintable(QStringLiteral("unknown attribute ") + item));
    }
    // Taken after the attributes are set and before the hand-over. Filling the controls raises
    // their change reactions, and these states show whether one of them wrote back to a surface.
    const TState a = StateOf(*FA);
    const TState b = StateOf(*FB);

    FForm->SetCanvas(*FB);

    QCOMPARE(FForm->CurrentCanvas(), FB.get());
    const QStringList colours = swatches.split(u' ');
    QCOMPARE(SwatchColour(FForm->Edit1), colours[0]);
    QCOMPARE(SwatchColour(FForm->Edit2), colours[1]);
    QCOMPARE(SwatchColour(FForm->Edit4), colours[2]);
    QCOMPARE(FForm->SpinEdit1->value(), width);
    // The outer parentheses keep the commas in the braces from being read as separate arguments of
    // the macro.
    QCOMPARE((QList<int>{FForm->ComboBox1->currentIndex(), FForm->ComboBox2->currentIndex(),
                         FForm->ComboBox3->currentIndex()}),
             indexes);
    QCOMPARE(FForm->Edit3->text(), QString());
    // Every control that was given a new value reported it; neither surface changed.
    QCOMPARE(StateOf(*FB), b);
    QCOMPARE(StateOf(*FA), a);

    // On the way back the controls still hold B's values, for example a width of 100. None of them
    // may reach A, which must show its own 3 and bsCross again.
    FForm->SetCanvas(*FA);
    QCOMPARE(StateOf(*FA), a);
    QCOMPARE(StateOf(*FB), b);
    QCOMPARE(FForm->SpinEdit1->value(), 3);
    QCOMPARE(FForm->ComboBox3->currentIndex(), int(bsCross));
    QCOMPARE(FReports, QStringList());
}

void tst_Appearance::setCanvasEmptiesTheFieldAndRemovesOnlyTheNewPattern()
{
    // Gives the field some text, so that the hand-over below has something to empty.
    Paste(QStringLiteral("red.png"));
    QCOMPARE(PatternText(FA->Brush()), QStringLiteral("4x4 ff0000"));
    FB->Brush().SetBitmap(&FBlue);

    FForm->SetCanvas(*FB);
    QCOMPARE(FForm->Edit3->text(), QString());
    // Emptying the field removes the pattern of the surface that is current by then. That is B,
    // although its pattern never came from the field, while A keeps the one it was given.
    QCOMPARE(PatternText(FB->Brush()), QStringLiteral("none"));
    QCOMPARE(PatternText(FA->Brush()), QStringLiteral("4x4 ff0000"));

    // With the field empty a hand-over leaves the pattern in place.
    FB->Brush().SetBitmap(&FBlue);
    // The field was already empty, so its text doesn't change and nothing is removed from A, nor
    // from B in the hand-over after it.
    FForm->SetCanvas(*FA);
    QCOMPARE(PatternText(FA->Brush()), QStringLiteral("4x4 ff0000"));
    FForm->SetCanvas(*FB);
    QCOMPARE(PatternText(FB->Brush()), QStringLiteral("2x2 0000ff"));
    QCOMPARE(FReports, QStringList());
}

void tst_Appearance::patternField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("report");

    // clang-format off
    QTest::newRow("picture") << "red.png" << "4x4 ff0000" << "";
    // The test replaces "@" with the temporary directory, whose path isn't known in advance.
    QTest::newRow("absolute path") << "@/red.png" << "4x4 ff0000" << "";
    QTest::newRow("through a link") << "link-to-red" << "4x4 ff0000" << "";
    // A name that leads nowhere is passed over in silence and the old pattern stays. That matters
    // while typing, when most shorter names don't exist yet.
    QTest::newRow("names nothing") << "missing.png" << "2x2 0000ff" << "";
    QTest::newRow("in a missing directory") << "nowhere/red.png" << "2x2 0000ff" << "";
    // An empty file is no error: it takes the pattern away, just as an empty field does.
    QTest::newRow("zero-length file") << "empty.png" << "none" << "";
    QTest::newRow("not a picture") << "notes.txt" << "2x2 0000ff" << "Image format not recognized.";
    QTest::newRow("directory") << "sub" << "2x2 0000ff" << "Cannot open file sub.";
    // The message repeats the name as it stands in the field, here with its slash.
    QTest::newRow("directory with slash") << "sub/" << "2x2 0000ff" << "Cannot open file sub/.";
    // Opening a pipe for reading normally waits for a writer. None ever comes here, so a load that
    // tried it would hang the test.
    QTest::newRow("named pipe") << "fifo" << "2x2 0000ff" << "Cannot open file fifo.";
    QTest::newRow("device") << "/dev/null" << "2x2 0000ff" << "Cannot open file /dev/null.";
    // Unlike missing.png this name does exist, as a link whose target doesn't, and it is reported.
    QTest::newRow("dangling link") << "dangling" << "2x2 0000ff" << "Cannot open file dangling.";
    // clang-format on
}

// One change of the field's text (pasted over the old one) on a brush that
// already has the blue pattern.
void tst_Appearance::patternField()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, report);
    text.replace(QStringLiteral("@"), FDir->path());
    WriteBytes(Path("empty.png"), {});
    WriteBytes(Path("notes.txt"), "not a picture");
    QVERIFY(QDir(FDir->path()).mkdir("sub"));
    // Readable and writable by the owner, so the refusal can't be put down to missing permissions.
    QCOMPARE(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);
    QVERIFY(QFile::link(Path("red.png"), Path("link-to-red")));
    // Nothing ever creates "gone", which leaves the link without a target.
    QVERIFY(QFile::link(Path("gone"), Path("dangling")));
    // Starting from a pattern tells a load that left the brush alone ("2x2 0000ff") from one that
    // cleared it ("none").
    FA->Brush().SetBitmap(&FBlue);

    Paste(text);

    QCOMPARE(PatternText(FA->Brush()), pattern);
    QCOMPARE(FReports, report.isEmpty() ? QStringList() : QStringList{report});
    QCOMPARE(FForm->Edit3->text(), text);
}

void tst_Appearance::typingTriesEveryEntryOnTheWay()
{
    QVERIFY(QDir(FDir->path()).mkdir("sub"));
    // This file's name is the beginning of "p.png", so typing the longer name passes over an
    // existing file that is not a picture.
    WriteBytes(Path("sub/p"), "not a picture");
    WritePicture(Path("sub/p.png"), {4, 4}, 0xFF0000);
    FA->Brush().SetBitmap(&FBlue);
    ShowPageOf(*FForm, FForm->Edit3);

    // Each key makes a new name to try. "s" and "su" name nothing; "sub" and "sub/" are a
    // directory and give two errors; "sub/p" is the text file and gives the third. "sub/p." to
    // "sub/p.pn" name nothing again, and the full name loads.
    QTest::keyClicks(FForm->Edit3, QStringLiteral("sub/p.png"));

    QCOMPARE(FReports, (QStringList{"Cannot open file sub.", "Cannot open file sub/.",
                                    "Image format not recognized."}));
    // Each failed load left the brush as it was.
    QCOMPARE(FPatternsAtReport, (QStringList{"2x2 0000ff", "2x2 0000ff", "2x2 0000ff"}));
    QCOMPARE(PatternText(FA->Brush()), QStringLiteral("4x4 ff0000"));

    // Goes to the empty text in one change. Erasing key by key would pass through "sub/p" and
    // "sub" again and report more errors.
    EraseField();
    QCOMPARE(PatternText(FA->Brush()), QStringLiteral("none"));
    QCOMPARE(FReports.size(), 3);
}

void tst_Appearance::sameFileFromTheDialogIsNotReloaded()
{
    const QString red = Path("red.png");
    // The full path, because that is what the dialog returns; with the bare name the field's text
    // would differ and change.
    Paste(red);
    QCOMPARE(PatternText(FA->Brush()), QStringLiteral("4x4 ff0000"));
    // Replaces the file behind the window's back: a reload would now show "3x3 00ff00".
    WritePicture(red, {3, 3}, 0x00FF00);

    Run("open red.png");
    // The dialog opens on the field's text. Choosing the same file leaves that text as it is, and
    // without a change nothing is loaded.
    QCOMPARE(FPreset, red);
    QCOMPARE(PatternText(FA->Brush()), QStringLiteral("4x4 ff0000"));

    Run("open blue.png");
    QCOMPARE(FPreset, red);
    QCOMPARE(FForm->Edit3->text(), Path("blue.png"));
    QCOMPARE(PatternText(FA->Brush()), QStringLiteral("2x2 0000ff"));
    QCOMPARE(FReports, QStringList());
}

void tst_Appearance::brushStyleOverPattern_data()
{
    QTest::addColumn<int>("style");
    // Takes the count from the name table, so a style added there gets its own row.
    for (int style = 0; style < int(BrushStyleNames.size()); ++style)
        QTest::newRow(BrushStyleNames[std::size_t(style)].data()) << style;
}

// A patterned brush handed over shows bsSolid; bsSolid keeps the pattern and
// any other style fills in its place.
void tst_Appearance::brushStyleOverPattern()
{
    QFETCH(int, style);
    // A style other than bsSolid is set before the pattern, so the bsSolid shown below must come
    // from the pattern.
    FB->Brush().SetStyle(bsVertical);
    FB->Brush().SetBitmap(&FBlue);
    FForm->SetCanvas(*FB);
    QCOMPARE(FForm->ComboBox3->currentIndex(), int(bsSolid));

    // For style 0 this picks the entry already shown, which sets bsSolid once more and must not
    // cost the brush its pattern.
    Pick(FForm->ComboBox3, style);

    const TBrush& brush = FB->Brush();
    // Compares names instead of numbers, so that a failure says which style was found.
    QCOMPARE(NameOf(BrushStyleNames, brush.Style()), NameOf(BrushStyleNames, TBrushStyle(style)));
    QCOMPARE(PatternText(brush),
             style == int(bsSolid) ? QStringLiteral("2x2 0000ff") : QStringLiteral("none"));
}

// Loading a pattern leaves the style list as it was (bsCross) while the brush
// reads bsSolid; picking the shown entry raises only the click, which sets
// bsCross again and so replaces the pattern.
void tst_Appearance::pickingTheShownEntrySetsItAgain()
{
    Paste(QStringLiteral("red.png"));
    QCOMPARE(FA->Brush().Style(), bsSolid);
    QCOMPARE(FForm->ComboBox3->currentIndex(), int(bsCross));

    // The index doesn't change, so a window that listened for index changes alone would keep the
    // pattern here.
    Pick(FForm->ComboBox3, int(bsCross));

    QCOMPARE(FA->Brush().Style(), bsCross);
    QCOMPARE(PatternText(FA->Brush()), QStringLiteral("none"));
}

void tst_Appearance::listsFollowWheelKeysAndClicks_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("changes");

    // From psDash, pmMerge and bsCross, one entry on or back.
    // clang-format off
    const struct { const char* List; const char* Next; const char* Previous; } lists[] = {
        {"ComboBox1", "pen.style=psDot", "pen.style=psSolid"},
        {"ComboBox2", "pen.mode=pmNotMerge", "pen.mode=pmMaskNotPen"},
        {"ComboBox3", "brush.style=bsDiagCross", "brush.style=bsBDiagonal"},
    };
    // clang-format on
    for (const auto& row : lists) {
        // Each list gets five rows: three ways to the next entry and two back. From psDash, entry
        // 1, that is psDot at 2 and psSolid at 0.
        for (const char* way : {"wheel down", "key Down", "click next"})
            QTest::addRow("%s, %s", row.List, way) << row.List << way << row.Next;
        for (const char* way : {"wheel up", "key Up"})
            QTest::addRow("%s, %s", row.List, way) << row.List << way << row.Previous;
    }
}

// Each list sets the surface's attribute however the user moves it: a turn
// of the mouse wheel over it, an arrow key, or a click on an entry of its
// opened list.
void tst_Appearance::listsFollowWheelKeysAndClicks()
{
    QFETCH(QString, list);
    QFETCH(QString, way);
    QFETCH(QString, changes);
    auto* control = FForm->findChild<QComboBox*>(list);
    QVERIFY(control);
    ShowPageOf(*FForm, control);
    const TState before = StateOf(*FA);

    if (way.startsWith(u"wheel")) {
        const QPoint inside = control->rect().center();
        // An angle of 120 is one notch of a common mouse wheel. A negative angle turns towards the
        // user and moves the list to its next entry.
        QWheelEvent turn(inside, control->mapToGlobal(inside), {},
                         {0, way.endsWith(u"down") ? -120 : 120}, Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        // Delivered at once rather than queued, so the surface can be compared straight
        // afterwards.
        QApplication::sendEvent(control, &turn);
    } else if (way.startsWith(u"key")) {
        // The closed list takes the arrow key itself, so it needs the focus and no entries are
        // opened.
        control->setFocus();
        QTest::keyClick(control, way.endsWith(u"Down") ? Qt::Key_Down : Qt::Key_Up);
    } else {
        QTest::mouseClick(control, Qt::LeftButton);
        QAbstractItemView* entries = control->view();
        QVERIFY(entries->isVisible());
        // The pointer comes to the entry before the click, so that the list
        // does not take the click for the end of the press that opened it.
        const QModelIndex next = entries->model()->index(control->currentIndex() + 1, 0);
        // visualRect gives coordinates within the viewport, so both the move and the click are
        // sent to that and not to the view.
        const QPoint entry = entries->visualRect(next).center();
        QTest::mouseMove(entries->viewport(), entry);
        QTest::mouseClick(entries->viewport(), Qt::LeftButton, {}, entry);
        QVERIFY(!entries->isVisible());
    }

    QCOMPARE(StateOf(*FA), Changed(before, changes));
    QCOMPARE(FReports, QStringList());
}

void tst_Appearance::patternsOutliveTheWindow()
{
    Paste(QStringLiteral("red.png"));
    // Ends the application while surface A lives on in the test. The brush must therefore not
    // depend on a picture that goes away with the window, and FForm is not touched after this.
    FFixture->EndApplication();
    QCOMPARE(PatternText(FA->Brush()), QStringLiteral("4x4 ff0000"));
}

// Supplies main, which creates the application object and runs the private slots as tests. The moc
// file is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(tst_Appearance)
#include "tst_appearance.moc"
