// The wiggle animation on a real timer at interval 0 for a long run, the
// surfaces switched and cleared now and then: memory must not grow, the
// memory shared with an X server neither (it runs on xcb too), and under the
// sanitizers nothing may leak.

#include "DrawingChecks.h"
#include "SharedSegments.h"
#include "TWindowFixture.h"

#include <TApplication.h>
#include <TImage.h>
#include <ufrmDraw.h>
#include <ufrmOutput.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <unistd.h>

#ifdef __SANITIZE_ADDRESS__
// Freed memory waits in ASan's quarantine, 256 MiB by default, before it is
// used again; the resident size would grow by that much without any leak.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=4";
}
#endif

namespace {

constexpr int WarmUpSteps = 10000;
constexpr int Steps = 100000;
constexpr int SwitchEvery = 5000;
constexpr int ClearEvery = 3000;
constexpr qint64 AllowedGrowth = 8 * 1024 * 1024;
// Wider and taller than the image, so that both surfaces can be clicked.
constexpr QSize OutputSize{600, 480};
constexpr QPoint OnImage{100, 100};
constexpr QPoint BesideImage{550, 100};

qint64 ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/statm");
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

QString MiB(qint64 bytes)
{
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1) + QStringLiteral(" MiB");
}

void ClickMiddle(QWidget* control)
{
    ClickInside(control, control->rect().center());
}

} // namespace

class tst_Soak : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void animationAtIntervalZero();

private:
    // Lets the animation run until it has made `count` more steps, switching
    // the surface and clearing it on the way.
    void RunSteps(int count);

    std::optional<TWindowFixture> FFixture;
    TPointer FPointer{nullptr};
    int FSteps = 0;
    int FSwitches = 0;
};

void tst_Soak::init()
{
    FFixture.emplace().StartProgram();
    ShowOutput();
    frmOutput->resize(OutputSize);
    Settle();
    FPointer = TPointer(frmOutput);
}

void tst_Soak::cleanup()
{
    const QStringList reports = TWindowFixture::End(FFixture);
    QVERIFY2(reports.isEmpty(), qPrintable(reports.join(u'\n')));
}

void tst_Soak::RunSteps(int count)
{
    TfrmDraw* draw = DrawForm();
    for (const int end = FSteps + count; FSteps < end;) {
        const int before = FSteps;
        QCoreApplication::processEvents();
        if (FSteps == before)
            continue;
        if (FSteps / SwitchEvery != before / SwitchEvery) {
            TCanvas* const current = draw->CurrentCanvas();
            FPointer.Click(Qt::LeftButton, (FSteps / SwitchEvery) % 2 ? OnImage : BesideImage);
            FSwitches += draw->CurrentCanvas() != current;
        }
        if (FSteps / ClearEvery != before / ClearEvery)
            ClickMiddle(draw->Button1);
    }
}

// The resident size after the run is that after a warm-up, give or take a
// few pages; the pen and brush come through every step unchanged.
void tst_Soak::animationAtIntervalZero()
{
    TfrmDraw* draw = DrawForm();
    TTimer& timer = draw->Timer1;
    const TNotifyEvent step = timer.OnTimer;
    timer.OnTimer = [this, step](QObject* sender) {
        step(sender);
        ++FSteps;
    };
    ClickMiddle(draw->chkImage);
    QTabBar* tabs = draw->PageControl1->tabBar();
    ClickInside(tabs, tabs->tabRect(TfrmDraw::AnimatePage).center());
    QTest::keyClick(draw->spinInterval, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(draw->spinInterval, QStringLiteral("0"));
    QCOMPARE(timer.Interval(), 0);
    const TPen pen = frmOutput->Canvas().Pen();
    const TBrush brush = frmOutput->Canvas().Brush();
    ClickMiddle(draw->cmdWiggle);
    QVERIFY(timer.Enabled());

    QElapsedTimer clock;
    clock.start();
    RunSteps(WarmUpSteps);
    const qint64 start = ResidentBytes();
    const int segments = SharedSegments::Mappings(QStringLiteral("self"));
    RunSteps(Steps);
    const qint64 end = ResidentBytes();
    QCOMPARE(SharedSegments::Mappings(QStringLiteral("self")), segments);
    qInfo("%d steps after %d to warm up, in %lld ms: resident %s at the start, %s at the end",
          Steps, WarmUpSteps, clock.elapsed(), qPrintable(MiB(start)), qPrintable(MiB(end)));

    ClickMiddle(draw->cmdWiggle);
    QTRY_VERIFY(!timer.Enabled());
    QCOMPARE(draw->cmdWiggle->text(), QStringLiteral("Wiggle"));
    QCOMPARE(FSwitches, (WarmUpSteps + Steps) / SwitchEvery);
    QVERIFY2(end - start < AllowedGrowth,
             qPrintable(QStringLiteral("grew by ") + MiB(end - start)));
    for (TCanvas* surface : {&frmOutput->Canvas(), &frmOutput->Image1->Canvas()}) {
        QVERIFY(surface->Pen() == pen);
        QVERIFY(surface->Brush() == brush);
    }
}

QTEST_MAIN(tst_Soak)
#include "tst_soak.moc"
