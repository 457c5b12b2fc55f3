#pragma once
// Start with the session: an XDG autostart entry "<config>/autostart/TavrenClient.desktop" for the
// logged-in desktop user ($XDG_CONFIG_HOME, else ~/.config). It is per login user, not machine-wide.
#include <QString>

namespace platform {

// The entry's path; empty when neither $XDG_CONFIG_HOME nor a home folder is known.
QString AutoStartEntryPath();

// The program path as one argument of an Exec line: in double quotes, with `"`, `` ` ``, `$` and
// `\` escaped by a backslash and a literal `%` doubled, then written as the entry's string value
// (each backslash doubled once more, line breaks as \n and \r).
QString QuoteExecArgument(const QString& programPath);

// The entry's text for `programPath`.
QString AutoStartEntryText(const QString& programPath);

// Writes the entry (through a temporary file renamed over it); false when it cannot be written.
bool WriteAutoStart(const QString& programPath);

// Removes the entry; true also when there was none, false when it stays.
bool RemoveAutoStart();

}  // namespace platform
