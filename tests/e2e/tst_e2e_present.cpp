// The output window's surfaces as the X server holds them, with the program in
// this process on Qt's xcb platform: after every step of random rubber-band
// drags, on either surface, at 465x377 and at 3840x2160, the window's pixels
// read back from the server are the surface's, the image's picture where the
// shown image covers the window surface; so they stay through repaints the
// program did not ask for in the middle of a drag, through a change larger
// than the memory shared with the server, and the shared memory ends with
// the program. The pixels are read on Qt's own connection, after every request
// the program sent; the tool windows' places are left out.
//
// PLENK_EXPECT_PATH names the way the surfaces must reach the server here (the
// test runs with and without MIT-SHM, and at device pixel ratios of 1, 2 and
// 3, where each surface pixel is a block of so many pixels square and the
// large window is as large in device pixels).

#include "ControlLooks.h"
#include "DrawingChecks.h"
#include "SharedSegments.h"
#include "TWindowFixture.h"
#include "TXServer.h"

#include <TApplication.h>
#include <TBitmap.h>
#include <TGuard.h>
#include <TImage.h>
#include <TStatusBar.h>
#include <ufrmApp.h>
#include <ufrmDraw.h>
#include <ufrmOutput.h>

#include <QCheckBox>
#include <QEventLoop>
#include <QPainter>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <sys/uio.h>
#include <xcb/xcb.h>

// The writes on a connection to the X server that the test watches: this
// program's writev and sendmsg stand before the C library's, so that each
// flush xcb sends is counted.
namespace Writes {
std::atomic<int> Watched{-1};
std::atomic<int> Count{0};
} // namespace Writes

extern "C" ssize_t writev(int fd, const iovec* vector, int count)
{
    static const auto next = reinterpret_cast<decltype(&writev)>(dlsym(RTLD_NEXT, "writev"));
    if (fd == Writes::Watched)
        ++Writes::Count;
    return next(fd, vector, count);
}

extern "C" ssize_t sendmsg(int fd, const msghdr* message, int flags)
{
    static const auto next = reinterpret_cast<decltype(&sendmsg)>(dlsym(RTLD_NEXT, "sendmsg"));
    if (fd == Writes::Watched)
        ++Writes::Count;
    return next(fd, message, flags);
}

namespace {

const QSize Small{465, 377};
// In device pixels.
const QSize Large{3840, 2160};

int Scale()
{
    return int(qGuiApp->devicePixelRatio());
}

QSize LargeWindow()
{
    return Large / Scale();
}

xcb_connection_t* QtConnection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// The window's pixels as the server holds them, read on Qt's connection, so
// after every put the program sent before.
QImage ServerPixels(QWidget* window)
{
    xcb_connection_t* connection = QtConnection();
    const QSize size = window->size() * window->windowHandle()->devicePixelRatio();
    const xcb_get_image_cookie_t cookie =
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(window->winId()), 0, 0,
                      std::uint16_t(size.width()), std::uint16_t(size.height()), ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection, cookie, nullptr), &std::free);
    if (!reply || xcb_get_image_data_length(reply.get()) < size.width() * size.height() * 4)
        return {};
    QImage pixels(size, QImage::Format_RGB32);
    const auto* data = reinterpret_cast<const quint32*>(xcb_get_image_data(reply.get()));
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(pixels.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = 0xff000000u | data[std::size_t(y) * std::size_t(size.width()) + x];
    }
    return pixels;
}

// What the output window shows: the window surface, and the image's picture
// over it where the image is shown.
QImage Composed()
{
    QImage shown = frmOutput->SurfaceImage().copy();
    const TImage* image = frmOutput->Image1;
    if (image->isVisible() && image->Picture()) {
        QPainter painter(&shown);
        painter.setClipRect(image->geometry());
        painter.drawImage(image->pos(), image->Picture()->Image());
    }
    return Blocks(shown, Scale());
}

// Counts the repaints Qt does, of any widget.
class TRepaints : public QObject
{
public:
    TRepaints() { qApp->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint)
            ++Count;
        return false;
    }
};

// A form whose image lies in a scroll area: its scroll range is the image's
// size, larger than the window.
class TScrolledForm : public TForm
{
public:
    explicit TScrolledForm(TForm* owner)
        : TForm(owner)
        , Image(new TImage(this))
    {
        resize(300, 200);
        Image->setGeometry(0, 0, 400, 300);
        setProperty("scrollRange", QSize(400, 300));
    }

    TImage* Image;
};

} // namespace

class tst_E2EPresent : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pathIsTheExpectedOne();
    void randomDragsShowTheSurface_data();
    void randomDragsShowTheSurface();
    void pictureLargerThanTheSharedMemory();
    void repaintsInTheMiddleOfADrag();
    void sharedMemoryEndsWithTheProgram();
    void imageInAScrollAreaShowsAtOnce();
    void nestedHandlersShowWhenTheOutermostEnds();
    void handlersInAModalLoopShowAtOnce();
    void everyMoveShowsItsPositionAtOnce();
    void statusBarAfterAnExpose();
    void oneEventOneFlush_data();
    void oneEventOneFlush();

private:
    // Empty when the server shows what the surfaces hold, outside the tool
    // windows and the cover; else where it does not.
    QString Mismatch() const;
    void SetUpDrag(QSize size, TfrmDraw::TPage page, bool imageShown, bool imageCurrent);
    // Empty once another client of the server reads `expected` where `widget`
    // is, Qt's event loop not run meanwhile; else where it last differed.
    QString ShownWithoutQt(const QWidget& widget, const QImage& expected) const;
    // Where `widget` is, as another client of the server reads it.
    QImage OnScreen(const QWidget& widget) const;

    TXServer FX;
    std::optional<TWindowFixture> FFixture;
    std::unique_ptr<TPointer> FPointer;
    QRect FCover;
};

#define VERIFY_SHOWN(what)                                                                         \
    do {                                                                                           \
        const QString mismatch = Mismatch();                                                       \
        QVERIFY2(mismatch.isEmpty(), qPrintable(QString(what) + QStringLiteral(": ") + mismatch)); \
    } while (false)

void tst_E2EPresent::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // The real pointer rests where no window will be.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    FX.MoveTo(screen.bottomRight());
}

void tst_E2EPresent::init()
{
    FFixture.emplace().StartProgram();
    ShowOutput();
    FPointer = std::make_unique<TPointer>(frmOutput);
    FCover = {};
}

void tst_E2EPresent::cleanup()
{
    FPointer.reset();
    const QStringList reports = TWindowFixture::End(FFixture);
    QVERIFY2(reports.isEmpty(), qPrintable(reports.join(u'\n')));
}

QString tst_E2EPresent::Mismatch() const
{
    const QImage shown = ServerPixels(frmOutput);
    QImage expected = Composed();
    if (shown.size() != expected.size())
        return QStringLiteral("%1x%2 pixels read back for a %3x%4 window")
            .arg(shown.width())
            .arg(shown.height())
            .arg(expected.width())
            .arg(expected.height());
    // Where the tool windows and the cover lie, in device pixels, whatever the
    // server shows is right.
    const int scale = Scale();
    const QPoint origin = frmOutput->mapToGlobal(QPoint(0, 0));
    QRegion hidden;
    const auto hide = [&](const QRect& onScreen) {
        const QRect rect = onScreen.translated(-origin);
        hidden += QRect(rect.topLeft() * scale, rect.size() * scale);
    };
    for (const QWidget* tool :
         {static_cast<QWidget*>(DrawForm()), static_cast<QWidget*>(frmOutput->AppForm())}) {
        if (tool->isVisible())
            hide(tool->frameGeometry());
    }
    hide(FCover);
    {
        QPainter painter(&expected);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setClipRegion(hidden);
        painter.drawImage(0, 0, shown);
    }
    return FirstDifference(shown, expected);
}

void tst_E2EPresent::SetUpDrag(QSize size, TfrmDraw::TPage page, bool imageShown, bool imageCurrent)
{
    if (size != frmOutput->size()) {
        frmOutput->setGeometry(QRect(QPoint(0, 0), size));
        QTRY_COMPARE(frmOutput->SurfaceImage().size(), size);
    }
    TfrmDraw* draw = DrawForm();
    draw->PageControl1->setCurrentIndex(page);
    draw->chkRubber->setChecked(true);
    if (imageShown) {
        ClickControl(draw->chkImage);
        // The first move over the shown image gives it its picture.
        FPointer->Move(QPoint(100, 100));
    }
    if (imageCurrent)
        FPointer->Click(Qt::LeftButton, QPoint(100, 100));
    Settle();
    QCOMPARE(draw->CurrentCanvas(),
             imageCurrent ? &frmOutput->Image1->Canvas() : &frmOutput->Canvas());
}

void tst_E2EPresent::pathIsTheExpectedOne()
{
    const QString expected = qEnvironmentVariable("PLENK_EXPECT_PATH");
    QVERIFY2(!expected.isEmpty(), "PLENK_EXPECT_PATH names the expected path");
    QCOMPARE(QString::fromLatin1(frmOutput->PresentationPath()), expected);
}

void tst_E2EPresent::randomDragsShowTheSurface_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("imageShown");
    QTest::addColumn<bool>("imageCurrent");
    QTest::addColumn<int>("drags");
    // Where the presses land (on the image, or on the window beside it) and
    // where the pointer jumps to.
    QTest::addColumn<QRect>("presses");
    QTest::addColumn<QRect>("jumps");

    const QRect small(QPoint(0, 0), Small);
    const QRect large(QPoint(0, 0), LargeWindow());
    const QRect nearImage(0, 0, 2 * Small.width(), 2 * Small.height());
    const QRect besideImage(Small.width(), 0, Small.width(), 2 * Small.height());
    // clang-format off
    QTest::newRow("465x377 window surface") << Small << false << false << 12 << small << small;
    QTest::newRow("465x377 image") << Small << true << true << 12 << small << small;
    QTest::newRow("3840x2160 window surface") << large.size() << false << false << 5 << large << large;
    QTest::newRow("3840x2160 image") << large.size() << true << true << 4 << small << large;
    QTest::newRow("3840x2160 window surface, the image shown")
        << large.size() << true << false << 6 << besideImage << nearImage;
    // clang-format on
}

// Each drag picks a page (line or rectangle), a pen width and a press point,
// then jumps and creeps around before the release; the server's pixels are checked after the press,
// every move and the release.
void tst_E2EPresent::randomDragsShowTheSurface()
{
    QFETCH(QSize, size);
    QFETCH(bool, imageShown);
    QFETCH(bool, imageCurrent);
    QFETCH(int, drags);
    QFETCH(QRect, presses);
    QFETCH(QRect, jumps);
    QRandomGenerator random(qHash(QByteArray(QTest::currentDataTag())));
    SetUpDrag(size, TfrmDraw::LinePage, imageShown, imageCurrent);
    VERIFY_SHOWN("before the first drag");

    // Past the window's edges too.
    const QRect reach = jumps.adjusted(-60, -60, 60, 60);
    const auto anywhere = [&](const QRect& area) {
        return QPoint(area.left() + random.bounded(area.width()),
                      area.top() + random.bounded(area.height()));
    };
    for (int drag = 0; drag < drags; ++drag) {
        DrawForm()->PageControl1->setCurrentIndex(random.bounded(2) ? TfrmDraw::LinePage
                                                                    : TfrmDraw::RectanglePage);
        const int widths[] = {1, 2, 5, 20};
        DrawForm()->CurrentCanvas()->Pen().SetWidth(widths[random.bounded(4)]);
        QPoint at = anywhere(presses);
        FPointer->Press(Qt::LeftButton, at);
        VERIFY_SHOWN(QStringLiteral("drag %1, press at %2,%3").arg(drag).arg(at.x()).arg(at.y()));
        const int moves = 6 + random.bounded(8);
        for (int move = 0; move < moves; ++move) {
            at = random.bounded(3) == 0
                     ? anywhere(reach)
                     : at + QPoint(random.bounded(-40, 41), random.bounded(-40, 41));
            FPointer->Move(at);
            VERIFY_SHOWN(QStringLiteral("drag %1, move %2 to %3,%4")
                             .arg(drag)
                             .arg(move)
                             .arg(at.x())
                             .arg(at.y()));
        }
        FPointer->Release(Qt::LeftButton, at);
        VERIFY_SHOWN(QStringLiteral("drag %1, release").arg(drag));
    }
}

// One handler stretches a picture over the whole 4K window surface twice, a
// change of 32 MiB each, many times the memory shared with the server, which
// the copies pass through again and again before the server has read them
// all; and on the plain path many times the largest request.
void tst_E2EPresent::pictureLargerThanTheSharedMemory()
{
    const QSize large = LargeWindow();
    SetUpDrag(large, TfrmDraw::RectanglePage, false, false);
    QImage gradient(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            gradient.setPixel(x, y, qRgb(x, y, (x * 7 + y * 13) & 255));
    TBitmap picture;
    picture.SetImage(gradient);
    RunGuarded([&] {
        frmOutput->Canvas().StretchDraw({0, 0, large.width(), large.height()}, &picture);
        frmOutput->Canvas().StretchDraw({large.width(), large.height(), 0, 0}, &picture);
    });
    VERIFY_SHOWN("the stretched picture");
}

// A drag goes on while the window is uncovered, the image shown and hidden and
// the window enlarged, each a repaint the program did not ask for; whatever
// the surface holds after each of them and after every step, the server shows.
void tst_E2EPresent::repaintsInTheMiddleOfADrag()
{
    SetUpDrag(Small, TfrmDraw::RectanglePage, false, false);
    frmOutput->Image1->Canvas().Rectangle(10, 10, 200, 150);
    QPoint at(60, 50);
    FPointer->Press(Qt::LeftButton, at);
    // Where the first step the server does not show went wrong; empty if none.
    const auto creep = [&](int steps, QPoint by) {
        for (int i = 0; i < steps; ++i) {
            at += by;
            FPointer->Move(at);
            if (const QString mismatch = Mismatch(); !mismatch.isEmpty())
                return QStringLiteral("the drag at %1,%2: %3")
                    .arg(at.x())
                    .arg(at.y())
                    .arg(mismatch);
        }
        return QString();
    };
    QCOMPARE(creep(5, {17, 11}), QString());

    const QPoint origin = frmOutput->mapToGlobal(QPoint(0, 0));
    FCover = QRect(origin + QPoint(80, 60), QSize(200, 150));
    // The server counts in device pixels.
    const TXServer::TWindowId cover =
        FX.ShowCover(QRect(FCover.topLeft() * Scale(), FCover.size() * Scale()));
    QCOMPARE(creep(3, {9, 7}), QString());
    FX.HideCover(cover);
    FCover = {};
    QTRY_VERIFY2(Mismatch().isEmpty(), qPrintable("after the uncovering: " + Mismatch()));
    QCOMPARE(creep(3, {-13, 5}), QString());

    DrawForm()->chkImage->setChecked(true);
    QTRY_VERIFY2(Mismatch().isEmpty(), qPrintable("the image shown: " + Mismatch()));
    QCOMPARE(creep(3, {11, -9}), QString());
    DrawForm()->chkImage->setChecked(false);
    QTRY_VERIFY2(Mismatch().isEmpty(), qPrintable("the image hidden: " + Mismatch()));
    QCOMPARE(creep(3, {7, 3}), QString());

    frmOutput->resize(700, 520);
    QTRY_COMPARE(frmOutput->SurfaceImage().size(), QSize(700, 520));
    QTRY_VERIFY2(Mismatch().isEmpty(), qPrintable("the window enlarged: " + Mismatch()));
    QCOMPARE(creep(6, {37, 29}), QString());
    FPointer->Release(Qt::LeftButton, at);
    VERIFY_SHOWN("the release");
}

// The program's one segment is mapped by it and by the server while it runs,
// and by neither once it has ended.
void tst_E2EPresent::sharedMemoryEndsWithTheProgram()
{
    using SharedSegments::Mappings;
    using SharedSegments::PresentName;
    const int segments =
        qEnvironmentVariable("PLENK_EXPECT_PATH").contains(u"shared memory") ? 1 : 0;
    const QString server = SharedSegments::XServer();
    QVERIFY2(!server.isEmpty(), "the X server's process was not found");
    frmOutput->Canvas().Rectangle(10, 10, 100, 100);
    VERIFY_SHOWN("the rectangle");
    QCOMPARE(Mappings(QStringLiteral("self"), PresentName), segments);
    QCOMPARE(Mappings(server, PresentName), segments);

    FFixture->EndApplication();
    free(xcb_get_input_focus_reply(QtConnection(), xcb_get_input_focus(QtConnection()), nullptr));
    QCOMPARE(Mappings(QStringLiteral("self"), PresentName), 0);
    QCOMPARE(Mappings(server, PresentName), 0);
}

// With a scroll range the image moves into a scroll area, scrolled here by
// (50, 40): what is drawn on it reaches the server before the event loop runs
// again, so not through Qt's backing store, and it shows where the image lies
// in the scroll area's view.
void tst_E2EPresent::imageInAScrollAreaShowsAtOnce()
{
    auto* form = TForm::Create<TScrolledForm>(nullptr);
    const auto freeForm = qScopeGuard([form] { form->Free(); });
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    form->move(screen.bottomRight() - QPoint(form->width(), form->height()) - QPoint(40, 60));
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    auto* area = form->findChild<QScrollArea*>();
    QVERIFY(area && area->isAncestorOf(form->Image));
    area->horizontalScrollBar()->setValue(50);
    area->verticalScrollBar()->setValue(40);
    Settle();
    QCOMPARE(form->Image->mapTo(area->viewport(), QPoint(0, 0)), QPoint(-50, -40));
    QCOMPARE(QString::fromLatin1(form->PresentationPath()),
             qEnvironmentVariable("PLENK_EXPECT_PATH"));

    TCanvas& canvas = form->Image->Canvas();
    canvas.Brush().SetColor(0x3366cc);
    canvas.Rectangle(60, 45, 200, 150);
    canvas.MoveTo(40, 30);
    canvas.LineTo(330, 250);

    const QImage shown = ServerPixels(form);
    const QRect view(area->viewport()->mapTo(form, QPoint(0, 0)), area->viewport()->size());
    const QImage picture = form->Image->Picture()->Image();
    const QImage expected = Blocks(picture.copy(QRect(QPoint(50, 40), view.size())), Scale());
    const QImage viewShown = shown.copy(QRect(view.topLeft() * Scale(), view.size() * Scale()));
    QCOMPARE(FirstDifference(viewShown, expected), QString());
}

// A handler that runs inside another sends nothing; the outermost one's end
// shows both handlers' figures.
void tst_E2EPresent::nestedHandlersShowWhenTheOutermostEnds()
{
    const QImage before = ServerPixels(frmOutput);
    QString inner = QStringLiteral("not run");
    RunGuarded([&] {
        RunGuarded([&] { frmOutput->Canvas().Rectangle(20, 20, 120, 90); });
        inner = FirstDifference(ServerPixels(frmOutput), before);
        frmOutput->Canvas().Rectangle(60, 50, 200, 140);
    });
    QCOMPARE(inner, QString());
    VERIFY_SHOWN("after the outermost handler");
}

// A modal loop inside a handler (a dialog's) starts afresh: what a handler
// inside it draws shows when that handler returns, long before the dialog ends.
void tst_E2EPresent::handlersInAModalLoopShowAtOnce()
{
    QString shown = QStringLiteral("not run");
    RunGuarded([&] {
        QEventLoop modal;
        QTimer::singleShot(0, &modal, [&] {
            RunGuarded([&] { frmOutput->Canvas().Rectangle(20, 20, 120, 90); });
            shown = Mismatch();
            modal.quit();
        });
        modal.exec();
    });
    QCOMPARE(shown, QString());
}

QImage tst_E2EPresent::OnScreen(const QWidget& widget) const
{
    const int scale = Scale();
    return FX.Grab(QRect(widget.mapToGlobal(QPoint(0, 0)) * scale, widget.size() * scale));
}

QString tst_E2EPresent::ShownWithoutQt(const QWidget& widget, const QImage& expected) const
{
    QString difference;
    for (QDeadlineTimer patience(10000); !patience.hasExpired(); QThread::msleep(5)) {
        difference = FirstDifference(OnScreen(widget), expected);
        if (difference.isEmpty())
            break;
    }
    return difference;
}

// The position of every move shows in the status bar, and the move's outline
// on the output window, before the event loop runs again: the handler's end
// sent them. Moves outside the window, the button held, show too.
void tst_E2EPresent::everyMoveShowsItsPositionAtOnce()
{
    SetUpDrag(Small, TfrmDraw::RectanglePage, false, false);
    TStatusBar* bar = DrawForm()->StatusBar1;
    QPoint at(100, 80);
    FPointer->Press(Qt::LeftButton, at);
    for (const QPoint step : {QPoint(37, 21), QPoint(-160, -130), QPoint(230, 170), QPoint(1, 1)}) {
        at += step;
        FPointer->Move(at);
        const QString text = QStringLiteral("X: %1, Y: %2").arg(at.x()).arg(at.y());
        QCOMPARE(bar->PanelText(1), text);
        const QString panel =
            ShownWithoutQt(*bar, StatusBarLook(*bar, {bar->PanelText(0), text}, Scale()));
        QVERIFY2(panel.isEmpty(), qPrintable(text + QStringLiteral(": ") + panel));
        const QString output = ShownWithoutQt(*frmOutput, Composed());
        QVERIFY2(output.isEmpty(), qPrintable(text + QStringLiteral(", the output: ") + output));
    }
    FPointer->Release(Qt::LeftButton, at);
}

// Covered and uncovered, the drawing window shows both status bars with the
// texts they hold, not what they showed when Qt last painted them.
void tst_E2EPresent::statusBarAfterAnExpose()
{
    FPointer->Move({123, 45});
    FPointer->Click(Qt::LeftButton, {60, 70});
    TfrmDraw* draw = DrawForm();
    QCOMPARE(draw->StatusBar1->PanelText(1), QStringLiteral("X: 60, Y: 70"));
    QCOMPARE(draw->StatusBar2->PanelText(0), QStringLiteral("Drawing at 60, 70"));
    const QRect bars = draw->StatusBar2->geometry() | draw->StatusBar1->geometry();
    const QPoint origin = draw->mapToGlobal(bars.topLeft()) * Scale();
    const TXServer::TWindowId cover = FX.ShowCover(QRect(origin, bars.size() * Scale()));
    QThread::msleep(E2E::ForNewWindow);
    FX.HideCover(cover);
    for (TStatusBar* bar : {draw->StatusBar1, draw->StatusBar2}) {
        const QImage look = StatusBarLook(*bar, bar->panelTexts(), Scale());
        QString difference;
        QTRY_VERIFY2((difference = FirstDifference(OnScreen(*bar), look)).isEmpty(),
                     qPrintable(bar->objectName() + QStringLiteral(": ") + difference));
    }
}

void tst_E2EPresent::oneEventOneFlush_data()
{
    QTest::addColumn<bool>("release");
    QTest::newRow("a move: the outline and the position") << false;
    // With the image's surface current: OnClick chooses the window's,
    // OnMouseUp draws the rectangle on it.
    QTest::newRow("a release that clicks: the surface chosen and the rectangle") << true;
}

// What one mouse event changes on every window leaves in one write to the X
// server, and Qt repaints nothing for it. Through shared memory each put is a
// short request; a put-image request can take more than one write.
void tst_E2EPresent::oneEventOneFlush()
{
    QFETCH(bool, release);
    if (!qEnvironmentVariable("PLENK_EXPECT_PATH").contains(u"shared memory"))
        QSKIP("only where the pixels go through shared memory");
    SetUpDrag(Small, TfrmDraw::RectanglePage, release, release);
    DrawForm()->chkImage->setChecked(false);
    FPointer->Press(Qt::LeftButton, {100, 100});
    FPointer->Move({150, 140});
    // The image hidden repaints the window, which raises the tool windows.
    QTest::qWait(E2E::ForNewWindow);
    Writes::Watched = xcb_get_file_descriptor(QtConnection());
    Writes::Count = 0;
    const TRepaints repaints;
    if (release)
        FPointer->Release(Qt::LeftButton, {150, 140});
    else
        FPointer->Move({170, 160});
    Settle();
    Writes::Watched = -1;
    QCOMPARE(DrawForm()->CurrentCanvas(), &frmOutput->Canvas());
    QCOMPARE(Writes::Count.load(), 1);
    QCOMPARE(repaints.Count, 0);
    VERIFY_SHOWN("after the event");
}

QTEST_MAIN(tst_E2EPresent)
#include "tst_e2e_present.moc"
