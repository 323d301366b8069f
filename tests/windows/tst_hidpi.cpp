// The windows at a device pixel ratio of 2: both surfaces keep their layout
// size, every surface pixel shows as a 2x2 block of exactly its colour, and the
// pointer reaches the surface pixel it points at.

#include "DrawingChecks.h"
#include "TWindowFixture.h"

#include <TApplication.h>
#include <TImage.h>
#include <TStatusBar.h>
#include <ufrmDraw.h>
#include <ufrmOutput.h>

#include <QApplication>
#include <QBackingStore>
#include <QCheckBox>
#include <QTest>
#include <QWindow>

namespace {

constexpr int Scale = 2;

// The window's pixels as its backing store holds them for the screen, in device
// pixels; the offscreen screen grab does not scale.
QImage Shown(QWidget* window)
{
    QPaintDevice* device = window->backingStore()->paintDevice();
    if (device->devType() != QInternal::Image)
        qFatal("the backing store is no image");
    return static_cast<const QImage*>(device)->convertToFormat(QImage::Format_RGB32);
}

} // namespace

class tst_HiDpi : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void surfacesKeepTheLayoutSize();
    void pixelsShowAsBlocks_data();
    void pixelsShowAsBlocks();
    void pointerReachesThePixel_data();
    void pointerReachesThePixel();

private:
    // Shows the image and selects it with a click, when asked to.
    const QImage& ChooseSurface(bool image);

    std::optional<TWindowFixture> FFixture;
};

void tst_HiDpi::init()
{
    FFixture.emplace().StartProgram();
    ShowOutput();
    QCOMPARE(frmOutput->devicePixelRatio(), Scale);
}

void tst_HiDpi::cleanup()
{
    const QStringList reports = TWindowFixture::End(FFixture);
    QVERIFY2(reports.isEmpty(), qPrintable(reports.join(u'\n')));
}

const QImage& tst_HiDpi::ChooseSurface(bool image)
{
    if (!image)
        return frmOutput->SurfaceImage();
    TPointer(DrawForm())
        .Click(Qt::LeftButton, DrawForm()->chkImage->mapTo(DrawForm(), QPoint(6, 8)));
    TPointer(frmOutput).Click(Qt::LeftButton, {200, 200});
    Settle();
    if (DrawForm()->StatusBar1->PanelText(0) != u"Drawing on Image")
        qFatal("the image surface was not chosen");
    return frmOutput->Image1->Picture()->Image();
}

void tst_HiDpi::surfacesKeepTheLayoutSize()
{
    const QSize layout(465, 377);
    QCOMPARE(frmOutput->size(), layout);
    QCOMPARE(frmOutput->SurfaceImage().size(), layout);
    QCOMPARE(frmOutput->SurfaceImage().devicePixelRatio(), 1.0);
    const QImage& picture = ChooseSurface(true);
    QCOMPARE(picture.size(), layout);
    QCOMPARE(picture.devicePixelRatio(), 1.0);
    QVERIFY(DrawForm()->ClipRect() == (TRect{0, 0, 465, 377}));
}

void tst_HiDpi::pixelsShowAsBlocks_data()
{
    QTest::addColumn<bool>("image");
    QTest::addColumn<TfrmDraw::TPage>("page");
    QTest::addColumn<QString>("drag");
    // Thin slanted lines and one-pixel outlines: any smoothing of the scaled
    // copy would leave greys beside them.
    // clang-format off
    QTest::newRow("window, slanted line") << false << TfrmDraw::LinePage << "press L 10 20; release L 97 51";
    QTest::newRow("window, rectangle")
        << false << TfrmDraw::RectanglePage << "press L 30 40; release L 33 300";
    QTest::newRow("image, slanted line") << true << TfrmDraw::LinePage << "press L 10 20; release L 97 51";
    QTest::newRow("image, rectangle") << true << TfrmDraw::RectanglePage << "press L 30 40; release L 33 300";
    // clang-format on
}

// What the program flushed for the screen, and a full repaint of the window,
// show the surface blown up pixel for pixel.
void tst_HiDpi::pixelsShowAsBlocks()
{
    QFETCH(bool, image);
    QFETCH(TfrmDraw::TPage, page);
    QFETCH(QString, drag);
    const QImage& surface = ChooseSurface(image);
    DrawForm()->PageControl1->setCurrentIndex(page);
    TPointer pointer(frmOutput);

    RunDrag(pointer, drag);

    QVERIFY(surface != White(surface.size()));
    const QImage flushed = Shown(frmOutput);
    QCOMPARE(FirstDifference(flushed, Blocks(surface, Scale)), QString());
    // A repaint the program did not ask for clears the window surface first,
    // the image keeps its figure.
    const QImage repainted = frmOutput->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(surface == White(surface.size()), !image);
    QCOMPARE(FirstDifference(repainted, Blocks(surface, Scale)), QString());
}

void tst_HiDpi::pointerReachesThePixel_data()
{
    QTest::addColumn<bool>("image");
    // clang-format off
    QTest::newRow("window") << false;
    QTest::newRow("image") << true;
    // clang-format on
}

// A click at layout point (10, 20) plots surface pixel (10, 20) and nothing else,
// and both status bars name that point.
void tst_HiDpi::pointerReachesThePixel()
{
    QFETCH(bool, image);
    const QImage& surface = ChooseSurface(image);
    const QImage before = surface.copy();
    DrawForm()->PageControl1->setCurrentIndex(TfrmDraw::PointPage);
    TPointer pointer(frmOutput);

    RunDrag(pointer, QStringLiteral("move 10 20; click L 10 20"));

    QImage expected = before;
    expected.setPixel(10, 20, qRgb(0, 0, 0));
    QCOMPARE(FirstDifference(surface, expected), QString());
    QCOMPARE(DrawForm()->StatusBar1->PanelText(1), QStringLiteral("X: 10, Y: 20"));
    QCOMPARE(DrawForm()->StatusBar2->PanelText(0), QStringLiteral("Drawing at 10, 20"));
}

int main(int argc, char* argv[])
{
    // Before the application exists, which reads it once.
    qputenv("QT_SCALE_FACTOR", QByteArray::number(Scale));
    QApplication application(argc, argv);
    tst_HiDpi test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpi.moc"
