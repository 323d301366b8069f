// Every recorded fuzzing input replayed as the fuzzer runs it: the seeds and the crashes found
// and fixed, so that a find is recorded once, as a file.

#include "PictureFile.h"
#include "PictureInput.h"

#include <QDir>
#include <QFile>
#include <QTest>

class tst_FuzzFinds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { PictureFile::LimitDecoderMemory(); }
    void replaysEveryRecordedInput_data();
    void replaysEveryRecordedInput();
};

void tst_FuzzFinds::replaysEveryRecordedInput_data()
{
    QTest::addColumn<QString>("file");
    const QDir fuzz(QStringLiteral(PLENK_FUZZ_DIR));
    int seeds = 0;
    for (const char* folder : {"corpus", "crashes"}) {
        const QDir dir(fuzz.filePath(folder));
        QVERIFY2(dir.exists(), qPrintable(dir.path()));
        for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Name)) {
            if (file.fileName() == "README.md")
                continue;
            QTest::addRow("%s/%s", folder, qPrintable(file.fileName())) << file.filePath();
            seeds += folder == QByteArrayView("corpus");
        }
    }
    QVERIFY2(seeds > 0, "no seeds in fuzz/corpus");
}

void tst_FuzzFinds::replaysEveryRecordedInput()
{
    QFETCH(QString, file);
    QFile input(file);
    QVERIFY(input.open(QIODevice::ReadOnly));
    const QString broken = ReplayPictureInput(input.readAll());
    QVERIFY2(broken.isEmpty(), qPrintable(broken));
}

QTEST_GUILESS_MAIN(tst_FuzzFinds)
#include "tst_fuzzfinds.moc"
