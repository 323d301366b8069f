#pragma once
// The X server as a user and a screen see it: windows found by caption, their
// place and stacking, real pointer input through XTest, and pixels read back.

#include <TestImages.h>

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TXServer
{
public:
    using TWindowId = unsigned long;

    // Opens the display named by DISPLAY; fails the process when there is none.
    TXServer();
    ~TXServer();
    TXServer(const TXServer&) = delete;
    TXServer& operator=(const TXServer&) = delete;

    // A mapped top-level window whose caption is exactly `caption`; under a
    // window manager, the program's window inside the manager's frame.
    std::optional<TWindowId> FindWindow(const QString& caption) const;
    QString Caption(TWindowId window) const;
    // Position on the screen and size of the window's own area.
    QRect Geometry(TWindowId window) const;
    // Position of the window (or of the frame around it) among the top-level
    // windows, bottom first.
    int StackIndex(TWindowId window) const;
    // The window on top of all the mapped ones that show on the screen, as the
    // server stacks them; a window manager's frame stands for the window in it.
    std::optional<TWindowId> Topmost() const;

    // Bits a pixel of the screen.
    int Depth() const;
    // Whether a window manager runs on the screen (it owns WM_S0).
    bool WindowManaged() const;

    // From now on, the top-level windows mapped and unmapped are recorded;
    // what was recorded before is dropped.
    void WatchMapping();
    struct TMapChange
    {
        TWindowId Window;
        bool Mapped;
    };
    // What was mapped and unmapped since the last call, in the server's order.
    std::vector<TMapChange> MapChanges();

    // Pointer input, in screen coordinates; button 1 left, 2 middle, 3 right.
    void MoveTo(QPoint pos);
    void Press(int button);
    void Release(int button);
    void Click(QPoint pos, int button = 1);
    // Whether the keyboard's focus is on the window or inside it.
    bool HasKeyboard(TWindowId window) const;
    // Keys by their X names ("ctrl+a", "Return") and text, typed through
    // xdotool to whichever window has the keyboard; false when xdotool fails.
    bool Keys(const QStringList& keys);
    bool Type(const QString& text);

    // The screen's pixels in that rectangle, as RGB32 whatever the screen's
    // depth: each channel scaled to 8 bits.
    QImage Grab(const QRect& rect) const;
    // How the screen's pixels in that rectangle differ from `expected` (FirstDifference) once
    // they are the same or 10 seconds have passed: empty when they came to be the same.
    QString ShownDifference(const QRect& rect, const QImage& expected) const;

    // A plain window of our own, shown over everything, and hidden again.
    TWindowId ShowCover(const QRect& rect);
    void HideCover(TWindowId cover);

    void MoveWindow(TWindowId window, QPoint pos);
    void RaiseWindow(TWindowId window);
    void LowerWindow(TWindowId window);
    void ResizeWindow(TWindowId window, QSize size);
    // Asks the window to close, as a window manager's close button would.
    void RequestClose(TWindowId window);
    // Destroys the window, as any other client of the server may.
    void DestroyWindow(TWindowId window);

private:
    void Sync() const;
    // The window itself when it has a caption, else its child that has one:
    // the window a window manager's frame holds.
    TWindowId ClientOf(TWindowId topLevel) const;
    bool Viewable(TWindowId window) const;

    struct _XDisplay* FDisplay;
    TWindowId FRoot;
};

// Helpers of the end-to-end tests around the program.
namespace E2E {

// Longer than any double-click interval, so that two clicks stay two clicks.
constexpr int BetweenClicks = 600;
// Long enough for a window just mapped (a cover) to be drawn.
constexpr int ForNewWindow = 300;
// Where the pointer waits between clicks, clear of the program's windows.
constexpr QPoint Aside{1200, 1000};

// Where both page controls lie in their windows, as the layouts place them:
// the tab row, and the top-left of the pages below it.
constexpr QPoint TabRow{8, 10};
constexpr int TabRowHeight = 24;
constexpr QPoint PageOrigin{10, 43};

// Polls until the condition holds; false once `timeout` milliseconds have passed.
bool WaitFor(const std::function<bool()>& condition, int timeout = 30000);

// The mapped window captioned `caption` once it has the keyboard, which a
// program gives a window only after the server has mapped it: keys typed
// before go elsewhere. None if that does not happen within 10 seconds.
std::optional<TXServer::TWindowId> AwaitKeyboard(const TXServer& x, const QString& caption);

// The centres of the runs of dark columns or rows across a strip, such as the
// labels on a tab row: dark lines less than `gap` apart belong to one run.
enum class TLines { Columns, Rows };
std::vector<int> DarkRunCentres(const QImage& strip, TLines lines, int gap);

// The centre of the tab of `page` (counted from the left) on the screen, found
// by its label once the window shows it; none when the labels do not show.
std::optional<QPoint> PageTab(const TXServer& x, TXServer::TWindowId window, int page);

// The program's three windows.
struct TPlenkWindows
{
    TXServer::TWindowId Output = 0;
    TXServer::TWindowId Draw = 0;
    TXServer::TWindowId App = 0;
};

// Starts the program named by PLENK_PROGRAM, in the process's working directory,
// its output passed on as `channels` says; false if it does not start.
bool LaunchPlenk(QProcess& program, const QProcessEnvironment& environment,
                 const QStringList& arguments = {},
                 QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels);
// The three windows, once all of them are mapped on the X server.
std::optional<TPlenkWindows> FindPlenk(const TXServer& x);
// Starts the program on the X server and waits for its three windows; none if
// they do not show.
std::optional<TPlenkWindows> StartPlenk(QProcess& program, const TXServer& x);
// Kills the program if it still runs and waits for its end.
void StopPlenk(QProcess& program);

} // namespace E2E
