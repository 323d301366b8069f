#pragma once
// The structure checks that run before Qt's decoders see a picture. Each stands against a trap
// of one format's decoder: an allocation that a header claims, image data that inflates far
// beyond the picture, scans that keep it busy for minutes, a cut-off file shown as if whole.

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>

namespace PictureFile {

// Whether a picture of width x height pixels stays within MaxDecodedBytes.
bool WithinBudget(qint64 width, qint64 height);

// Checks that run before the decoder reads a header, against traps of that decoder.
bool HeaderSound(const QByteArray& format, QByteArrayView data);

// Checks that run once the picture's size is known to fit, before the decoder reads the data.
bool DataSound(const QByteArray& format, QByteArrayView data, QSize size);

} // namespace PictureFile
