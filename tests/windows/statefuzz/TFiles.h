#pragma once

#include <TBitmap.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <memory>

namespace StateFuzz {

// Files a user can choose or type, in a directory of their own: pictures in
// three formats, an empty file, two that are no picture, a directory and a
// dangling link. No name is the beginning of another, so typing one names
// nothing on the way but a directory's own name.
class TFiles
{
public:
    // What loading an entry gives.
    enum TLoad { Picture, Empty, FormatError, OpenError };
    struct TEntry
    {
        TLoad Load;
        // The picture a Picture entry holds.
        std::shared_ptr<TBitmap> Bitmap;
    };

    // Writes the files; a failure fails the test that calls it.
    void Make();
    QString Dir() const { return FDir.path(); }
    QString Path(const QString& name) const { return FDir.filePath(name); }
    QStringList Names() const;
    // What a typed or chosen text names: a name in the directory or its full
    // path; null for anything else.
    const TEntry* Find(QString path) const;

private:
    void MakePicture(const QString& name, QSize size, const char* format);
    void MakeFile(const QString& name, const QByteArray& bytes, TLoad load);

    QTemporaryDir FDir;
    std::map<QString, TEntry> FEntries;
};

} // namespace StateFuzz
