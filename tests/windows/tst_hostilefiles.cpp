// Hostile files chosen through the real controls: the drawing window's "..."
// button, the appearance window's "..." button and its bitmap field. Odd names,
// entries that are no regular file, pictures that lie about themselves and
// pictures too large to hold each end in their error report, or in nothing, and
// leave the picture or pattern loaded before as the loading rules say; the
// largest picture taken loads, and the windows go on drawing.

#include "AppPages.h"
#include "DrawingChecks.h"
#include "PngChunks.h"
#include "TWindowFixture.h"

#include <TApplication.h>
#include <TBitmap.h>
#include <TOpenDialog.h>
#include <ufrmApp.h>
#include <ufrmDraw.h>
#include <ufrmOutput.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const QString FormatReport = QStringLiteral("Image format not recognized.");
const QString TooLargeReport =
    QStringLiteral("The picture is too large: 9000 x 8000 pixels (72.0 megapixels); at most 67.1 "
                   "megapixels can be loaded, such as 8192 x 8192.");

// The report's own rule adds the full stop: not after a name that ends in a space.
QString OpenReport(const QString& path)
{
    return TApplication::ErrorText(QStringLiteral("Cannot open file ") + path);
}

const QImage First = Picture(0x102030);
const QImage Second = Picture(0x402010);

// The largest picture taken, in a format that Qt decodes at twice its size: it loads only
// with the decoders' memory bounded as the start-up bounds it.
QImage Largest()
{
    QImage image(8192, 8192, QImage::Format_RGB32);
    image.fill(qRgb(0x80, 0x80, 0x80));
    return image;
}

// A well-formed PNG, checksums and all, that claims 100000x100000 RGB pixels
// of 8 bits a sample.
QByteArray HugePngHeader()
{
    return PngSignature + Ihdr(100000, 100000, 8, 2, 0) + PngChunk("IEND", {});
}

void WriteBytes(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
        qFatal("cannot write %s", path.constData());
    ::close(fd);
}

QByteArray Png(const QImage& image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// A reader blocked on a FIFO is released after a while by opening its other
// end; a test then fails instead of hanging.
class TFifoWatch
{
public:
    explicit TFifoWatch(QList<QByteArray> fifos)
        : FFifos(std::move(fifos))
        , FThread([this] { Watch(); })
    {
    }
    ~TFifoWatch() { Stop(); }

    // Whether something had to be released.
    bool Stop()
    {
        {
            const std::lock_guard lock(FMutex);
            FDone = true;
        }
        FWake.notify_all();
        if (FThread.joinable())
            FThread.join();
        return FReleased;
    }

private:
    void Watch()
    {
        std::unique_lock lock(FMutex);
        if (FWake.wait_for(lock, std::chrono::seconds(20), [this] { return FDone; }))
            return;
        for (const QByteArray& fifo : FFifos) {
            const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
                FReleased = true;
            }
        }
    }

    QList<QByteArray> FFifos;
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FDone = false;
    bool FReleased = false;
    std::thread FThread;
};

// A valid picture of 72 megapixels.
QByteArray TooLargePng()
{
    QImage image(9000, 8000, QImage::Format_Mono);
    image.fill(0);
    return Png(image);
}

// What a hostile entry leads to: the picture or pattern of the file, an error
// report (open: naming the path; format; size), or nothing at all.
enum class TOutcome { Loads, OpenError, FormatError, TooLarge, Nothing };

// What the test puts at the name.
enum class TEntry { Picture, Fifo, Directory, Dangling, Loop, Bytes, Present };

struct THostile
{
    const char* Row;
    QByteArray Name; // in the test directory, or absolute
    TEntry Entry;
    QByteArray Bytes;
    TOutcome Drawing;
    TOutcome Appearance;
    QImage Loaded = Second; // what a row that loads gives
};

// Qt 6 decodes file names as UTF-8, replacing what is not; the name below
// decodes to one that names no entry.
const QByteArray NotUtf8 = "lat\xe4n-\xff.png";

const std::vector<THostile>& Hostiles()
{
    using enum TOutcome;
    using enum TEntry;
    static const std::vector<THostile> hostiles{
        {"name with spaces", " a picture  with spaces .png", Picture, {}, Loads, Loads},
        {"name with a newline", "two\nlines.png", Picture, {}, Loads, Loads},
        {"name with a tab and a return", "tab\tand\rreturn.png", Picture, {}, Loads, Loads},
        {"name that is not UTF-8", NotUtf8, Picture, {}, OpenError, Nothing},
        {"FIFO", "fifo", Fifo, {}, OpenError, OpenError},
        {"FIFO with spaces and a newline in its name",
         " a pipe\nwith spaces ",
         Fifo,
         {},
         OpenError,
         OpenError},
        {"/dev/zero", "/dev/zero", Present, {}, OpenError, OpenError},
        {"directory", "directory", Directory, {}, OpenError, OpenError},
        {"dangling symlink", "dangling", Dangling, {}, OpenError, OpenError},
        {"symlink loop", "loop", Loop, {}, OpenError, OpenError},
        {"100000x100000 PNG header", "huge.png", Bytes, HugePngHeader(), FormatError, FormatError},
        {"truncated JPEG", "cut.jpg", Bytes, TruncatedJpeg(), FormatError, FormatError},
        {"9000x8000 PNG", "large.png", Bytes, TooLargePng(), TooLarge, TooLarge},
        {"8192x8192 16-bit PNG", "largest.png", Bytes, OpaqueGray16Png(8192, 8192, 0x8080), Loads,
         Loads, Largest()},
    };
    return hostiles;
}

QString ReportOf(TOutcome outcome, const QString& path)
{
    switch (outcome) {
    case TOutcome::OpenError: return OpenReport(path);
    case TOutcome::FormatError: return FormatReport;
    case TOutcome::TooLarge: return TooLargeReport;
    default: return {};
    }
}

} // namespace

Q_DECLARE_METATYPE(TOutcome)

class tst_HostileFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void drawingFileButton_data();
    void drawingFileButton();
    void appearanceBitmap_data();
    void appearanceBitmap();
    void realDialogCannotChooseANameThatIsNotUtf8_data();
    void realDialogCannotChooseANameThatIsNotUtf8();

private:
    QString Path(const QByteArray& name) const;
    void ChooseInDrawing(const QString& path);
    void ChooseInAppearance(const QString& path);
    void PasteIntoBitmapField(const QString& text);
    // The output window's surface after a click on the Bitmap page at (40, 40).
    QImage DrawnPicture();
    // The output window's surface after a rectangle from (20, 20) to (60, 50).
    QImage DrawnRectangle();
    QImage Expected(const QImage& picture, bool rectangle) const;
    void CheckReports(const QString& text);

    QTemporaryDir FDir;
    QList<QByteArray> FFifos;
    std::optional<TWindowFixture> FFixture;
};

QString tst_HostileFiles::Path(const QByteArray& name) const
{
    const QByteArray raw =
        name.startsWith('/') ? name : QFile::encodeName(FDir.path()) + '/' + name;
    return QFile::decodeName(raw);
}

void tst_HostileFiles::initTestCase()
{
    QVERIFY(FDir.isValid());
    const QByteArray dir = QFile::encodeName(FDir.path()) + '/';
    WriteBytes(dir + "first.png", Png(First));
    for (const THostile& hostile : Hostiles()) {
        const QByteArray path = dir + hostile.Name;
        switch (hostile.Entry) {
        case TEntry::Picture: WriteBytes(path, Png(Second)); break;
        case TEntry::Fifo:
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
            FFifos << path;
            break;
        case TEntry::Directory: QCOMPARE(::mkdir(path.constData(), 0700), 0); break;
        case TEntry::Dangling: QCOMPARE(::symlink("gone", path.constData()), 0); break;
        case TEntry::Loop:
            QCOMPARE(::symlink(hostile.Name.constData(), path.constData()), 0);
            break;
        case TEntry::Bytes: WriteBytes(path, hostile.Bytes); break;
        case TEntry::Present: break;
        }
    }
    QVERIFY(!QFileInfo::exists(Path(NotUtf8)));
}

// QTemporaryDir cannot name the file either.
void tst_HostileFiles::cleanupTestCase()
{
    ::unlink(QFile::encodeName(FDir.path()) + '/' + NotUtf8);
}

void tst_HostileFiles::init()
{
    FFixture.emplace().StartProgram();
    ShowOutput();
}

void tst_HostileFiles::cleanup()
{
    FFixture.reset();
}

void tst_HostileFiles::ChooseInDrawing(const QString& path)
{
    TOpenDialog::SetScript([path](TOpenDialog& dialog) {
        dialog.SetFileName(path);
        return true;
    });
    TfrmDraw* draw = DrawForm();
    draw->PageControl1->setCurrentIndex(TfrmDraw::BitmapPage);
    TPointer(draw).Click(Qt::LeftButton, draw->cmdFileName->mapTo(draw, QPoint(12, 12)));
    Settle();
}

void tst_HostileFiles::ChooseInAppearance(const QString& path)
{
    TOpenDialog::SetScript([path](TOpenDialog& dialog) {
        dialog.SetFileName(path);
        return true;
    });
    TfrmApp* app = frmOutput->AppForm();
    app->PageControl1->setCurrentIndex(BrushPage);
    TPointer(app).Click(Qt::LeftButton, app->cmdBrushBitmap->mapTo(app, QPoint(12, 12)));
    Settle();
}

// The whole text in one change, as a paste over a selection makes it.
void tst_HostileFiles::PasteIntoBitmapField(const QString& text)
{
    QLineEdit* field = frmOutput->AppForm()->Edit3;
    frmOutput->AppForm()->PageControl1->setCurrentIndex(BrushPage);
    QApplication::clipboard()->setText(text);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    Settle();
}

QImage tst_HostileFiles::DrawnPicture()
{
    DrawForm()->PageControl1->setCurrentIndex(TfrmDraw::BitmapPage);
    TPointer pointer(frmOutput);
    RunDrag(pointer, QStringLiteral("click L 40 40"));
    return frmOutput->SurfaceImage();
}

QImage tst_HostileFiles::DrawnRectangle()
{
    DrawForm()->PageControl1->setCurrentIndex(TfrmDraw::RectanglePage);
    TPointer pointer(frmOutput);
    RunDrag(pointer, QStringLiteral("press L 20 20; move 40 30; release L 60 50"));
    return frmOutput->SurfaceImage();
}

// A white surface with the picture at (40, 40), or with a rectangle from
// (20, 20) to (60, 50) whose fill tiles it; a null picture draws nothing, or
// fills white.
QImage tst_HostileFiles::Expected(const QImage& picture, bool rectangle) const
{
    QImage image = White(frmOutput->SurfaceImage().size());
    TCanvas canvas(&image);
    TBitmap bitmap;
    bitmap.SetImage(picture);
    if (!rectangle) {
        canvas.Draw(40, 40, &bitmap);
        return image;
    }
    canvas.Brush().SetBitmap(&bitmap);
    canvas.Rectangle(20, 20, 60, 50);
    return image;
}

void tst_HostileFiles::CheckReports(const QString& text)
{
    TReportRecorder& reports = FFixture->Reports;
    QCOMPARE(reports.Texts, text.isEmpty() ? QStringList() : QStringList{text});
    QCOMPARE(reports.Titles.size(), reports.Texts.size());
    for (const QString& title : std::as_const(reports.Titles))
        QCOMPARE(title, QStringLiteral("Plenk Graphics presentation"));
    reports = {};
}

void tst_HostileFiles::drawingFileButton_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<TOutcome>("outcome");
    QTest::addColumn<QImage>("loaded");
    for (const THostile& hostile : Hostiles())
        QTest::newRow(hostile.Row) << Path(hostile.Name) << hostile.Drawing << hostile.Loaded;
}

// After a first picture, the file chosen with "..." shows in the field and
// loads, fails to open (the first picture stays) or fails to decode (no
// picture is left); a click on the surface then draws what is loaded.
void tst_HostileFiles::drawingFileButton()
{
    QFETCH(QString, path);
    QFETCH(TOutcome, outcome);
    QFETCH(QImage, loaded);
    ChooseInDrawing(Path("first.png"));
    CheckReports({});

    TFifoWatch watch(FFifos);
    ChooseInDrawing(path);
    QVERIFY2(!watch.Stop(), "loading blocked on a FIFO");

    QCOMPARE(DrawForm()->edtFileName->text(), path);
    CheckReports(ReportOf(outcome, path));
    const QImage picture = outcome == TOutcome::Loads       ? loaded
                           : outcome == TOutcome::OpenError ? First
                                                            : QImage();
    const QImage drawn = DrawnPicture();
    const QImage expected = Expected(picture, false);
    QCOMPARE(FirstDifference(drawn, expected), QString());
}

void tst_HostileFiles::appearanceBitmap_data()
{
    QTest::addColumn<bool>("button");
    QTest::addColumn<QString>("path");
    QTest::addColumn<TOutcome>("outcome");
    QTest::addColumn<QImage>("loaded");
    for (const bool button : {true, false}) {
        for (const THostile& hostile : Hostiles())
            QTest::addRow("%s, %s", button ? "button" : "field", hostile.Row)
                << button << Path(hostile.Name) << hostile.Appearance << hostile.Loaded;
    }
}

// After a first pattern, a file given to the bitmap field, by "..." or pasted,
// becomes the pattern or leaves the first one; a rectangle drawn then is filled
// with it.
void tst_HostileFiles::appearanceBitmap()
{
    QFETCH(bool, button);
    QFETCH(QString, path);
    QFETCH(TOutcome, outcome);
    QFETCH(QImage, loaded);
    PasteIntoBitmapField(Path("first.png"));
    CheckReports({});
    QCOMPARE(frmOutput->Canvas().Brush().Pattern(), First);

    TFifoWatch watch(FFifos);
    if (button)
        ChooseInAppearance(path);
    else
        PasteIntoBitmapField(path);
    QVERIFY2(!watch.Stop(), "loading blocked on a FIFO");

    QCOMPARE(frmOutput->AppForm()->Edit3->text(), path);
    CheckReports(ReportOf(outcome, path));
    const QImage pattern = outcome == TOutcome::Loads ? loaded : First;
    QCOMPARE(frmOutput->Canvas().Brush().Pattern(), pattern);
    const QImage drawn = DrawnRectangle();
    const QImage expected = Expected(pattern, true);
    QCOMPARE(FirstDifference(drawn, expected), QString());
}

void tst_HostileFiles::realDialogCannotChooseANameThatIsNotUtf8_data()
{
    QTest::addColumn<bool>("drawing");
    // clang-format off
    QTest::newRow("drawing window") << true;
    QTest::newRow("appearance window") << false;
    // clang-format on
}

// The real open dialog, given the name Qt makes of a file whose name is not
// UTF-8: it finds no such file and says so in its own box, so only a cancel
// gets out of it. Nothing is loaded and the program reports nothing.
void tst_HostileFiles::realDialogCannotChooseANameThatIsNotUtf8()
{
    QFETCH(bool, drawing);
    const QString first = Path("first.png");
    const QString chosen = Path(NotUtf8);
    if (drawing)
        ChooseInDrawing(first);
    else
        PasteIntoBitmapField(first);
    TOpenDialog::SetScript({});

    // Each tick acts on the modal window in front: types the name and accepts
    // the dialog, then confirms its message and cancels it.
    QStringList seen;
    const auto visible = []<class T>(T*) -> T* {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<T*>(widget); found && found->isVisible())
                return found;
        return nullptr;
    };
    // One timer answers the dialog's own message boxes; the other types the name
    // and accepts it, and then cancels.
    QTimer boxes, driver;
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        if (auto* box = visible(static_cast<QMessageBox*>(nullptr))) {
            seen << box->text();
            box->accept();
        }
    });
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = visible(static_cast<QFileDialog*>(nullptr));
        if (!dialog || visible(static_cast<QMessageBox*>(nullptr)))
            return;
        if (seen.isEmpty()) {
            seen << QStringLiteral("accepted");
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QFileInfo(chosen).fileName());
            // A file selected in the list outweighs the typed name: the one the
            // dialog proposed is selected once its folder listing is in.
            dialog->findChild<QListView*>(QStringLiteral("listView"))->clearSelection();
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        } else {
            dialog->reject();
        }
    });
    boxes.start(50);
    driver.start(50);
    QWidget* button = drawing ? static_cast<QWidget*>(DrawForm()->cmdFileName)
                              : frmOutput->AppForm()->cmdBrushBitmap;
    if (drawing)
        DrawForm()->PageControl1->setCurrentIndex(TfrmDraw::BitmapPage);
    else
        frmOutput->AppForm()->PageControl1->setCurrentIndex(BrushPage);
    QWidget* window = button->window();
    TPointer(window).Click(Qt::LeftButton, button->mapTo(window, QPoint(12, 12)));
    driver.stop();
    boxes.stop();
    Settle();

    QCOMPARE(seen.value(0), QStringLiteral("accepted"));
    QCOMPARE(seen.size(), 2);
    QVERIFY2(seen.value(1).contains(QFileInfo(chosen).fileName()), qPrintable(seen.value(1)));
    CheckReports({});
    if (drawing) {
        QCOMPARE(DrawForm()->edtFileName->text(), first);
        const QImage drawn = DrawnPicture();
        QCOMPARE(FirstDifference(drawn, Expected(First, false)), QString());
    } else {
        QCOMPARE(frmOutput->AppForm()->Edit3->text(), first);
        QCOMPARE(frmOutput->Canvas().Brush().Pattern(), First);
    }
}

QTEST_MAIN(tst_HostileFiles)
#include "tst_hostilefiles.moc"
