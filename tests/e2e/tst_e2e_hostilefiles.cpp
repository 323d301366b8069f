// Hostile files typed into the appearance window's bitmap field of the real
// program on a real X server: a FIFO and a truncated JPEG each bring up the
// error box, which a key closes, and the program goes on drawing.

#include "TXServer.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <sys/stat.h>

using E2E::Aside;
using E2E::BetweenClicks;
using E2E::WaitFor;

namespace {

const QString ErrorCaption = QStringLiteral("Plenk Graphics presentation");

} // namespace

class tst_E2EHostileFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void typedNamesBringUpTheErrorBox();

private:
    // Types the text into the field with the keyboard, expects the error box,
    // closes it with Return and clicks the point on the output window, which
    // must then be drawn.
    void TypeAndCloseTheBox(const QString& text, QPoint point);
    // The middle of the bitmap field on the screen: on the Brush page the
    // only white field that reaches that far right.
    QPoint BitmapField() const;
    QImage Output() const { return FX.Grab(FX.Geometry(FWindows.Output)); }

    TXServer FX;
    QTemporaryDir FDir;
    QProcess FProgram;
    E2E::TPlenkWindows FWindows;
};

void tst_E2EHostileFiles::initTestCase()
{
    // Names typed relative to the program's directory, none of whose shorter
    // forms names an entry: only the whole name loads.
    QVERIFY(FDir.isValid());
    QCOMPARE(::mkfifo(QFile::encodeName(FDir.filePath("fifo")).constData(), 0600), 0);
    QFile jpeg(FDir.filePath("cut.jpg"));
    QVERIFY(jpeg.open(QIODevice::WriteOnly));
    QVERIFY(jpeg.write(TruncatedJpeg()) > 0);
    jpeg.close();

    QVERIFY(QDir::setCurrent(FDir.path()));
    const std::optional<E2E::TPlenkWindows> windows = E2E::StartPlenk(FProgram, FX);
    QVERIFY2(windows, "the windows did not appear");
    FWindows = *windows;
}

void tst_E2EHostileFiles::cleanupTestCase()
{
    E2E::StopPlenk(FProgram);
}

QPoint tst_E2EHostileFiles::BitmapField() const
{
    // The field runs to 282 in the window, the style list to 205 and the
    // button starts at 281.
    const QRect window = FX.Geometry(FWindows.App);
    const QImage column =
        FX.Grab(QRect(window.topLeft() + QPoint(240, 0), QSize(1, window.height())));
    int best = 0, bestEnd = 0, run = 0;
    for (int y = 0; y < column.height(); ++y) {
        run = (column.pixel(0, y) & 0xFFFFFF) == 0xFFFFFF ? run + 1 : 0;
        if (run > best) {
            best = run;
            bestEnd = y;
        }
    }
    return best < 12 ? QPoint() : window.topLeft() + QPoint(240, bestEnd - best / 2);
}

void tst_E2EHostileFiles::TypeAndCloseTheBox(const QString& text, QPoint point)
{
    QVERIFY(!FX.FindWindow(ErrorCaption));
    QVERIFY(FX.Type(text));

    QVERIFY2(E2E::AwaitKeyboard(FX, ErrorCaption), qPrintable("no error box for " + text));
    QVERIFY(FX.Keys({"Return"}));
    QVERIFY2(WaitFor([&] { return !FX.FindWindow(ErrorCaption); }), "the error box did not close");

    QCOMPARE(Output().pixel(point) & 0xFFFFFF, 0xFFFFFFu);
    FX.Click(FX.Geometry(FWindows.Output).topLeft() + point);
    FX.MoveTo(Aside);
    QVERIFY2(WaitFor([&] { return (Output().pixel(point) & 0xFFFFFF) == 0; }, 10000),
             "the click after the error box drew nothing");
    QThread::msleep(BetweenClicks);
}

// The page control has the keyboard at the start, and until a window is
// clicked the keyboard goes to the window under the pointer: Right brings up
// the Brush page, three Tabs reach the field. The second time the field is
// clicked.
void tst_E2EHostileFiles::typedNamesBringUpTheErrorBox()
{
    FX.MoveTo(FX.Geometry(FWindows.App).center());
    QVERIFY(FX.Keys({"Right", "Tab", "Tab", "Tab"}));
    TypeAndCloseTheBox(QStringLiteral("fifo"), {100, 100});
    if (QTest::currentTestFailed())
        return;

    QPoint field;
    QVERIFY2(WaitFor([&] { return !(field = BitmapField()).isNull(); }, 10000),
             "the bitmap field was not found");
    FX.Click(field);
    QThread::msleep(BetweenClicks);
    QVERIFY(FX.Keys({"ctrl+a", "BackSpace"}));
    TypeAndCloseTheBox(QStringLiteral("cut.jpg"), {140, 100});
}

QTEST_GUILESS_MAIN(tst_E2EHostileFiles)
#include "tst_e2e_hostilefiles.moc"
