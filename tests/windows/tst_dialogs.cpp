// The real Qt dialogs behind the program's wrappers, driven offscreen as a user
// would: the standard error box, the colour dialog through the appearance
// window's three colour buttons, and the font dialog.

#include "AppearanceChecks.h"
#include "TWindowFixture.h"

#include <TApplication.h>
#include <TColors.h>
#include <ufrmApp.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStringListModel>
#include <QStyleOptionButton>
#include <QTest>
#include <array>

namespace {

void ClickButton(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(which), Qt::LeftButton);
}

// What a message box showed.
struct TShownBox
{
    QString Title;
    QString Text;
    Qt::TextFormat Format = Qt::AutoText;
    QString LabelText;
    Qt::TextFormat LabelFormat = Qt::AutoText;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
    qsizetype ButtonCount = 0;
    QString Extra;
};

TShownBox Shown(const QMessageBox& box)
{
    const auto* label = box.findChild<QLabel*>("qt_msgbox_label");
    return {
        box.windowTitle(),     box.text(),           box.textFormat(),
        label->text(),         label->textFormat(),  box.icon(),
        box.standardButtons(), box.buttons().size(), box.informativeText() + box.detailedText()};
}

// Types a colour into the dialog's HTML field, as a user would.
void TypeColour(QColorDialog& dialog, const QString& name)
{
    for (auto* field : dialog.findChildren<QLineEdit*>()) {
        if (field->text().startsWith(u'#')) {
            field->selectAll();
            QTest::keyClicks(field, name);
        }
    }
}

// The parts of Qt's font dialog a user sees and works with: its three lists
// (family, style, size, in that order) and the field above each.
struct TFontDialogParts
{
    QListView* Families = nullptr;
    QListView* Styles = nullptr;
    QListView* Sizes = nullptr;
    QLineEdit* FamilyField = nullptr;
    QLineEdit* StyleField = nullptr;
    QLineEdit* SizeField = nullptr;
    QCheckBox* Strikeout = nullptr;
    QCheckBox* Underline = nullptr;

    explicit TFontDialogParts(QFontDialog& dialog)
    {
        const QList<QListView*> lists = dialog.findChildren<QListView*>();
        const QList<QLineEdit*> fields = dialog.findChildren<QLineEdit*>();
        const QList<QCheckBox*> boxes = dialog.findChildren<QCheckBox*>();
        if (lists.size() != 3 || fields.size() < 3 || boxes.size() != 2)
            qFatal("the font dialog's lists are not where they were");
        Families = lists[0];
        Styles = lists[1];
        Sizes = lists[2];
        FamilyField = fields[0];
        StyleField = fields[1];
        SizeField = fields[2];
        Strikeout = boxes[0];
        Underline = boxes[1];
    }

    static QStringList Items(const QListView* list)
    {
        return static_cast<const QStringListModel*>(list->model())->stringList();
    }
    // A click on the box, where it takes clicks.
    static void Tick(QCheckBox* box)
    {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect clickable =
            box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
        QTest::mouseClick(box, Qt::LeftButton, {}, clickable.center());
    }
    // A click on the entry, scrolled into view first.
    static void Pick(QListView* list, const QString& item)
    {
        const QModelIndex index = list->model()->index(int(Items(list).indexOf(item)), 0);
        if (!index.isValid())
            qFatal("no entry %s", qPrintable(item));
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }
};

// The families the real dialog lists, read from a dialog opened for that.
QStringList DialogFamilies()
{
    QFontDialog dialog;
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    return TFontDialogParts::Items(TFontDialogParts(dialog).Families);
}

QString Describe(const TFont& font)
{
    return QStringLiteral("%1 %2 pitch %3 bold %4 italic %5 underline %6 strikeout %7 colour %8")
        .arg(font.Name())
        .arg(font.Height())
        .arg(int(font.Pitch()))
        .arg(font.Bold())
        .arg(font.Italic())
        .arg(font.Underline())
        .arg(font.StrikeOut())
        .arg(Hex(font.Color()));
}

} // namespace

class tst_Dialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void errorBox_data();
    void errorBox();
    void colourDialog_data();
    void colourDialog();

    void fontDialogOpensOnTheFont_data();
    void fontDialogOpensOnTheFont();
    void untouchedFontDialogKeepsEveryHeight_data();
    void untouchedFontDialogKeepsEveryHeight();
    void untouchedFontDialogKeepsEveryFamily_data();
    void untouchedFontDialogKeepsEveryFamily();
    void fontDialogTakesWhatTheUserChose_data();
    void fontDialogTakesWhatTheUserChose();

private:
    QString UntouchedDialog(const TFont& font);

    std::optional<TWindowFixture> FFixture;
    TfrmApp* FForm = nullptr;
    QImage FImage{20, 20, QImage::Format_RGB32};
    std::unique_ptr<TCanvas> FSurface;
};

void tst_Dialogs::init()
{
    TApplication& application =
        FFixture.emplace().StartApplication(QStringLiteral("Plenk Graphics presentation"));
    FSurface = std::make_unique<TCanvas>(&FImage);
    FSurface->Pen().SetColor(0x102030);
    FSurface->Brush().SetColor(0x405060);
    FSurface->Font().SetColor(0x708090);
    application.CreateForm(FForm);
    FForm->SetCanvas(*FSurface);
    FForm->Show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm));
}

void tst_Dialogs::cleanup()
{
    FFixture.reset();
    FSurface.reset();
}

void tst_Dialogs::errorBox_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("markup in a file name")
        << "Cannot open file x<b>y" << "Cannot open file x<b>y.";
    QTest::newRow("a whole document") << "<html><i>z</i></html>" << "<html><i>z</i></html>.";
    QTest::newRow("an entity and a line break")
        << "Cannot open file a&amp;b<br>c" << "Cannot open file a&amp;b<br>c.";
    QTest::newRow("full stop kept")
        << "Image format not recognized." << "Image format not recognized.";
    // clang-format on
}

// The standard report in the real box: the text exactly as built, shown as
// plain text, the critical icon and one OK button, which closes it.
void tst_Dialogs::errorBox()
{
    QFETCH(QString, message);
    QFETCH(QString, text);
    TShownBox shown;
    FFixture->Application().SetErrorReport(TApplication::ShowErrorBox);
    const bool came =
        WithModal([&] { FFixture->Application().ShowException(message); },
                  [&](QWidget* modal) {
                      auto* box = qobject_cast<QMessageBox*>(modal);
                      if (box)
                          shown = Shown(*box);
                      if (QAbstractButton* ok = box ? box->button(QMessageBox::Ok) : nullptr)
                          QTest::mouseClick(ok, Qt::LeftButton);
                      else
                          modal->close();
                  });

    QVERIFY(came);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(shown.Title, QStringLiteral("Plenk Graphics presentation"));
    QCOMPARE(shown.Text, text);
    QCOMPARE(shown.Format, Qt::PlainText);
    QCOMPARE(shown.LabelText, text);
    QCOMPARE(shown.LabelFormat, Qt::PlainText);
    QCOMPARE(shown.Icon, QMessageBox::Critical);
    QCOMPARE(shown.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(shown.ButtonCount, 1);
    QCOMPARE(shown.Extra, QString());
}

void tst_Dialogs::colourDialog_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("confirm");    // after typing #ff8000 into the dialog's HTML field
    QTest::addColumn<QString>("colours"); // pen, brush, font afterwards
    QTest::addColumn<QString>("preset");

    const QString before = "102030 405060 708090";
    // clang-format off
    QTest::newRow("pen") << "cmdColour" << true << "ff8000 405060 708090" << "102030";
    QTest::newRow("pen cancelled") << "cmdColour" << false << before << "102030";
    QTest::newRow("brush") << "cmdBrushColour" << true << "102030 ff8000 708090" << "405060";
    QTest::newRow("brush cancelled") << "cmdBrushColour" << false << before << "405060";
    QTest::newRow("font") << "Button1" << true << "102030 405060 ff8000" << "708090";
    QTest::newRow("font cancelled") << "Button1" << false << before << "708090";
    // clang-format on
}

// Each button opens the one colour dialog on the colour it changes; a colour
// typed and confirmed goes to that attribute and its swatch, a cancelled dialog
// changes nothing, whatever was typed into it.
void tst_Dialogs::colourDialog()
{
    QFETCH(QString, button);
    QFETCH(bool, confirm);
    QFETCH(QString, colours);
    QFETCH(QString, preset);
    auto* control = FForm->findChild<QPushButton*>(button);
    QVERIFY(control);
    ShowPageOf(*FForm, control);
    QString opened;

    const bool came = WithModal([&] { QTest::mouseClick(control, Qt::LeftButton); },
                                [&](QWidget* modal) {
                                    auto* dialog = qobject_cast<QColorDialog*>(modal);
                                    if (!dialog) {
                                        modal->close();
                                        return;
                                    }
                                    opened = Hex(FromQColor(dialog->currentColor()));
                                    TypeColour(*dialog, QStringLiteral("#ff8000"));
                                    ClickButton(dialog, confirm ? QDialogButtonBox::Ok
                                                                : QDialogButtonBox::Cancel);
                                });

    QVERIFY(came);
    QCOMPARE(opened, preset);
    const QString chosen =
        QStringList({Hex(FSurface->Pen().Color()), Hex(FSurface->Brush().Color()),
                     Hex(FSurface->Font().Color())})
            .join(u' ');
    QCOMPARE(chosen, colours);
    QStringList swatches;
    for (QLineEdit* swatch : {FForm->Edit1, FForm->Edit2, FForm->Edit4})
        swatches << SwatchColour(swatch);
    QCOMPARE(swatches.join(u' '), colours);
}

void tst_Dialogs::fontDialogOpensOnTheFont_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("family"); // as the dialog lists it, without the foundry
    QTest::addColumn<QString>("style");
    // clang-format off
    // fontconfig stands Nimbus Sans, Nimbus Mono PS and Nimbus Roman in for these.
    QTest::newRow("start font") << "helvetica" << 15 << false << false << "Nimbus Sans" << "Regular";
    QTest::newRow("courier, bold") << "courier" << 12 << true << false << "Nimbus Mono PS" << "Bold";
    QTest::newRow("times, bold italic")
        << "times" << 1 << true << true << "Nimbus Roman" << "Bold Italic";
    QTest::newRow("a regular face named Book") << "DejaVu Sans" << 100 << false << false << "DejaVu Sans" << "Book";
    QTest::newRow("italic") << "helvetica" << 7 << false << true << "Nimbus Sans" << "Italic";
    QTest::newRow("slanted by Qt, no italic face")
        << "DejaVu Sans" << 7 << false << true << "DejaVu Sans" << "Book";
    // clang-format on
}

// The dialog shows the face the surface draws with, and the height as the size.
void tst_Dialogs::fontDialogOpensOnTheFont()
{
    QFETCH(QString, name);
    QFETCH(int, height);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QString, family);
    QFETCH(QString, style);
    TFontDialog wrapper(FForm);
    wrapper.Font().SetName(name);
    wrapper.Font().SetHeight(height);
    wrapper.Font().SetBold(bold);
    wrapper.Font().SetItalic(italic);
    QStringList shown;

    const bool came = WithModal([&] { wrapper.Execute(); },
                                [&](QWidget* modal) {
                                    if (auto* dialog = qobject_cast<QFontDialog*>(modal)) {
                                        const TFontDialogParts parts(*dialog);
                                        shown << parts.FamilyField->text()
                                              << parts.StyleField->text()
                                              << parts.SizeField->text();
                                    }
                                    modal->close();
                                });

    QVERIFY(came);
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown[0].section(QStringLiteral(" ["), 0, 0), family);
    QCOMPARE(shown[1], style);
    QCOMPARE(shown[2], QString::number(height));
}

// Confirms the real dialog untouched through the wrapper, which holds `font`,
// and names what changed.
QString tst_Dialogs::UntouchedDialog(const TFont& font)
{
    TFontDialog wrapper(FForm);
    wrapper.Font().Assign(font);
    bool confirmed = false;
    const bool came = WithModal([&] { confirmed = wrapper.Execute(); },
                                [&](QWidget* modal) { ClickButton(modal, QDialogButtonBox::Ok); });
    if (!came || !confirmed)
        return QStringLiteral("no dialog confirmed");
    if (wrapper.Font() == font)
        return {};
    return Describe(wrapper.Font()) + QStringLiteral(" instead of ") + Describe(font);
}

void tst_Dialogs::untouchedFontDialogKeepsEveryHeight_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("height");
    const std::pair<const char*, const char*> families[] = {
        {"helvetica", "helvetica"}, {"courier", "courier"}, {"no such family", "Plenk Nonesuch"}};
    for (const auto& [tag, name] : families)
        for (int height = 1; height <= 100; ++height)
            QTest::addRow("%s, %d px", tag, height) << QString::fromLatin1(name) << height;
}

// Every height from 1 to 100, with every combination of the other attributes
// on the way, comes back as it went in.
void tst_Dialogs::untouchedFontDialogKeepsEveryHeight()
{
    QFETCH(QString, name);
    QFETCH(int, height);
    TFont font;
    font.SetName(name);
    font.SetHeight(height);
    // The other attributes vary with the height, so that each comes in both states.
    font.SetPitch(TFontPitch(height % 3));
    font.SetBold(height & 1);
    font.SetItalic(height & 2);
    font.SetUnderline(height & 4);
    font.SetStrikeOut(height & 8);
    font.SetColor(0x102030 * TColor(height % 7));
    QCOMPARE(UntouchedDialog(font), QString());
}

void tst_Dialogs::untouchedFontDialogKeepsEveryFamily_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("variant");
    for (const QString& family : DialogFamilies())
        for (int variant = 0; variant < 12; ++variant)
            QTest::addRow("%s, variant %d", qPrintable(family), variant) << family << variant;
}

// Each family the dialog lists, in every pitch, weight and slant, at heights
// from the smallest to the largest, comes back as it went in.
void tst_Dialogs::untouchedFontDialogKeepsEveryFamily()
{
    QFETCH(QString, name);
    QFETCH(int, variant);
    constexpr std::array heights{1, 2, 3, 15, 37, 100};
    TFont font;
    font.SetName(name);
    font.SetHeight(heights[std::size_t(variant) % heights.size()]);
    font.SetPitch(TFontPitch(variant / 4));
    font.SetBold(variant & 1);
    font.SetItalic(variant & 2);
    font.SetUnderline(variant % 3 == 0);
    font.SetStrikeOut(variant % 5 == 0);
    QCOMPARE(UntouchedDialog(font), QString());
}

void tst_Dialogs::fontDialogTakesWhatTheUserChose_data()
{
    QTest::addColumn<QString>("family"); // picked from the list; empty: left as shown
    QTest::addColumn<QString>("style");  // likewise
    QTest::addColumn<QString>("size");   // typed, or "list N" picked from the list
    QTest::addColumn<bool>("strikeout"); // ticked
    QTest::addColumn<bool>("underline");
    QTest::addColumn<QString>("font"); // the surface's font afterwards

    const QString pitch = QString::number(int(fpDefault));
    // clang-format off
    QTest::newRow("family, style, size and underline")
        << "DejaVu Sans Mono" << "Bold" << "37" << false << true
        << "DejaVu Sans Mono 37 pitch 2 bold 1 italic 0 underline 1 strikeout 0 colour 708090";
    QTest::newRow("another proportional family")
        << "DejaVu Serif" << "Book" << "" << false << false
        << "DejaVu Serif 15 pitch 1 bold 0 italic 0 underline 0 strikeout 0 colour 708090";
    QTest::newRow("style only")
        << "" << "Bold Italic" << "" << false << false
        << "helvetica 15 pitch " + pitch + " bold 1 italic 1 underline 0 strikeout 0 colour 708090";
    QTest::newRow("size typed") << "" << "" << "100" << false << false
        << "helvetica 100 pitch " + pitch + " bold 0 italic 0 underline 0 strikeout 0 colour 708090";
    QTest::newRow("size from the list") << "" << "" << "list 72" << false << false
        << "helvetica 72 pitch " + pitch + " bold 0 italic 0 underline 0 strikeout 0 colour 708090";
    QTest::newRow("strikeout") << "" << "" << "" << true << false
        << "helvetica 15 pitch " + pitch + " bold 0 italic 0 underline 0 strikeout 1 colour 708090";
    // clang-format on
}

// Through the appearance window's "Change Font ..." button: what the user
// changed in the dialog reaches the surface's font, and nothing else changes.
void tst_Dialogs::fontDialogTakesWhatTheUserChose()
{
    QFETCH(QString, family);
    QFETCH(QString, style);
    QFETCH(QString, size);
    QFETCH(bool, strikeout);
    QFETCH(bool, underline);
    QFETCH(QString, font);
    ShowPageOf(*FForm, FForm->cmdFont);

    const bool came = WithModal([&] { QTest::mouseClick(FForm->cmdFont, Qt::LeftButton); },
                                [&](QWidget* modal) {
                                    auto* dialog = qobject_cast<QFontDialog*>(modal);
                                    if (!dialog) {
                                        modal->close();
                                        return;
                                    }
                                    const TFontDialogParts parts(*dialog);
                                    if (!family.isEmpty())
                                        TFontDialogParts::Pick(parts.Families, family);
                                    if (!style.isEmpty())
                                        TFontDialogParts::Pick(parts.Styles, style);
                                    if (size.startsWith(QStringLiteral("list "))) {
                                        TFontDialogParts::Pick(parts.Sizes, size.mid(5));
                                    } else if (!size.isEmpty()) {
                                        parts.SizeField->selectAll();
                                        QTest::keyClicks(parts.SizeField, size);
                                    }
                                    if (strikeout)
                                        TFontDialogParts::Tick(parts.Strikeout);
                                    if (underline)
                                        TFontDialogParts::Tick(parts.Underline);
                                    ClickButton(dialog, QDialogButtonBox::Ok);
                                });

    QVERIFY(came);
    QCOMPARE(Describe(FSurface->Font()), font);
    QCOMPARE(Hex(FSurface->Pen().Color()), QStringLiteral("102030"));
}

QTEST_MAIN(tst_Dialogs)
#include "tst_dialogs.moc"
