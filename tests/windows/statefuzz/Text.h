#pragma once
// Values as the fuzzer's notes and fault messages write them.

#include <TBrush.h>
#include <TFont.h>
#include <TPen.h>
#include <TWiggle.h>

#include <QPoint>
#include <QString>
#include <QStringList>

namespace StateFuzz {

QString Text(bool value);
QString Text(int value);
QString Text(const QString& value);
QString Text(TPoint p);
QString Text(QPoint p);
QString Text(const TRect& r);
QString Text(TColor colour);
QString Text(const TPen& pen);
QString Text(const TBrush& brush);
QString Text(const TFont& font);
QString Text(const QStringList& list);
QString Text(TWiggle::TState state);

QString ButtonName(Qt::MouseButton button);

} // namespace StateFuzz
