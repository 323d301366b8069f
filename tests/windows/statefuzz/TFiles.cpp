/*
 * Writes good and bad picture files to a temporary directory and records under each name what
 * loading it must give. The same table then lists the names and resolves a text to its entry.
 * Lookups find nothing until the files have been made.
 */
#include "TFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

namespace StateFuzz {

void TFiles::Make()
{
    QVERIFY(FDir.isValid());
    MakePicture(QStringLiteral("red.png"), {4, 4}, "PNG");
    MakePicture(QStringLiteral("blue.bmp"), {3, 2}, "BMP");
    MakePicture(QStringLiteral("green.ppm"), {2, 3}, "PPM");
    MakeFile(QStringLiteral("empty.png"), {}, Empty);
    MakeFile(QStringLiteral("text.png"), "this is no picture\n", FormatError);
    QFile png(Path(QStringLiteral("red.png")));
    QVERIFY(png.open(QIODevice::ReadOnly));
    // A PNG's signature and header chunk take 33 bytes, so 30 start like a picture but cannot be
    // decoded.
    MakeFile(QStringLiteral("cut.png"), png.read(30), FormatError);
    QVERIFY(QDir(FDir.path()).mkdir(QStringLiteral("folder")));
    FEntries[QStringLiteral("folder")] = {OpenError, {}};
    // Find compares names exactly, so the directory needs a second entry for its name with a
    // slash.
    FEntries[QStringLiteral("folder/")] = {OpenError, {}};
    QVERIFY(QFile::link(Path(QStringLiteral("nowhere")), Path(QStringLiteral("gone.png"))));
    FEntries[QStringLiteral("gone.png")] = {OpenError, {}};
}

QStringList TFiles::Names() const
{
    QStringList names;
    for (const auto& entry : FEntries)
        names << entry.first;
    return names;
}

const TFiles::TEntry* TFiles::Find(QString path) const
{
    if (path.startsWith(FDir.path() + QLatin1Char('/')))
        path.remove(0, FDir.path().size() + 1);
    const auto found = FEntries.find(path);
    return found == FEntries.end() ? nullptr : &found->second;
}

void TFiles::MakePicture(const QString& name, QSize size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(40 * x + 10, 60 * y + 20, name.size() * 20));
    QVERIFY(image.save(Path(name), format));
    auto bitmap = std::make_shared<TBitmap>();
    // Read back from the file, so that the bitmap holds what the format stored.
    bitmap->SetImage(QImage(Path(name)));
    FEntries[name] = {TLoad::Picture, bitmap};
}

void TFiles::MakeFile(const QString& name, const QByteArray& bytes, TLoad load)
{
    QFile file(Path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    FEntries[name] = {load, {}};
}

} // namespace StateFuzz
