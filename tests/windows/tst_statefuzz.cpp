// Long random sessions on the real windows: every kind of user input, at any
// moment and in any order, each followed by a check of the windows' state
// against a small model of what the program must then hold. A failure names
// the seed, the step and the steps before it; so does a crash.

#include "DrawingChecks.h"
#include "TWindowFixture.h"

#include <TApplication.h>
#include <TBitmap.h>
#include <TColorDialog.h>
#include <TColors.h>
#include <TFontDialog.h>
#include <TImage.h>
#include <TOpenDialog.h>
#include <TStatusBar.h>
#include <TTimer.h>
#include <ufrmApp.h>
#include <ufrmDraw.h>
#include <ufrmOutput.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <unistd.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// Per seed, whichever comes first; the whole test stays under a minute with
// the sanitizers on.
constexpr int StepsPerSeed = 5000;
constexpr qint64 MillisPerSeed = 12000;
constexpr int RecentSteps = 12;

constexpr int ImageWidth = 465;
constexpr int ImageHeight = 377;
constexpr int Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr int Int32Max = std::numeric_limits<std::int32_t>::max();
constexpr int Far = 1 << 30;
const QString Title = QStringLiteral("Plenk Graphics presentation");

// The output window's two controls, which are also the two surfaces.
enum class TControl { None, Form, Image };

QString Text(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
QString Text(int value)
{
    return QString::number(value);
}
QString Text(const QString& value)
{
    return QLatin1Char('"') + value + QLatin1Char('"');
}
QString Text(TPoint p)
{
    return QStringLiteral("%1,%2").arg(p.X).arg(p.Y);
}
QString Text(QPoint p)
{
    return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
}
QString Text(const TRect& r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
}
QString Text(TColor colour)
{
    return QString::number(colour, 16);
}
QString Text(const TPen& pen)
{
    return QStringLiteral("pen %1 width %2 style %3 mode %4")
        .arg(Text(pen.Color()))
        .arg(pen.Width())
        .arg(int(pen.Style()))
        .arg(int(pen.Mode()));
}
QString Text(const TBrush& brush)
{
    const QString pattern = brush.HasPattern() ? QStringLiteral("%1x%2 pattern")
                                                     .arg(brush.Pattern().width())
                                                     .arg(brush.Pattern().height())
                                               : QStringLiteral("no pattern");
    return QStringLiteral("brush %1 style %2 %3")
        .arg(Text(brush.Color()))
        .arg(int(brush.Style()))
        .arg(pattern);
}
QString Text(const TFont& font)
{
    return QStringLiteral("font %1 %2 %3 pitch %4 b%5 i%6 u%7 s%8")
        .arg(font.Name())
        .arg(font.Height())
        .arg(Text(font.Color()))
        .arg(int(font.Pitch()))
        .arg(font.Bold())
        .arg(font.Italic())
        .arg(font.Underline())
        .arg(font.StrikeOut());
}
QString Text(const QStringList& list)
{
    return QLatin1Char('[') + list.join(QStringLiteral(" | ")) + QLatin1Char(']');
}

QString ButtonName(Qt::MouseButton button)
{
    return button == Qt::LeftButton    ? QStringLiteral("L")
           : button == Qt::RightButton ? QStringLiteral("R")
                                       : QStringLiteral("M");
}

// Writes the steps last noted to stderr when the program crashes or a
// sanitizer stops it, where no test failure can name them.
class TCrashNote
{
public:
    static void Install()
    {
        for (int number : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
            struct sigaction action = {};
            action.sa_handler = &TCrashNote::OnSignal;
            sigemptyset(&action.sa_mask);
            sigaction(number, &action, &FPrevious[number]);
        }
#ifdef __SANITIZE_ADDRESS__
        __sanitizer_set_death_callback(&TCrashNote::Write);
#endif
    }
    static void Set(const QByteArray& text)
    {
        FLength = std::min<std::size_t>(std::size_t(text.size()), sizeof FText);
        std::copy_n(text.constData(), FLength, FText);
    }

private:
    static void Write()
    {
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, FText, FLength);
        FLength = 0;
    }
    static void OnSignal(int number)
    {
        Write();
        sigaction(number, &FPrevious[number], nullptr);
        raise(number);
    }

    static inline char FText[4096];
    static inline std::size_t FLength = 0;
    static inline struct sigaction FPrevious[NSIG];
};

// Files a user can choose or type, in the current directory: pictures in three
// formats, an empty file, two that are no picture, a directory and a dangling
// link. No name is the beginning of another, so typing one names nothing on
// the way but a directory's own name.
class TFiles
{
public:
    enum TLoad { Picture, Empty, FormatError, OpenError };
    struct TEntry
    {
        TLoad Load;
        std::shared_ptr<TBitmap> Bitmap;
    };

    void Make()
    {
        QVERIFY(FDir.isValid());
        MakePicture(QStringLiteral("red.png"), {4, 4}, "PNG");
        MakePicture(QStringLiteral("blue.bmp"), {3, 2}, "BMP");
        MakePicture(QStringLiteral("green.ppm"), {2, 3}, "PPM");
        MakeFile(QStringLiteral("empty.png"), {}, Empty);
        MakeFile(QStringLiteral("text.png"), "this is no picture\n", FormatError);
        QFile png(Path(QStringLiteral("red.png")));
        QVERIFY(png.open(QIODevice::ReadOnly));
        MakeFile(QStringLiteral("cut.png"), png.read(30), FormatError);
        QVERIFY(QDir(FDir.path()).mkdir(QStringLiteral("folder")));
        FEntries[QStringLiteral("folder")] = {OpenError, {}};
        FEntries[QStringLiteral("folder/")] = {OpenError, {}};
        QVERIFY(QFile::link(Path(QStringLiteral("nowhere")), Path(QStringLiteral("gone.png"))));
        FEntries[QStringLiteral("gone.png")] = {OpenError, {}};
    }
    QString Dir() const { return FDir.path(); }
    QString Path(const QString& name) const { return FDir.filePath(name); }
    QStringList Names() const
    {
        QStringList names;
        for (const auto& entry : FEntries)
            names << entry.first;
        return names;
    }
    // What a typed or chosen text names: a name in the directory or its full path.
    const TEntry* Find(QString path) const
    {
        if (path.startsWith(FDir.path() + QLatin1Char('/')))
            path.remove(0, FDir.path().size() + 1);
        const auto found = FEntries.find(path);
        return found == FEntries.end() ? nullptr : &found->second;
    }

private:
    void MakePicture(const QString& name, QSize size, const char* format)
    {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, qRgb(40 * x + 10, 60 * y + 20, name.size() * 20));
        QVERIFY(image.save(Path(name), format));
        auto bitmap = std::make_shared<TBitmap>();
        bitmap->SetImage(QImage(Path(name)));
        FEntries[name] = {TLoad::Picture, bitmap};
    }
    void MakeFile(const QString& name, const QByteArray& bytes, TLoad load)
    {
        QFile file(Path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        FEntries[name] = {load, {}};
    }

    QTemporaryDir FDir;
    std::map<QString, TEntry> FEntries;
};

// The pen, brush, font and pen position a surface must hold.
struct TSurfaceModel
{
    TPen Pen;
    TBrush Brush;
    TFont Font;
    TPoint PenPos;
};

// The model's rules, each a table read from how the program must behave, not
// from how it is written.

// The rule of a table for a state and an input.
template <class Rule, std::size_t N, class State, class Input>
const Rule& RuleFor(const Rule (&rules)[N], State from, Input input)
{
    for (const Rule& rule : rules)
        if (rule.From == from && rule.Input == input)
            return rule;
    qFatal("no rule for state %d and input %d", int(from), int(input));
}

// The component library's mouse rules over the output window's controls.
// Who holds the mouse: nobody while no button is down; from an ordinary press
// the control that received it, until every button is up; after the second
// press of a double-click nobody, though a button is down.
enum class THold { Free, Captured, Uncaptured };
enum class TInput { Move, Press, SecondPress, Release };
// The control an input goes to: the one under the pointer (none outside the
// window), the holder, or, uncaptured, the one under the pointer and the
// holder while the pointer is beyond the window's right or bottom edge.
enum class TReceiver { UnderPointer, Holder, UnderPointerElseHolder };

struct TMouseRule
{
    THold From;
    TInput Input;
    TReceiver Receiver;
    // Moves left of or above the window are not delivered.
    bool LostLeftOrAbove;
    // A press of the left or middle button may become a click, and a release
    // of such a button inside its receiver is one; the click comes first.
    bool Clicks;
    // After a release, only while a button is still down: with the last
    // button up nobody holds the mouse.
    THold To;
};

// clang-format off
const TMouseRule MouseRules[] = {
    // from             input                receiver                              lost   clicks to
    {THold::Free,       TInput::Move,        TReceiver::UnderPointer,              false, false, THold::Free},
    {THold::Free,       TInput::Press,       TReceiver::UnderPointer,              false, true,  THold::Captured},
    {THold::Free,       TInput::SecondPress, TReceiver::UnderPointer,              false, false, THold::Uncaptured},
    {THold::Captured,   TInput::Move,        TReceiver::Holder,                    false, false, THold::Captured},
    {THold::Captured,   TInput::Press,       TReceiver::Holder,                    false, true,  THold::Captured},
    {THold::Captured,   TInput::Release,     TReceiver::Holder,                    false, true,  THold::Captured},
    {THold::Uncaptured, TInput::Move,        TReceiver::UnderPointerElseHolder,    true,  false, THold::Uncaptured},
    // Nothing clicks until every button of the double-click is up.
    {THold::Uncaptured, TInput::Press,       TReceiver::UnderPointerElseHolder,    false, false, THold::Uncaptured},
    {THold::Uncaptured, TInput::Release,     TReceiver::UnderPointerElseHolder,    false, false, THold::Uncaptured},
};
// clang-format on

// The drawing window's drag state (FMouseDown): every press, move and release
// that reaches it, whichever button and control.
enum class TDrag { Idle, Pressed };
enum class TDragStep { Nothing, Press, Feedback, CommitAndReport };

struct TDragRule
{
    TDrag From;
    TInput Input;
    TDragStep Step;
    TDrag To;
};

// clang-format off
const TDragRule DragRules[] = {
    // from          input            step                         to
    {TDrag::Idle,    TInput::Press,   TDragStep::Press,           TDrag::Pressed},
    {TDrag::Idle,    TInput::Move,    TDragStep::Nothing,         TDrag::Idle},
    // With the stored start point and pen position.
    {TDrag::Idle,    TInput::Release, TDragStep::CommitAndReport, TDrag::Idle},
    // A press of another button starts again; feedback on the surface stays.
    {TDrag::Pressed, TInput::Press,   TDragStep::Press,           TDrag::Pressed},
    {TDrag::Pressed, TInput::Move,    TDragStep::Feedback,        TDrag::Pressed},
    {TDrag::Pressed, TInput::Release, TDragStep::CommitAndReport, TDrag::Idle},
};
// clang-format on

// The tools by page: the feedback figure while a button is held with the
// rubber band ticked, and where the commit leaves the pen. Each feedback step
// leaves the pen at the line's moving end or at the rectangle's fixed corner,
// and the commit removes the last figure first, which leaves the pen at the
// start point; only the line commit moves it on, to the release point.
enum class TFeedback { None, Line, Rectangle };
enum class TCommitPen { Stays, AtRelease };

struct TToolRule
{
    TFeedback Feedback;
    TCommitPen Pen;
};

// clang-format off
constexpr TToolRule ToolRules[TfrmDraw::PageCount] = {
    /* Point */     {TFeedback::None,      TCommitPen::Stays},
    /* Line */      {TFeedback::Line,      TCommitPen::AtRelease},
    /* Rectangle */ {TFeedback::Rectangle, TCommitPen::Stays},
    /* Bitmap */    {TFeedback::Rectangle, TCommitPen::Stays},
    /* Text */      {TFeedback::Rectangle, TCommitPen::Stays},
    /* Animate! */  {TFeedback::None,      TCommitPen::Stays},
};
// clang-format on

// The wiggle animation: its states with what the timer and the button show,
// the transitions on a click of the button and on a timer event, and the two
// figures, each leaving the pen at its right end.
enum class TWiggle { Idle, Running, Stopping };
enum class TWiggleInput { Click, Timer };
enum class TWiggleStep { Nothing, Start, StopRequest, Step, Erase };

struct TWiggleState
{
    bool TimerOn;
    const char* Caption;
};

struct TWiggleRule
{
    TWiggle From;
    TWiggleInput Input;
    TWiggleStep Step;
    TWiggle To;
};

// clang-format off
const std::map<TWiggle, TWiggleState> WiggleStates = {
    {TWiggle::Idle,     {false, "Wiggle"}},
    {TWiggle::Running,  {true,  "Stop"}},
    {TWiggle::Stopping, {true,  "Stop"}},
};

const TWiggleRule WiggleRules[] = {
    // from            input                step                      to
    {TWiggle::Idle,     TWiggleInput::Click, TWiggleStep::Start,       TWiggle::Running},
    // A disabled timer sends nothing.
    {TWiggle::Idle,     TWiggleInput::Timer, TWiggleStep::Nothing,     TWiggle::Idle},
    {TWiggle::Running,  TWiggleInput::Timer, TWiggleStep::Step,        TWiggle::Running},
    {TWiggle::Running,  TWiggleInput::Click, TWiggleStep::StopRequest, TWiggle::Stopping},
    {TWiggle::Stopping, TWiggleInput::Timer, TWiggleStep::Erase,       TWiggle::Idle},
    // The old run's figure is not erased.
    {TWiggle::Stopping, TWiggleInput::Click, TWiggleStep::Start,       TWiggle::Running},
};
// clang-format on

enum class TFigure { Flat, Bump };
constexpr int FigureWidth(TFigure figure)
{
    return figure == TFigure::Flat ? 40 : 30;
}

// One session: random user input on the real windows, and the model it
// updates with what each input must do.
class TSession
{
public:
    TSession(std::uint32_t seed, const TFiles& files, const TReportRecorder& reports);

    void Step(int index);
    // Every difference between the windows and the model; empty when they agree.
    QString Faults() const;
    QString Recent() const;

private:
    using TAction = void (TSession::*)();
    struct TChoice
    {
        int IdleWeight;
        int HeldWeight;
        TAction Action;
    };
    static const TChoice Choices[];

    // Random values.
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(FRandom); }
    bool Chance(int percent) { return Int(1, 100) <= percent; }
    template <class T>
    T OneOf(std::initializer_list<T> values)
    {
        return values.begin()[Int(0, int(values.size()) - 1)];
    }
    QPoint InWindow();
    QPoint Anywhere();
    QPoint Extreme();
    TColor Colour() { return TColor(Int(0, 0xFFFFFF)); }
    QString PathToChoose();
    QString PatternText();

    void Note(const QString& step);

    // The user's actions on the output window.
    void MovePointer();
    void PressButton();
    void ReleaseButton();
    void ClickSurface();
    void DoubleClick();
    void ResizeOutput();
    void CallDrawingWindow();
    // On the drawing window.
    void ChangePage();
    void ToggleCheckBox();
    void ClearSurface();
    void ClickWiggle();
    void TimerSteps();
    void ChangeInterval();
    void ChooseBitmapFile();
    void TypeFileName();
    void TypeText();
    void ChangeAlignment();
    void TypeIntoVAlign();
    // On the appearance window.
    void ChangePenColour();
    void ChangeBrushColour();
    void ChangeFontColour();
    void ChangeFont();
    void ChangePenWidth();
    void ChangePenStyle();
    void ChangePenMode();
    void ChangeBrushStyle();
    void TypePattern();
    void ErasePattern();
    void PastePattern();
    void ChoosePattern();

    // Input helpers: each sends real input and tells the model.
    void Push(QAbstractButton* button);
    void ShowPage(int page);
    std::optional<int> KeyOnList(QComboBox* list, int index);
    int KeyOnSpinBox(QSpinBox* box, int value);
    QString KeyOnEdit(QLineEdit* edit, const QString& text, const QString& typed);
    void EditColour(QAbstractButton* button, TColor preset);
    void Reveal(QWidget* control);
    void ForgetPointer();

    // The mouse rules over the output window's controls, and the drag.
    TControl Under(QPoint p) const;
    QRect RectOf(TControl control) const;
    TControl Receiver(TReceiver receiver, QPoint p) const;
    void ModelMoveIfNeeded(QPoint p);
    void Mouse(TInput input, Qt::MouseButton button, QPoint p);
    void Drag(TInput input, QPoint p);

    // The windows' reactions.
    TSurfaceModel& Surface() { return FSurfaces[FCurrent == TControl::Image]; }
    const TSurfaceModel& SurfaceOf(TControl control) const
    {
        return FSurfaces[control == TControl::Image];
    }
    TCanvas& CanvasOf(TControl control) const;
    void Select(TControl control);
    void Feedback(QPoint p);
    void CommitAndReport(QPoint p);
    void Wiggle(TWiggleInput input);
    // Draws the figure at FWigglePos, or erases it: the pen ends at its right end.
    void DrawFigure(TFigure figure);
    void PatternChanged(const QString& text);
    void Load(const QString& path);
    void Expect(const QString& report) { FExpectedReports << report; }

    std::uint32_t FSeed;
    int FIndex = 0;
    std::mt19937 FRandom;
    const TFiles& FFiles;
    const TReportRecorder& FReports;
    std::deque<QString> FRecent;
    TfrmDraw* FDraw;
    TfrmApp* FApp;
    TPointer FPointer{frmOutput};
    // What the dialog scripts are to answer, and the presets they were shown.
    bool FConfirm = false;
    TColor FColourAnswer = 0;
    QString FPathAnswer;
    QStringList FPresets;
    QStringList FExpectedPresets;

    // The pointer: where TPointer left it (none after input to another window),
    // the buttons held, who holds the mouse and the buttons whose release
    // inside the holder would be a click.
    std::optional<QPoint> FPos;
    Qt::MouseButtons FHeld;
    THold FHold = THold::Free;
    TControl FHolder = TControl::None;
    Qt::MouseButtons FClickButtons;

    // The output window.
    QSize FFormSize{ImageWidth, ImageHeight};
    bool FImageMade = false;
    TControl FCurrent = TControl::Form;
    TRect FClipRect{0, 0, ImageWidth, ImageHeight};
    TSurfaceModel FSurfaces[2];

    // The drawing window.
    TDrag FDrag = TDrag::Idle;
    TPoint FStartPoint;
    TPoint FLastPoint;
    int FPage = 0;
    bool FRubber = false;
    bool FImageShown = false;
    bool FStretch = false;
    bool FTextRect = false;
    int FHAlign = 0;
    int FVAlign = 0;
    QString FFileName;
    QString FText;
    QString FPointerText = QStringLiteral("X:  Y:");
    QString FDrawingAt = QStringLiteral("Drawing at ");
    TWiggle FWiggle = TWiggle::Idle;
    TFigure FWiggleFigure = TFigure::Flat;
    TPoint FWigglePos;
    int FInterval = 100;

    // The appearance window.
    int FBrushStyleShown = 0;
    QString FPattern;
    TBitmap FNoPicture;
    QStringList FExpectedReports;
};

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
    const bool held = FHeld != Qt::NoButton;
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

// QTest takes (0, 0) for no position at all and sends the event to the middle
// of the window; the pixel below stands in for it.
QPoint Sendable(QPoint p)
{
    return p.isNull() ? QPoint(0, 1) : p;
}

// Mostly over the image's area, now and then on its edges or the window's.
QPoint TSession::InWindow()
{
    const int w = FFormSize.width(), h = FFormSize.height();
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
        return Sendable({Int(-300, FFormSize.width() + 300), Int(-300, FFormSize.height() + 300)});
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
    const QPoint p = FHeld ? Anywhere() : InWindow();
    Note(QStringLiteral("move ") + Text(p));
    FPointer.Move(p);
    Mouse(TInput::Move, Qt::NoButton, p);
}

void TSession::PressButton()
{
    std::vector<Qt::MouseButton> free;
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (!FHeld.testFlag(button))
            free.push_back(button);
    if (free.empty())
        return ReleaseButton();
    const Qt::MouseButton button = free[std::size_t(Int(0, int(free.size()) - 1))];
    const QPoint p = FHeld ? Anywhere() : InWindow();
    const Qt::KeyboardModifiers keys = Chance(20) ? Qt::ShiftModifier : Qt::NoModifier;
    Note(QStringLiteral("press %1 %2%3")
             .arg(ButtonName(button), Text(p), keys ? QStringLiteral(" shift") : QString()));
    FPointer.Press(button, p, keys);
    ModelMoveIfNeeded(p);
    Mouse(TInput::Press, button, p);
}

void TSession::ReleaseButton()
{
    std::vector<Qt::MouseButton> held;
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (FHeld.testFlag(button))
            held.push_back(button);
    const Qt::MouseButton button = held[std::size_t(Int(0, int(held.size()) - 1))];
    const QPoint p = Chance(30) && FPos ? *FPos : Anywhere();
    Note(QStringLiteral("release %1 %2").arg(ButtonName(button), Text(p)));
    FPointer.Release(button, p);
    ModelMoveIfNeeded(p);
    Mouse(TInput::Release, button, p);
}

void TSession::ClickSurface()
{
    const Qt::MouseButton button =
        OneOf({Qt::LeftButton, Qt::LeftButton, Qt::MiddleButton, Qt::RightButton});
    const QPoint p = InWindow();
    Note(QStringLiteral("click %1 %2").arg(ButtonName(button), Text(p)));
    FPointer.Click(button, p);
    ModelMoveIfNeeded(p);
    Mouse(TInput::Press, button, p);
    Mouse(TInput::Release, button, p);
}

// A click and, soon enough, the second press, whose button stays down.
void TSession::DoubleClick()
{
    const Qt::MouseButton button = OneOf({Qt::LeftButton, Qt::MiddleButton, Qt::RightButton});
    const QPoint p = InWindow();
    Note(QStringLiteral("double %1 %2").arg(ButtonName(button), Text(p)));
    FPointer.Click(button, p);
    FPointer.SecondPress(button, p);
    ModelMoveIfNeeded(p);
    Mouse(TInput::Press, button, p);
    Mouse(TInput::Release, button, p);
    Mouse(TInput::SecondPress, button, p);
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
        Drag(TInput::Press, p);
    } else if (which == 1) {
        FDraw->MoveDraw(frmOutput, {}, p.x(), p.y());
        Drag(TInput::Move, p);
    } else {
        FDraw->EndDraw(frmOutput, mbRight, {}, p.x(), p.y());
        Drag(TInput::Release, p);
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
    FFormSize = size;
}

// ---- The drawing window

void TSession::ChangePage()
{
    ShowPage((FPage + Int(1, TfrmDraw::PageCount - 1)) % TfrmDraw::PageCount);
}

void TSession::ToggleCheckBox()
{
    const int which = Int(0, 3);
    QCheckBox* const boxes[] = {FDraw->chkRubber, FDraw->chkImage, FDraw->chkStretch,
                                FDraw->chkTextRect};
    bool* const flags[] = {&FRubber, &FImageShown, &FStretch, &FTextRect};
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
    Wiggle(TWiggleInput::Click);
}

void TSession::TimerSteps()
{
    const int count = OneOf({1, 1, 2, 3, 7, 20, 60});
    Note(QStringLiteral("timer %1").arg(count));
    for (int i = 0; i < count; ++i) {
        FDraw->Timer1.Trigger();
        Wiggle(TWiggleInput::Timer);
    }
}

void TSession::ChangeInterval()
{
    ShowPage(TfrmDraw::AnimatePage);
    FInterval = KeyOnSpinBox(FDraw->spinInterval, FInterval);
}

void TSession::ChooseBitmapFile()
{
    ShowPage(TfrmDraw::BitmapPage);
    FConfirm = Chance(75);
    FPathAnswer = PathToChoose();
    Note(
        QStringLiteral("bitmap file %1").arg(FConfirm ? FPathAnswer : QStringLiteral("cancelled")));
    FExpectedPresets << QStringLiteral("Open|") + FFileName;
    Push(FDraw->cmdFileName);
    if (FConfirm) {
        FFileName = FPathAnswer;
        Load(FFileName);
    }
}

void TSession::TypeFileName()
{
    ShowPage(TfrmDraw::BitmapPage);
    FFileName = KeyOnEdit(FDraw->edtFileName, FFileName, PatternText());
}

void TSession::TypeText()
{
    ShowPage(TfrmDraw::TextPage);
    const QString typed =
        OneOf({QStringLiteral("Hg"), QStringLiteral(" Plenk "), QStringLiteral("ÄÖü€"),
               QString(30, u'W'), QStringLiteral("&% x")});
    FText = KeyOnEdit(FDraw->edtText, FText, typed);
}

void TSession::ChangeAlignment()
{
    ShowPage(TfrmDraw::TextPage);
    const bool horizontal = Chance(50);
    int& align = horizontal ? FHAlign : FVAlign;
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
    EditColour(FApp->cmdColour, Surface().Pen.Color());
    if (FConfirm)
        Surface().Pen.SetColor(FColourAnswer);
}

void TSession::ChangeBrushColour()
{
    EditColour(FApp->cmdBrushColour, Surface().Brush.Color());
    if (FConfirm)
        Surface().Brush.SetColor(FColourAnswer);
}

void TSession::ChangeFontColour()
{
    EditColour(FApp->Button1, Surface().Font.Color());
    if (FConfirm)
        Surface().Font.SetColor(FColourAnswer);
}

void TSession::ChangeFont()
{
    FConfirm = Chance(70);
    Note(FConfirm ? QStringLiteral("font confirmed") : QStringLiteral("font cancelled"));
    FExpectedPresets << Text(Surface().Font);
    Push(FApp->cmdFont);
    if (FConfirm)
        Surface().Font.Assign(FApp->FontDialog1.Font());
}

void TSession::ChangePenWidth()
{
    Surface().Pen.SetWidth(KeyOnSpinBox(FApp->SpinEdit1, Surface().Pen.Width()));
}

void TSession::ChangePenStyle()
{
    if (const auto index = KeyOnList(FApp->ComboBox1, int(Surface().Pen.Style())))
        Surface().Pen.SetStyle(TPenStyle(*index));
}

void TSession::ChangePenMode()
{
    if (const auto index = KeyOnList(FApp->ComboBox2, int(Surface().Pen.Mode())))
        Surface().Pen.SetMode(TPenMode(*index));
}

// The list shows the style last picked or shown by the hand-over, which a
// pattern loaded since makes read bsSolid.
void TSession::ChangeBrushStyle()
{
    if (const auto index = KeyOnList(FApp->ComboBox3, FBrushStyleShown)) {
        FBrushStyleShown = *index;
        Surface().Brush.SetStyle(TBrushStyle(*index));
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
        FPattern += c;
        PatternChanged(FPattern);
    }
}

// Characters taken off a full path one by one would walk up through
// directories outside the fixture.
void TSession::ErasePattern()
{
    const bool all = Chance(50) || QDir::isAbsolutePath(FPattern);
    Note(all ? QStringLiteral("erase Edit3") : QStringLiteral("backspace Edit3"));
    Reveal(FApp->Edit3);
    if (all)
        QTest::keyClick(FApp->Edit3, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(FApp->Edit3, Qt::Key_Backspace);
    const QString text = all ? QString() : FPattern.chopped(FPattern.isEmpty() ? 0 : 1);
    if (text != FPattern) {
        FPattern = text;
        PatternChanged(FPattern);
    }
}

// The whole text replaced in one change.
void TSession::PastePattern()
{
    const QString text = PathToChoose();
    if (text == FPattern)
        return ErasePattern();
    Note(QStringLiteral("paste into Edit3 \"%1\"").arg(text));
    Reveal(FApp->Edit3);
    QApplication::clipboard()->setText(text);
    QTest::keyClick(FApp->Edit3, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(FApp->Edit3, Qt::Key_V, Qt::ControlModifier);
    FPattern = text;
    PatternChanged(FPattern);
}

void TSession::ChoosePattern()
{
    FConfirm = Chance(75);
    FPathAnswer = PathToChoose();
    Note(QStringLiteral("pattern file %1")
             .arg(FConfirm ? FPathAnswer : QStringLiteral("cancelled")));
    FExpectedPresets << QStringLiteral("Open|") + FPattern;
    Push(FApp->cmdBrushBitmap);
    if (FConfirm && FPathAnswer != FPattern) {
        FPattern = FPathAnswer;
        PatternChanged(FPattern);
    }
}

// ---- Input helpers

// A button or check box pushed: now and then by a click while no button is
// held on the output window, otherwise by the space key.
void TSession::Push(QAbstractButton* button)
{
    Reveal(button);
    if (!FHeld && Chance(40)) {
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
    if (page == FPage)
        return;
    Note(QStringLiteral("page %1").arg(page));
    if (!FHeld && Chance(50)) {
        QTabBar* tabs = FDraw->PageControl1->tabBar();
        ClickInside(tabs, tabs->tabRect(page).center());
        ForgetPointer();
        FPage = page;
        return;
    }
    const bool back = (FPage - page + TfrmDraw::PageCount) % TfrmDraw::PageCount <
                      (page - FPage + TfrmDraw::PageCount) % TfrmDraw::PageCount;
    while (FPage != page) {
        QTest::keyClick(FDraw->PageControl1, Qt::Key_Tab,
                        back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
        FPage = (FPage + (back ? TfrmDraw::PageCount - 1 : 1)) % TfrmDraw::PageCount;
    }
}

// A key on a closed list or, while no button is held, an entry picked in the
// opened list. Returns the index chosen when the list raised its reaction: a
// key only when it moved the choice, a pick always.
std::optional<int> TSession::KeyOnList(QComboBox* list, int index)
{
    Reveal(list);
    const int last = list->count() - 1;
    if (!FHeld && Chance(20)) {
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
    FExpectedPresets << Text(preset);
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
    FPos.reset();
}

// ---- Mouse rules

TControl TSession::Under(QPoint p) const
{
    if (!RectOf(TControl::Form).contains(p))
        return TControl::None;
    return FImageShown && RectOf(TControl::Image).contains(p) ? TControl::Image : TControl::Form;
}

QRect TSession::RectOf(TControl control) const
{
    return control == TControl::Image ? QRect(0, 0, ImageWidth, ImageHeight)
                                      : QRect(QPoint(0, 0), FFormSize);
}

TControl TSession::Receiver(TReceiver receiver, QPoint p) const
{
    switch (receiver) {
    case TReceiver::UnderPointer: return Under(p);
    case TReceiver::Holder: return FHolder;
    case TReceiver::UnderPointerElseHolder: break;
    }
    return Under(p) == TControl::None ? FHolder : Under(p);
}

void TSession::ModelMoveIfNeeded(QPoint p)
{
    if (FPos != p)
        Mouse(TInput::Move, Qt::NoButton, p);
}

// One input on the output window, by its rule: the control it reaches, the
// click a release makes, and what reaches the drawing window.
void TSession::Mouse(TInput input, Qt::MouseButton button, QPoint p)
{
    const TMouseRule& rule = RuleFor(MouseRules, FHold, input);
    if (input == TInput::Move)
        FPos = p;
    if (rule.LostLeftOrAbove && (p.x() < 0 || p.y() < 0))
        return;
    const TControl receiver = Receiver(rule.Receiver, p);
    if (input == TInput::Move) {
        if (receiver == TControl::None)
            return;
        if (receiver == TControl::Image)
            FImageMade = true;
        if (receiver == FCurrent)
            FPointerText = QStringLiteral("X: %1, Y: %2").arg(p.x()).arg(p.y());
        FHold = rule.To;
        return Drag(input, p);
    }
    if (input != TInput::Release) {
        if (FHold == THold::Free)
            FHolder = receiver;
        FHeld |= button;
        // The right button never clicks.
        if (rule.Clicks && button != Qt::RightButton)
            FClickButtons |= button;
        FHold = rule.To;
        // The second press of a double-click reaches the drawing window as one more press.
        return Drag(TInput::Press, p);
    }
    const bool click =
        rule.Clicks && FClickButtons.testFlag(button) && RectOf(receiver).contains(p);
    FHeld &= ~button;
    FClickButtons.setFlag(button, false);
    FHold = FHeld ? rule.To : THold::Free;
    if (FHold == THold::Free) {
        FHolder = TControl::None;
        FClickButtons = {};
    }
    if (click)
        Select(receiver);
    Drag(input, p);
}

// A press, move or release reaching the drawing window, by the drag table.
void TSession::Drag(TInput input, QPoint p)
{
    const TDragRule& rule = RuleFor(DragRules, FDrag, input);
    switch (rule.Step) {
    case TDragStep::Nothing: break;
    case TDragStep::Press:
        FStartPoint = FLastPoint = {p.x(), p.y()};
        Surface().PenPos = FStartPoint;
        break;
    case TDragStep::Feedback: Feedback(p); break;
    case TDragStep::CommitAndReport: CommitAndReport(p); break;
    }
    FDrag = rule.To;
}

// ---- The windows' reactions

TCanvas& TSession::CanvasOf(TControl control) const
{
    return control == TControl::Image ? frmOutput->Image1->Canvas() : frmOutput->Canvas();
}

// The surface hand-over; the appearance window empties the pattern field,
// which takes the pattern off the new surface.
void TSession::Select(TControl control)
{
    if (control == FCurrent)
        return;
    FCurrent = control;
    FImageMade = FImageMade || control == TControl::Image;
    FClipRect = {0, 0, RectOf(control).width(), RectOf(control).height()};
    FBrushStyleShown = int(Surface().Brush.Style());
    if (!FPattern.isEmpty()) {
        FPattern.clear();
        PatternChanged(FPattern);
    }
}

void TSession::Feedback(QPoint p)
{
    const TFeedback feedback = ToolRules[FPage].Feedback;
    if (!FRubber || feedback == TFeedback::None)
        return;
    FLastPoint = {p.x(), p.y()};
    Surface().PenPos = feedback == TFeedback::Line ? FLastPoint : FStartPoint;
}

void TSession::CommitAndReport(QPoint p)
{
    const TToolRule& tool = ToolRules[FPage];
    const TPoint release{p.x(), p.y()};
    if (FRubber && tool.Feedback != TFeedback::None) {
        FLastPoint = release;
        Surface().PenPos = FStartPoint;
    }
    if (tool.Pen == TCommitPen::AtRelease)
        Surface().PenPos = release;
    FDrawingAt =
        QStringLiteral("Drawing at %1, %2").arg(Surface().PenPos.X).arg(Surface().PenPos.Y);
}

void TSession::Wiggle(TWiggleInput input)
{
    const TWiggleRule& rule = RuleFor(WiggleRules, FWiggle, input);
    switch (rule.Step) {
    case TWiggleStep::Nothing:
    case TWiggleStep::StopRequest: break;
    case TWiggleStep::Start:
        FWigglePos = {0, FClipRect.Bottom / 2};
        FWiggleFigure = TFigure::Flat;
        DrawFigure(TFigure::Flat);
        break;
    case TWiggleStep::Step:
        // The figure is erased; the flat one gives way to the bump 10 further
        // on, back at 0 past the right edge, the bump to the flat one in place.
        DrawFigure(FWiggleFigure);
        if (FWiggleFigure == TFigure::Flat) {
            FWigglePos.X += 10;
            if (FWigglePos.X > FClipRect.Right)
                FWigglePos.X = 0;
        }
        FWiggleFigure = FWiggleFigure == TFigure::Flat ? TFigure::Bump : TFigure::Flat;
        DrawFigure(FWiggleFigure);
        break;
    case TWiggleStep::Erase: DrawFigure(FWiggleFigure); break;
    }
    FWiggle = rule.To;
}

void TSession::DrawFigure(TFigure figure)
{
    Surface().PenPos = {FWigglePos.X + FigureWidth(figure), FWigglePos.Y};
}

void TSession::PatternChanged(const QString& text)
{
    TBrush& brush = Surface().Brush;
    if (text.isEmpty()) {
        brush.SetBitmap(nullptr);
        return;
    }
    const TFiles::TEntry* entry = FFiles.Find(text);
    if (!entry)
        return;
    Load(text);
    if (entry->Load == TFiles::Picture)
        brush.SetBitmap(entry->Bitmap.get());
    else if (entry->Load == TFiles::Empty)
        brush.SetBitmap(&FNoPicture);
}

void TSession::Load(const QString& path)
{
    const TFiles::TEntry* entry = FFiles.Find(path);
    if (entry && entry->Load == TFiles::FormatError)
        Expect(QStringLiteral("Image format not recognized."));
    else if (!entry || entry->Load == TFiles::OpenError)
        Expect(QStringLiteral("Cannot open file %1.").arg(path));
}

// ---- The check

QString TSession::Faults() const
{
    QStringList faults;
    const auto expect = [&faults](const char* what, const auto& actual, const auto& expected) {
        if (!(actual == expected))
            faults << QStringLiteral("%1 is %2, expected %3")
                          .arg(QLatin1String(what), Text(actual), Text(expected));
    };
    expect("error reports", FReports.Texts, FExpectedReports);
    expect("error report titles", FReports.Titles, QStringList(FReports.Titles.size(), Title));
    expect("dialog presets", FPresets, FExpectedPresets);

    expect("output window size", frmOutput->size() == FFormSize, true);
    expect("Image1 shown", !frmOutput->Image1->isHidden(), FImageShown);
    expect("image surface made", frmOutput->Image1->Picture() != nullptr, FImageMade);
    for (const TControl control : {TControl::Form, TControl::Image}) {
        if (control == TControl::Image && !FImageMade)
            continue;
        const TCanvas& canvas = CanvasOf(control);
        const TSurfaceModel& model = SurfaceOf(control);
        const char* name = control == TControl::Image ? "image surface" : "window surface";
        if (canvas.Pen() != model.Pen || canvas.Brush() != model.Brush ||
            canvas.Font() != model.Font || canvas.PenPos() != model.PenPos) {
            faults << QStringLiteral("%1: %2, %3, %4, pen at %5; expected %6, %7, %8, pen at %9")
                          .arg(QLatin1String(name), Text(canvas.Pen()), Text(canvas.Brush()),
                               Text(canvas.Font()), Text(canvas.PenPos()), Text(model.Pen),
                               Text(model.Brush), Text(model.Font), Text(model.PenPos));
        }
    }

    TCanvas* current = &CanvasOf(FCurrent);
    expect("drawing window's surface is the current one", FDraw->CurrentCanvas() == current, true);
    expect("appearance window's surface is the current one", FApp->CurrentCanvas() == current,
           true);
    expect("FClipRect", FDraw->ClipRect(), FClipRect);
    expect("FMouseDown", FDraw->MouseDown(), FDrag == TDrag::Pressed);
    expect("FStartPoint", FDraw->StartPoint(), FStartPoint);
    expect("FLastPoint", FDraw->LastPoint(), FLastPoint);
    expect("StatusBar1 panel 0", FDraw->StatusBar1->PanelText(0),
           FCurrent == TControl::Image ? QStringLiteral("Drawing on Image")
                                       : QStringLiteral("Drawing on Form"));
    expect("StatusBar1 panel 1", FDraw->StatusBar1->PanelText(1), FPointerText);
    expect("StatusBar2 panel 0", FDraw->StatusBar2->PanelText(0), FDrawingAt);

    expect("page", FDraw->PageControl1->PageIndex(), FPage);
    expect("chkRubber", FDraw->chkRubber->isChecked(), FRubber);
    expect("chkImage", FDraw->chkImage->isChecked(), FImageShown);
    expect("chkStretch", FDraw->chkStretch->isChecked(), FStretch);
    expect("chkTextRect", FDraw->chkTextRect->isChecked(), FTextRect);
    expect("cmbHAlign", FDraw->cmbHAlign->currentIndex(), FHAlign);
    expect("cmbVAlign", FDraw->cmbVAlign->currentIndex(), FVAlign);
    expect("cmbVAlign items", FDraw->cmbVAlign->count(), 3);
    expect("edtFileName", FDraw->edtFileName->text(), FFileName);
    expect("edtText", FDraw->edtText->text(), FText);
    const TWiggleState& wiggle = WiggleStates.at(FWiggle);
    expect("Timer1 enabled", FDraw->Timer1.Enabled(), wiggle.TimerOn);
    expect("Timer1 interval", FDraw->Timer1.Interval(), FInterval);
    expect("spinInterval", FDraw->spinInterval->value(), FInterval);
    expect("cmdWiggle", FDraw->cmdWiggle->text(), QString::fromLatin1(wiggle.Caption));

    const TSurfaceModel& shown = SurfaceOf(FCurrent);
    const auto swatch = [](const QLineEdit* edit) {
        return FromQColor(edit->palette().color(QPalette::Base));
    };
    expect("Edit1 colour", swatch(FApp->Edit1), shown.Pen.Color());
    expect("SpinEdit1", FApp->SpinEdit1->value(), shown.Pen.Width());
    expect("ComboBox1", FApp->ComboBox1->currentIndex(), int(shown.Pen.Style()));
    expect("ComboBox2", FApp->ComboBox2->currentIndex(), int(shown.Pen.Mode()));
    expect("Edit2 colour", swatch(FApp->Edit2), shown.Brush.Color());
    expect("ComboBox3", FApp->ComboBox3->currentIndex(), FBrushStyleShown);
    expect("Edit3", FApp->Edit3->text(), FPattern);
    expect("Edit4 colour", swatch(FApp->Edit4), shown.Font.Color());
    return faults.join(u'\n');
}

// QTest warns of every event outside the window, and the offscreen platform
// of every raise and grab; none of it says anything here.
QtMessageHandler PreviousHandler = nullptr;

void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(u"occurs outside target window") ||
        message.contains(u"This plugin does not support"))
        return;
    PreviousHandler(type, context, message);
}

} // namespace

class tst_StateFuzz : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void randomSessions_data();
    void randomSessions();

private:
    TFiles FFiles;
    std::optional<TWindowFixture> FFixture;
};

void tst_StateFuzz::initTestCase()
{
    TCrashNote::Install();
    PreviousHandler = qInstallMessageHandler(QuietHandler);
    FFiles.Make();
}

void tst_StateFuzz::cleanupTestCase()
{
    qInstallMessageHandler(PreviousHandler);
}

void tst_StateFuzz::init()
{
    FFixture.emplace();
    TTimer::SetHandDriven(true);
    QVERIFY(QDir::setCurrent(FFiles.Dir()));
    FFixture->StartProgram();
    ShowOutput();
}

void tst_StateFuzz::cleanup()
{
    FFixture.reset();
}

void tst_StateFuzz::randomSessions_data()
{
    QTest::addColumn<quint32>("seed");
    for (const quint32 seed : {1u, 2718u, 31415u, 20240607u})
        QTest::addRow("seed %u", seed) << seed;
}

// Every step keeps the windows where the model says: the drag fields, the
// pen, brush and font of both surfaces after every transient figure, the
// status texts and the error reports, which only the two loading errors make.
void tst_StateFuzz::randomSessions()
{
    QFETCH(quint32, seed);
    TSession session(seed, FFiles, FFixture->Reports);
    QElapsedTimer clock;
    clock.start();
    int step = 0;
    for (; step < StepsPerSeed && clock.elapsed() < MillisPerSeed; ++step) {
        session.Step(step);
        Settle();
        const QString faults = session.Faults();
        if (!faults.isEmpty())
            QFAIL(qPrintable(QStringLiteral("seed %1, step %2:\n%3\nthe last steps:\n%4")
                                 .arg(seed)
                                 .arg(step)
                                 .arg(faults, session.Recent())));
    }
    TCrashNote::Set({});
    qInfo("seed %u: %d steps in %lld ms, %lld error reports", seed, step, clock.elapsed(),
          qlonglong(FFixture->Reports.Texts.size()));
}

QTEST_MAIN(tst_StateFuzz)
#include "tst_statefuzz.moc"
