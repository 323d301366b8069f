#pragma once

#include "TModel.h"

#include <TestSupport.h>

#include <QString>
#include <QStringList>

namespace StateFuzz {

// Every difference between the program's windows and the model, one a line;
// empty when they agree. `reports` are the error reports the program made,
// `presets` what its dialogs were shown.
QString Faults(const TModel& model, const TReportRecorder& reports, const QStringList& presets);

} // namespace StateFuzz
