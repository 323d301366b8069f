#include "ufrmApp.h"

#include <TColors.h>

#include <QFile>
#include <QSignalBlocker>
#include <array>
#include <string_view>
#include <sys/stat.h>

namespace {

template <std::size_t N>
void FillList(QComboBox* list, const std::array<std::string_view, N>& names)
{
    // A Qt list selects its first entry as it is filled and reports that as a
    // change; here the lists hold no choice, and raise nothing, until SetCanvas
    // shows the surface's values.
    const QSignalBlocker quiet(list);
    for (const std::string_view name : names)
        list->addItem(QString::fromLatin1(name.data(), qsizetype(name.size())));
    list->setCurrentIndex(-1);
}

// The swatches hold no text; their background is the colour.
void ShowColour(QLineEdit* swatch, TColor colour)
{
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Base, ToQColor(colour));
    swatch->setPalette(palette);
}

template <class Enum>
int Ordinal(Enum value)
{
    return static_cast<int>(value);
}

template <class Enum>
Enum FromOrdinal(const QComboBox* list)
{
    return static_cast<Enum>(list->currentIndex());
}

// Whether anything at all is at the path: a dangling link, a FIFO or a device
// count too. lstat neither follows the last link nor opens anything, so it
// cannot block.
bool EntryExists(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.contains('\0'))
        return false;
    struct stat entry;
    return ::lstat(name.constData(), &entry) == 0;
}

} // namespace

TfrmApp::TfrmApp(TForm* owner)
    : TForm(owner)
    , ColorDialog1(this)
    , OpenDialog1(this)
    , FontDialog1(this)
{
    setupUi(this);
    // A fixed dialog border: a title and a close button, no resizing (the
    // layout fixes the size), no minimize or maximize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    OpenDialog1.SetTitle(QStringLiteral("Open"));
    TFont& font = FontDialog1.Font();
    font.SetName(QStringLiteral("helvetica"));
    font.SetHeight(12);
    font.SetColor(clBlack);
    font.SetPitch(fpVariable);
    BindEvents();
}

void TfrmApp::BindEvents()
{
    // clang-format off
    OnCreate = Handler(&TfrmApp::FormCreate);
    OnDestroy = Handler(&TfrmApp::FormDestroy);
    Bind(cmdColour, &QPushButton::clicked, &TfrmApp::cmdColourClick);            // Pen colour ...
    Bind(SpinEdit1, &QSpinBox::valueChanged, &TfrmApp::SpinEdit1Changed);        // Pen width
    // Each list: change and click run the same reaction.
    Bind(ComboBox1, &QComboBox::currentIndexChanged, &TfrmApp::ComboBox1Change); // Pen style
    Bind(ComboBox1, &QComboBox::activated, &TfrmApp::ComboBox1Change);           // Pen style
    Bind(ComboBox2, &QComboBox::currentIndexChanged, &TfrmApp::ComboBox2Change); // Pen mode
    Bind(ComboBox2, &QComboBox::activated, &TfrmApp::ComboBox2Change);           // Pen mode
    Bind(cmdBrushColour, &QPushButton::clicked, &TfrmApp::cmdBrushColourClick);  // Brush colour ...
    Bind(ComboBox3, &QComboBox::currentIndexChanged, &TfrmApp::ComboBox3Change); // Brush style
    Bind(ComboBox3, &QComboBox::activated, &TfrmApp::ComboBox3Change);           // Brush style
    Bind(Edit3, &QLineEdit::textChanged, &TfrmApp::Edit3Change);                 // Brush bitmap
    Bind(cmdBrushBitmap, &QPushButton::clicked, &TfrmApp::cmdBrushBitmapClick);  // Brush bitmap ...
    Bind(cmdFont, &QPushButton::clicked, &TfrmApp::cmdFontClick);                // Change Font ...
    Bind(Button1, &QPushButton::clicked, &TfrmApp::Button1Click);                // Font colour ...
    // clang-format on
}

void TfrmApp::FormCreate(QObject* /*Sender*/)
{
    FBitmap = std::make_unique<TBitmap>();
    FillList(ComboBox1, PenStyleNames);
    FillList(ComboBox2, PenModeNames);
    FillList(ComboBox3, BrushStyleNames);
}

void TfrmApp::FormDestroy(QObject* /*Sender*/)
{
    FBitmap.reset();
}

// FCanvas comes first, so that a control reporting the value it is given back
// to its handler writes that same value into the new surface. Emptying Edit3
// runs Edit3Change on the new surface when the field held text.
void TfrmApp::SetCanvas(TCanvas& surface)
{
    FCanvas = &surface;
    ShowColour(Edit1, surface.Pen().Color());
    SpinEdit1->setValue(surface.Pen().Width());
    ComboBox1->setCurrentIndex(Ordinal(surface.Pen().Style()));
    ComboBox2->setCurrentIndex(Ordinal(surface.Pen().Mode()));
    ShowColour(Edit2, surface.Brush().Color());
    ComboBox3->setCurrentIndex(Ordinal(surface.Brush().Style()));
    Edit3->setText(QString());
    ShowColour(Edit4, surface.Font().Color());
}

template <class Attribute>
void TfrmApp::EditColour(Attribute& attribute, QLineEdit* swatch)
{
    ColorDialog1.SetColor(attribute.Color());
    if (!ColorDialog1.Execute())
        return;
    attribute.SetColor(ColorDialog1.Color());
    ShowColour(swatch, ColorDialog1.Color());
}

void TfrmApp::cmdColourClick(QObject* /*Sender*/)
{
    EditColour(Surface().Pen(), Edit1);
}

void TfrmApp::SpinEdit1Changed(QObject* /*Sender*/, int /*NewValue*/)
{
    Surface().Pen().SetWidth(SpinEdit1->value());
}

void TfrmApp::ComboBox1Change(QObject* /*Sender*/)
{
    Surface().Pen().SetStyle(FromOrdinal<TPenStyle>(ComboBox1));
}

void TfrmApp::ComboBox2Change(QObject* /*Sender*/)
{
    Surface().Pen().SetMode(FromOrdinal<TPenMode>(ComboBox2));
}

void TfrmApp::cmdBrushColourClick(QObject* /*Sender*/)
{
    EditColour(Surface().Brush(), Edit2);
}

void TfrmApp::ComboBox3Change(QObject* /*Sender*/)
{
    Surface().Brush().SetStyle(FromOrdinal<TBrushStyle>(ComboBox3));
}

// A failed load throws before the brush is touched, so the brush keeps its
// pattern; the error goes to the standard report.
void TfrmApp::Edit3Change(QObject* /*Sender*/)
{
    const QString path = Edit3->text();
    if (path.isEmpty()) {
        Surface().Brush().SetBitmap(nullptr);
        return;
    }
    if (!EntryExists(path))
        return;
    FBitmap->LoadFromFile(path);
    Surface().Brush().SetBitmap(FBitmap.get());
}

void TfrmApp::cmdBrushBitmapClick(QObject* /*Sender*/)
{
    OpenDialog1.SetFileName(Edit3->text());
    if (OpenDialog1.Execute())
        Edit3->setText(OpenDialog1.FileName());
}

// The font dialog offers no colour, so the font's colour and its swatch stay.
void TfrmApp::cmdFontClick(QObject* /*Sender*/)
{
    FontDialog1.Font().Assign(Surface().Font());
    if (FontDialog1.Execute())
        Surface().Font().Assign(FontDialog1.Font());
}

void TfrmApp::Button1Click(QObject* /*Sender*/)
{
    EditColour(Surface().Font(), Edit4);
}
