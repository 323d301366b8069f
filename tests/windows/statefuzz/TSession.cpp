#include "TSession.h"

#include "Faults.h"
#include "TCrashNote.h"
#include "Text.h"

#include <TColorDialog.h>
#include <TFontDialog.h>
#include <TOpenDialog.h>
#include <ufrmApp.h>
#include <ufrmDraw.h>
#include <ufrmOutput.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <limits>

namespace StateFuzz {

namespace {

constexpr int RecentSteps = 12;
constexpr int Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr int Int32Max = std::numeric_limits<std::int32_t>::max();
constexpr int Far = 1 << 30;

// QTest takes (0, 0) for no position at all and sends the event to the middle
// of the window; the pixel below stands in for it.
QPoint Sendable(QPoint p)
{
    return p.isNull() ? QPoint(0, 1) : p;
}

} // namespace

// Each action's weight while no button is held and while one is; in mid-drag
// only the keyboard reaches the tool windows.
const TSession::TChoice TSession::Choices[] = {
    {14, 30, &TSession::MovePointer},     {14, 4, &TSession::PressButton},
    {2, 2, &TSession::CallDrawingWindow}, {0, 16, &TSession::ReleaseButton},
    {8, 0, &TSession::ClickSurface},      {3, 0, &TSession::DoubleClick},
    {2, 1, &TSession::ResizeOutput},      {5, 3, &TSession::ChangePage},
    {7, 6, &TSession::ToggleCheckBox},    {3, 2, &TSession::ClearSurface},
    {3, 1, &TSession::ClickWiggle},       {6, 4, &TSession::TimerSteps},
    {2, 1, &TSession::ChangeInterval},    {2, 1, &TSession::ChooseBitmapFile},
    {1, 1, &TSession::TypeFileName},      {2, 1, &TSession::TypeText},
    {2, 1, &TSession::ChangeAlignment},   {1, 1, &TSession::TypeIntoVAlign},
    {2, 1, &TSession::ChangePenColour},   {2, 1, &TSession::ChangeBrushColour},
    {1, 1, &TSession::ChangeFontColour},  {1, 1, &TSession::ChangeFont},
    {3, 2, &TSession::ChangePenWidth},    {2, 1, &TSession::ChangePenStyle},
    {3, 2, &TSession::ChangePenMode},     {3, 2, &TSession::ChangeBrushStyle},
    {2, 1, &TSession::TypePattern},       {1, 1, &TSession::ErasePattern},
    {1, 1, &TSession::PastePattern},      {2, 1, &TSession::ChoosePattern},
};

TSession::TSession(std::uint32_t seed, const TFiles& files, const TReportRecorder& reports)
    : FSeed(seed)
    , FRandom(seed)
    , FFiles(files)
    , FReports(reports)
    , FDraw(frmOutput->DrawForm())
    , FApp(frmOutput->AppForm())
    , FPointer(frmOutput)
    , FModel(files)
{
    TColorDialog::SetScript([this](TColorDialog& dialog) {
        FPresets << Text(dialog.Color());
        dialog.SetColor(FColourAnswer);
        return FConfirm;
    });
    TOpenDialog::SetScript([this](TOpenDialog& dialog) {
        FPresets << dialog.Title() + QLatin1Char('|') + dialog.FileName();
        dialog.SetFileName(FPathAnswer);
        return FConfirm;
    });
    TFontDialog::SetScript([this](TFontDialog& dialog) {
        TFont& font = dialog.Font();
        FPresets << Text(font);
        font.SetName(OneOf(
            {QStringLiteral("helvetica"), QStringLiteral("courier"), QStringLiteral("times")}));
        font.SetHeight(Int(1, 60));
        font.SetPitch(OneOf({fpDefault, fpVariable, fpFixed}));
        font.SetBold(Chance(50));
        font.SetItalic(Chance(50));
        font.SetUnderline(Chance(30));
        font.SetStrikeOut(Chance(30));
        return FConfirm;
    });
}

void TSession::Step(int index)
{
    FIndex = index;
    const bool held = FModel.Held != Qt::NoButton;
    int total = 0;
    for (const TChoice& choice : Choices)
        total += held ? choice.HeldWeight : choice.IdleWeight;
    int pick = Int(1, total);
    for (const TChoice& choice : Choices) {
        pick -= held ? choice.HeldWeight : choice.IdleWeight;
        if (pick <= 0) {
            (this->*choice.Action)();
            return;
        }
    }
}

QString TSession::Recent() const
{
    QStringList steps(FRecent.begin(), FRecent.end());
    return steps.join(u'\n');
}

void TSession::Note(const QString& step)
{
    FRecent.push_back(QStringLiteral("  %1: %2").arg(FIndex).arg(step));
    if (FRecent.size() > RecentSteps)
        FRecent.pop_front();
    TCrashNote::Set(QStringLiteral("\nstate fuzz: seed %1, step %2; the last steps:\n%3\n")
                        .arg(FSeed)
                        .arg(FIndex)
                        .arg(Recent())
                        .toUtf8());
}

// Mostly over the image's area, now and then on its edges or the window's.
QPoint TSession::InWindow()
{
    const int w = FModel.FormSize.width(), h = FModel.FormSize.height();
    if (Chance(15)) {
        const int x = OneOf({0, w - 1, std::min(ImageWidth, w) - 1, std::min(ImageWidth, w - 1)});
        return Sendable({x, Int(0, h - 1)});
    }
    if (Chance(15)) {
        const int y = OneOf({0, h - 1, std::min(ImageHeight, h) - 1, std::min(ImageHeight, h - 1)});
        return Sendable({Int(0, w - 1), y});
    }
    return Sendable({Int(0, w - 1), Int(0, h - 1)});
}

// While a button is held the pointer can be anywhere, far outside the window
// too: up to 2^30, beyond what a window system carries, though not so far that
// Qt's own sums with the window's position overflow.
QPoint TSession::Anywhere()
{
    const int roll = Int(1, 100);
    if (roll <= 55)
        return InWindow();
    if (roll <= 80)
        return Sendable(
            {Int(-300, FModel.FormSize.width() + 300), Int(-300, FModel.FormSize.height() + 300)});
    if (roll <= 92)
        return Sendable({Int(-1000000, 1000000), Int(-1000000, 1000000)});
    const int ends[] = {-Far, Far, -Far + 1, Far - 1, 0};
    return Sendable({ends[Int(0, 4)], ends[Int(0, 4)]});
}

// The whole 32-bit range, for the drawing window's own entry points.
QPoint TSession::Extreme()
{
    const int ends[] = {Int32Min, Int32Max, Int32Min + 1, Int32Max - 1, 0, -1, 1000000000};
    return Chance(20) ? InWindow() : QPoint{ends[Int(0, 6)], ends[Int(0, 6)]};
}

QString TSession::PathToChoose()
{
    const QStringList names = FFiles.Names();
    const QString name = names.at(Int(0, int(names.size()) - 1));
    return Chance(50) ? FFiles.Path(name) : name;
}

// A name in the directory, its beginning, or a name of nothing.
QString TSession::PatternText()
{
    const QStringList names = FFiles.Names();
    const QString name = names.at(Int(0, int(names.size()) - 1));
    if (Chance(15))
        return QStringLiteral("q") + name;
    return Chance(70) ? name : name.left(Int(1, int(name.size())));
}

// ---- The output window

void TSession::MovePointer()
{
    const QPoint p = FModel.Held ? Anywhere() : InWindow();
    Note(QStringLiteral("move ") + Text(p));
    FPointer.Move(p);
    FModel.Mouse(TInput::Move, Qt::NoButton, p);
}

void TSession::PressButton()
{
    std::vector<Qt::MouseButton> free;
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (!FModel.Held.testFlag(button))
            free.push_back(button);
    if (free.empty())
        return ReleaseButton();
    const Qt::MouseButton button = free[std::size_t(Int(0, int(free.size()) - 1))];
    const QPoint p = FModel.Held ? Anywhere() : InWindow();
    const Qt::KeyboardModifiers keys = Chance(20) ? Qt::ShiftModifier : Qt::NoModifier;
    Note(QStringLiteral("press %1 %2%3")
             .arg(ButtonName(button), Text(p), keys ? QStringLiteral(" shift") : QString()));
    FPointer.Press(button, p, keys);
    FModel.Mouse(TInput::Press, button, p);
}

void TSession::ReleaseButton()
{
    std::vector<Qt::MouseButton> held;
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (FModel.Held.testFlag(button))
            held.push_back(button);
    const Qt::MouseButton button = held[std::size_t(Int(0, int(held.size()) - 1))];
    const QPoint p = Chance(30) && FModel.Pos ? *FModel.Pos : Anywhere();
    Note(QStringLiteral("release %1 %2").arg(ButtonName(button), Text(p)));
    FPointer.Release(button, p);
    FModel.Mouse(TInput::Release, button, p);
}

void TSession::ClickSurface()
{
    const Qt::MouseButton button =
        OneOf({Qt::LeftButton, Qt::LeftButton, Qt::MiddleButton, Qt::RightButton});
    const QPoint p = InWindow();
    Note(QStringLiteral("click %1 %2").arg(ButtonName(button), Text(p)));
    FPointer.Click(button, p);
    FModel.Mouse(TInput::Press, button, p);
    FModel.Mouse(TInput::Release, button, p);
}

// A click and, soon enough, the second press, whose button stays down.
void TSession::DoubleClick()
{
    const Qt::MouseButton button = OneOf({Qt::LeftButton, Qt::MiddleButton, Qt::RightButton});
    const QPoint p = InWindow();
    Note(QStringLiteral("double %1 %2").arg(ButtonName(button), Text(p)));
    FPointer.Click(button, p);
    FPointer.SecondPress(button, p);
    FModel.Mouse(TInput::Press, button, p);
    FModel.Mouse(TInput::Release, button, p);
    FModel.Mouse(TInput::SecondPress, button, p);
}

// A press, move or release passed on as the output window does, with any
// coordinates at all.
void TSession::CallDrawingWindow()
{
    const QPoint p = Extreme();
    const int which = Int(0, 2);
    const char* const names[] = {"StartDraw", "MoveDraw", "EndDraw"};
    Note(QLatin1String(names[which]) + QLatin1Char(' ') + Text(p));
    if (which == 0) {
        FDraw->StartDraw(frmOutput, mbLeft, {}, p.x(), p.y());
        FModel.Drag(TInput::Press, p);
    } else if (which == 1) {
        FDraw->MoveDraw(frmOutput, {}, p.x(), p.y());
        FModel.Drag(TInput::Move, p);
    } else {
        FDraw->EndDraw(frmOutput, mbRight, {}, p.x(), p.y());
        FModel.Drag(TInput::Release, p);
    }
}

void TSession::ResizeOutput()
{
    // Widths in tens now and then, so that the animation can reach the right edge exactly.
    const int width = Chance(50) ? 10 * Int(12, 90) : Int(120, 900);
    const QSize size{width, Int(100, 700)};
    Note(QStringLiteral("resize %1x%2").arg(size.width()).arg(size.height()));
    frmOutput->resize(size);
    Settle();
    FModel.FormSize = size;
}

// ---- The drawing window

void TSession::ChangePage()
{
    ShowPage((FModel.Page + Int(1, TfrmDraw::PageCount - 1)) % TfrmDraw::PageCount);
}

void TSession::ToggleCheckBox()
{
    const int which = Int(0, 3);
    QCheckBox* const boxes[] = {FDraw->chkRubber, FDraw->chkImage, FDraw->chkStretch,
                                FDraw->chkTextRect};
    bool* const flags[] = {&FModel.Rubber, &FModel.ImageShown, &FModel.Stretch, &FModel.TextRect};
    if (which == 2)
        ShowPage(TfrmDraw::BitmapPage);
    if (which == 3)
        ShowPage(TfrmDraw::TextPage);
    Note((*flags[which] ? QStringLiteral("untick ") : QStringLiteral("tick ")) +
         boxes[which]->objectName());
    Push(boxes[which]);
    *flags[which] = !*flags[which];
}

void TSession::ClearSurface()
{
    Note(QStringLiteral("clear"));
    Push(FDraw->Button1);
}

void TSession::ClickWiggle()
{
    ShowPage(TfrmDraw::AnimatePage);
    Note(QStringLiteral("wiggle"));
    Push(FDraw->cmdWiggle);
    FModel.Wiggle(TWiggleInput::Click);
}

void TSession::TimerSteps()
{
    const int count = OneOf({1, 1, 2, 3, 7, 20, 60});
    Note(QStringLiteral("timer %1").arg(count));
    for (int i = 0; i < count; ++i) {
        FDraw->Timer1.Trigger();
        FModel.Wiggle(TWiggleInput::Timer);
    }
}

void TSession::ChangeInterval()
{
    ShowPage(TfrmDraw::AnimatePage);
    FModel.Interval = KeyOnSpinBox(FDraw->spinInterval, FModel.Interval);
}

void TSession::ChooseBitmapFile()
{
    ShowPage(TfrmDraw::BitmapPage);
    FConfirm = Chance(75);
    FPathAnswer = PathToChoose();
    Note(
        QStringLiteral("bitmap file %1").arg(FConfirm ? FPathAnswer : QStringLiteral("cancelled")));
    FModel.Presets << QStringLiteral("Open|") + FModel.FileName;
    Push(FDraw->cmdFileName);
    if (FConfirm) {
        FModel.FileName = FPathAnswer;
        FModel.Load(FModel.FileName);
    }
}

void TSession::TypeFileName()
{
    ShowPage(TfrmDraw::BitmapPage);
    FModel.FileName = KeyOnEdit(FDraw->edtFileName, FModel.FileName, PatternText());
}

void TSession::TypeText()
{
    ShowPage(TfrmDraw::TextPage);
    const QString typed =
        OneOf({QStringLiteral("Hg"), QStringLiteral(" Plenk "), QStringLiteral("ÄÖü€"),
               QString(30, u'W'), QStringLiteral("&% x")});
    FModel.TextField = KeyOnEdit(FDraw->edtText, FModel.TextField, typed);
}

void TSession::ChangeAlignment()
{
    ShowPage(TfrmDraw::TextPage);
    const bool horizontal = Chance(50);
    int& align = horizontal ? FModel.HAlign : FModel.VAlign;
    align = KeyOnList(horizontal ? FDraw->cmbHAlign : FDraw->cmbVAlign, align).value_or(align);
}

// Typed text picks no item, Return included.
void TSession::TypeIntoVAlign()
{
    ShowPage(TfrmDraw::TextPage);
    const QString typed = OneOf({QStringLiteral("Top"), QStringLiteral("Bottom"),
                                 QStringLiteral("Centre"), QStringLiteral("x")});
    const bool enter = Chance(50);
    Note(QStringLiteral("type into cmbVAlign \"%1\"%2")
             .arg(typed, enter ? QStringLiteral(" Return") : QString()));
    QLineEdit* edit = FDraw->cmbVAlign->lineEdit();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, typed);
    if (enter)
        QTest::keyClick(edit, Qt::Key_Return);
}

// ---- The appearance window

void TSession::ChangePenColour()
{
    EditColour(FApp->cmdColour, FModel.Surface().Pen.Color());
    if (FConfirm)
        FModel.Surface().Pen.SetColor(FColourAnswer);
}

void TSession::ChangeBrushColour()
{
    EditColour(FApp->cmdBrushColour, FModel.Surface().Brush.Color());
    if (FConfirm)
        FModel.Surface().Brush.SetColor(FColourAnswer);
}

void TSession::ChangeFontColour()
{
    EditColour(FApp->Button1, FModel.Surface().Font.Color());
    if (FConfirm)
        FModel.Surface().Font.SetColor(FColourAnswer);
}

void TSession::ChangeFont()
{
    FConfirm = Chance(70);
    Note(FConfirm ? QStringLiteral("font confirmed") : QStringLiteral("font cancelled"));
    FModel.Presets << Text(FModel.Surface().Font);
    Push(FApp->cmdFont);
    if (FConfirm)
        FModel.Surface().Font.Assign(FApp->FontDialog1.Font());
}

void TSession::ChangePenWidth()
{
    FModel.Surface().Pen.SetWidth(KeyOnSpinBox(FApp->SpinEdit1, FModel.Surface().Pen.Width()));
}

void TSession::ChangePenStyle()
{
    if (const auto index = KeyOnList(FApp->ComboBox1, int(FModel.Surface().Pen.Style())))
        FModel.Surface().Pen.SetStyle(TPenStyle(*index));
}

void TSession::ChangePenMode()
{
    if (const auto index = KeyOnList(FApp->ComboBox2, int(FModel.Surface().Pen.Mode())))
        FModel.Surface().Pen.SetMode(TPenMode(*index));
}

// The list shows the style last picked or shown by the hand-over, which a
// pattern loaded since makes read bsSolid.
void TSession::ChangeBrushStyle()
{
    if (const auto index = KeyOnList(FApp->ComboBox3, FModel.BrushStyleShown)) {
        FModel.BrushStyleShown = *index;
        FModel.Surface().Brush.SetStyle(TBrushStyle(*index));
    }
}

// Each character typed changes the text, and each text that names an entry loads it.
void TSession::TypePattern()
{
    const QString typed = PatternText();
    Note(QStringLiteral("type into Edit3 \"%1\"").arg(typed));
    Reveal(FApp->Edit3);
    QTest::keyClicks(FApp->Edit3, typed);
    for (const QChar c : typed) {
        FModel.Pattern += c;
        FModel.PatternChanged(FModel.Pattern);
    }
}

// Characters taken off a full path one by one would walk up through
// directories outside the fixture.
void TSession::ErasePattern()
{
    const bool all = Chance(50) || QDir::isAbsolutePath(FModel.Pattern);
    Note(all ? QStringLiteral("erase Edit3") : QStringLiteral("backspace Edit3"));
    Reveal(FApp->Edit3);
    if (all)
        QTest::keyClick(FApp->Edit3, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(FApp->Edit3, Qt::Key_Backspace);
    const QString text = all ? QString() : FModel.Pattern.chopped(FModel.Pattern.isEmpty() ? 0 : 1);
    if (text != FModel.Pattern) {
        FModel.Pattern = text;
        FModel.PatternChanged(FModel.Pattern);
    }
}

// The whole text replaced in one change.
void TSession::PastePattern()
{
    const QString text = PathToChoose();
    if (text == FModel.Pattern)
        return ErasePattern();
    Note(QStringLiteral("paste into Edit3 \"%1\"").arg(text));
    Reveal(FApp->Edit3);
    QApplication::clipboard()->setText(text);
    QTest::keyClick(FApp->Edit3, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(FApp->Edit3, Qt::Key_V, Qt::ControlModifier);
    FModel.Pattern = text;
    FModel.PatternChanged(FModel.Pattern);
}

void TSession::ChoosePattern()
{
    FConfirm = Chance(75);
    FPathAnswer = PathToChoose();
    Note(QStringLiteral("pattern file %1")
             .arg(FConfirm ? FPathAnswer : QStringLiteral("cancelled")));
    FModel.Presets << QStringLiteral("Open|") + FModel.Pattern;
    Push(FApp->cmdBrushBitmap);
    if (FConfirm && FPathAnswer != FModel.Pattern) {
        FModel.Pattern = FPathAnswer;
        FModel.PatternChanged(FModel.Pattern);
    }
}

// ---- Input helpers

// A button or check box pushed: now and then by a click while no button is
// held on the output window, otherwise by the space key.
void TSession::Push(QAbstractButton* button)
{
    Reveal(button);
    if (!FModel.Held && Chance(40)) {
        const bool box = qobject_cast<QCheckBox*>(button);
        ClickInside(button, box ? QPoint(6, button->height() / 2) : button->rect().center());
        ForgetPointer();
    } else {
        QTest::keyClick(button, Qt::Key_Space);
    }
}

// Through the tab, or with Ctrl+Tab from page to page.
void TSession::ShowPage(int page)
{
    if (page == FModel.Page)
        return;
    Note(QStringLiteral("page %1").arg(page));
    if (!FModel.Held && Chance(50)) {
        QTabBar* tabs = FDraw->PageControl1->tabBar();
        ClickInside(tabs, tabs->tabRect(page).center());
        ForgetPointer();
        FModel.Page = page;
        return;
    }
    const bool back = (FModel.Page - page + TfrmDraw::PageCount) % TfrmDraw::PageCount <
                      (page - FModel.Page + TfrmDraw::PageCount) % TfrmDraw::PageCount;
    while (FModel.Page != page) {
        QTest::keyClick(FDraw->PageControl1, Qt::Key_Tab,
                        back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
        FModel.Page = (FModel.Page + (back ? TfrmDraw::PageCount - 1 : 1)) % TfrmDraw::PageCount;
    }
}

// A key on a closed list or, while no button is held, an entry picked in the
// opened list. Returns the index chosen when the list raised its reaction: a
// key only when it moved the choice, a pick always.
std::optional<int> TSession::KeyOnList(QComboBox* list, int index)
{
    Reveal(list);
    const int last = list->count() - 1;
    if (!FModel.Held && Chance(20)) {
        const int pick = Int(0, last);
        Note(QStringLiteral("pick %1 in %2").arg(pick).arg(list->objectName()));
        QTest::keyClick(list, Qt::Key_F4);
        QAbstractItemView* entries = list->view();
        QTest::keyClick(entries, Qt::Key_Home);
        for (int i = 0; i < pick; ++i)
            QTest::keyClick(entries, Qt::Key_Down);
        QTest::keyClick(entries, Qt::Key_Return);
        return pick;
    }
    const bool editable = list->isEditable();
    const Qt::Key key = editable
                            ? OneOf({Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown})
                            : OneOf({Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
                                     Qt::Key_Home, Qt::Key_End});
    Note(QStringLiteral("key %1 on %2").arg(QKeySequence(key).toString(), list->objectName()));
    QTest::keyClick(list, key);
    const int chosen = key == Qt::Key_Up || key == Qt::Key_PageUp       ? std::max(index - 1, 0)
                       : key == Qt::Key_Down || key == Qt::Key_PageDown ? std::min(index + 1, last)
                       : key == Qt::Key_Home                            ? 0
                                                                        : last;
    if (chosen == index)
        return std::nullopt;
    return chosen;
}

// Arrow and page keys, or a number typed over the selected text. Returns the value now shown.
int TSession::KeyOnSpinBox(QSpinBox* box, int value)
{
    Reveal(box);
    if (Chance(40)) {
        const int typed = Int(box->minimum(), box->maximum());
        Note(QStringLiteral("type %1 into %2").arg(typed).arg(box->objectName()));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::number(typed));
        return typed;
    }
    const Qt::Key key = OneOf({Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown});
    Note(QStringLiteral("key %1 on %2").arg(QKeySequence(key).toString(), box->objectName()));
    QTest::keyClick(box, key);
    const int steps = key == Qt::Key_Up       ? 1
                      : key == Qt::Key_Down   ? -1
                      : key == Qt::Key_PageUp ? 10
                                              : -10;
    return std::clamp(value + steps * box->singleStep(), box->minimum(), box->maximum());
}

// Types `typed` at the end of a single-line edit, or takes its last character
// or all of it away. Returns the text now in it.
QString TSession::KeyOnEdit(QLineEdit* edit, const QString& text, const QString& typed)
{
    const int roll = Int(1, 10);
    if (roll <= 6) {
        Note(QStringLiteral("type into %1 \"%2\"").arg(edit->objectName(), typed));
        // Key by key; QTest's own typing knows only ASCII.
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        return text + typed;
    }
    if (roll <= 8) {
        Note(QStringLiteral("backspace %1").arg(edit->objectName()));
        QTest::keyClick(edit, Qt::Key_Backspace);
        return text.chopped(text.isEmpty() ? 0 : 1);
    }
    Note(QStringLiteral("erase %1").arg(edit->objectName()));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    return {};
}

// Runs the colour dialog through a colour button: a new colour confirmed, or cancelled.
void TSession::EditColour(QAbstractButton* button, TColor preset)
{
    FConfirm = Chance(75);
    FColourAnswer = Colour();
    Note(QStringLiteral("%1: colour %2")
             .arg(button->objectName(),
                  FConfirm ? Text(FColourAnswer) : QStringLiteral("cancelled")));
    FModel.Presets << Text(preset);
    Push(button);
}

// Brings an appearance control's page to the front, with Ctrl+Tab.
void TSession::Reveal(QWidget* control)
{
    if (control->window() != FApp)
        return;
    for (int i = 0; i < FApp->PageControl1->count() && !control->isVisible(); ++i)
        QTest::keyClick(FApp->PageControl1, Qt::Key_Tab, Qt::ControlModifier);
}

// After input to another window the pointer is somewhere else: the next
// press or release on the output window moves it back first.
void TSession::ForgetPointer()
{
    FPointer = TPointer(frmOutput);
    FModel.PointerLeft();
}

QString TSession::Faults() const
{
    return StateFuzz::Faults(FModel, FReports, FPresets);
}

} // namespace StateFuzz
