#pragma once
// Paths of the skin's folders and files, formed the one way the library forms them.
#include <QString>

namespace mosaro {

// The absolute path of `relative` seen from `programFolder`, or empty when it cannot be entered.
QString EnterFolder(const QString& programFolder, const QString& relative);
// folder + "/" + name; a missing (empty) folder gives "/" + name.
QString InFolder(const QString& folder, const QString& name);

}  // namespace mosaro
