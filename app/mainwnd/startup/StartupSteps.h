#pragma once
// The start-up steps' small rules: where the program's files lie relative to its folders.
#include <QString>

namespace mainwnd {

// The application's style sheet, "../Resources/Style.conf" from the application folder; the
// empty style sheet when it cannot be read.
QString ReadStyleSheet(const QString& applicationFolder);

// The login dialog's own style sheet with its background picture.
QString LoginStyleSheet(const QString& applicationFolder);

// The global settings file, "/../User/Config.ini" beside the program folder.
QString GlobalSettingsPath(const QString& programFolder);

}  // namespace mainwnd
