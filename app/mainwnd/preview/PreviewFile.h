#pragma once
// The saved live-view layout: what is written at exit and what a later start reads back. The
// file is written through a temporary file and a rename, by the rule of every loaded file.
#include "app/core/util/UserFileRule.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace preview {

// One saved window, attributes in the file's order.
struct SavedWnd {
    int wndNo = 0;
    int realPlayType = 0;
    int devId = 0;
    int channelNo = 0;
    int playStatus = 0;
    int showType = 0;
    bool supportSvac = false;
    int roi = 0;
    // The channel's decode password is not kept: the attribute stays, always empty, since a
    // secret has no place in a layout file and nothing reads it back.
};

struct SavedLayout {
    int screenNumber = 0;
    QByteArray tourName;  // empty: no tour ran
    std::vector<SavedWnd> windows;
};

// A window to reopen, as read back.
struct RestoreWnd {
    int wndNo = 0;
    int devId = 0;
    int channelNo = 0;
    int realPlayType = 0;

    bool operator==(const RestoreWnd& o) const
    {
        return wndNo == o.wndNo && devId == o.devId && channelNo == o.channelNo && realPlayType == o.realPlayType;
    }
};

struct RestoreLayout {
    int screenNumber = 0;
    QByteArray tourName;  // empty: no tour wanted
    // At most `screenNumber` entries were looked at; those with a missing attribute, a play
    // status other than 1 or a window outside 0-63 are already left out.
    std::vector<RestoreWnd> windows;
};

// Writes the layout to `path`; false when it could not be written or the rule refused it.
bool WriteLayout(const QString& path, const SavedLayout& layout, userfile::Write intent = userfile::Write::OnPurpose);
// Reads `path`; none when it is missing, broken or lacks its root, monitor or window count, or
// the count is outside 0-64.
std::optional<RestoreLayout> ReadLayout(const QString& path);

}  // namespace preview
