#pragma once
// The reports a sanitizer build of the program wrote into its output: their first lines.
#include <QByteArray>
#include <QStringList>

namespace soak {

QStringList SanitizerReports(const QByteArray& output);

}  // namespace soak
