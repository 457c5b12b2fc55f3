#pragma once
// The two log searches of the information dialog as plain rules: the input checks with their
// messages, one page of the matches (newest first) with their count, the rows to show and the
// line below them. Also who appears in the user combo.
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

class CLogDatabase;

namespace alarms {

struct SEARCH_ROW {
    QString time;
    QString text;
    bool red = false;  // alarm rows are red, operation rows keep the default colour
};

struct ALARM_SEARCH_INPUT {
    QString user;                // empty: the logged-in user
    std::optional<int> devId;    // none: no device selected
    std::optional<int> type;     // none: no type selected
    int channel = -1;            // -1: every channel
    QString typeText;
    int64_t from = 0;
    int64_t to = 0;
    int page = 0;                // pages of kSearchLimit matches, the newest first
};

struct SEARCH_RESULT {
    int count = 0;        // what the query returned; -1 after a failed check
    int total = 0;        // every match of the search
    int first = 0;        // the first match shown, counted from the newest (0)
    QString messageKey;   // the prompt to show, empty for none
    QList<SEARCH_ROW> rows;  // newest first
};

// The name of a device (its address when unnamed), none when it no longer exists.
using DeviceNameOf = std::function<std::optional<QString>(int devId)>;

SEARCH_RESULT SearchAlarms(CLogDatabase& db, const ALARM_SEARCH_INPUT& input, const DeviceNameOf& nameOf);
SEARCH_RESULT SearchOperations(CLogDatabase& db, const QString& user, int64_t from, int64_t to, int page = 0);

// The line below a search's rows and whether its buttons turn to newer or older matches.
struct PAGE_LINE {
    QString text;  // `span` ("%1-%2 of %3") filled with the matches shown and the count; empty without
    bool newer = false;
    bool older = false;
};
PAGE_LINE PageLine(const SEARCH_RESULT& result, const QString& span);

struct USER_COMBO {
    bool visible = false;
    QStringList names;
    QString messageKey;  // set when the user folder is missing
};
// The administrator sees "admin" first and every other user once; anyone else sees no combo and
// so searches only his own log.
USER_COMBO UserComboEntries(bool userRootExists, const QString& currentUser, const QString& admin,
                            const QStringList& listedUsers);

}  // namespace alarms
