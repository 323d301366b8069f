// The real Qt dialogs behind the program's wrappers, driven offscreen as a user
// would: the standard error box, the colour dialog through the appearance
// window's three colour buttons, and the font dialog.

#include <TApplication.h>
#include <TColors.h>
#include <ufrmApp.h>

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>

namespace {

QString Hex(TColor colour)
{
    return QStringLiteral("%1").arg(colour, 6, 16, QLatin1Char('0'));
}

// Runs `open`, which brings up a modal dialog, and `act` on that dialog once it
// is shown. `act` must close the dialog; what it sees is checked afterwards, so
// that a failed check cannot leave the dialog open. False when no dialog came.
bool WithModal(const std::function<void()>& open, const std::function<void(QWidget*)>& act)
{
    bool shown = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = true;
            act(modal);
        }
    });
    timer.start(0);
    open();
    return shown;
}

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

private:
    void ShowPageOf(QWidget* control);

    std::unique_ptr<TApplication> FApplication;
    TfrmApp* FForm = nullptr;
    QImage FImage{20, 20, QImage::Format_RGB32};
    std::unique_ptr<TCanvas> FSurface;
};

void tst_Dialogs::init()
{
    FApplication = std::make_unique<TApplication>();
    FApplication->Initialize();
    FApplication->SetTitle(QStringLiteral("Plenk Graphics presentation"));
    FSurface = std::make_unique<TCanvas>(&FImage);
    FSurface->Pen().SetColor(0x102030);
    FSurface->Brush().SetColor(0x405060);
    FSurface->Font().SetColor(0x708090);
    FApplication->CreateForm(FForm);
    FForm->SetCanvas(*FSurface);
    FForm->Show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm));
}

void tst_Dialogs::cleanup()
{
    FApplication.reset();
    FForm = nullptr;
    FSurface.reset();
}

// A user brings a control's page to the front by clicking its tab.
void tst_Dialogs::ShowPageOf(QWidget* control)
{
    QWidget* page = control;
    while (page->parentWidget() && !qobject_cast<QStackedWidget*>(page->parentWidget()))
        page = page->parentWidget();
    QTabBar* tabs = FForm->PageControl1->tabBar();
    const int index = FForm->PageControl1->indexOf(page);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    QCOMPARE(FForm->PageControl1->currentWidget(), page);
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
    const bool came =
        WithModal([&] { FApplication->ShowException(message); },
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
    ShowPageOf(control);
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
    for (QLineEdit* swatch : {FForm->Edit1, FForm->Edit2, FForm->Edit4}) {
        const QImage image = swatch->grab().toImage();
        swatches << Hex(image.pixel(image.rect().center()) & 0xFFFFFF);
    }
    QCOMPARE(swatches.join(u' '), colours);
}

QTEST_MAIN(tst_Dialogs)
#include "tst_dialogs.moc"
