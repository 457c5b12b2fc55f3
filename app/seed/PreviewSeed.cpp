/*
 * Prepares an account so that its preview opens with chosen devices already playing. It loads the
 * account's devices, picks those whose name starts with the prefix, pairs them in id order with
 * the windows, and writes the layout and then the flag that restores it. An empty window list
 * means windows 0, 1, 2 and so on.
 */
#include "app/seed/PreviewSeed.h"

#include "app/core/DataCenter.h"
#include "app/core/settings/IniValues.h"
#include "app/core/settings/SettingsConstants.h"
#include "app/mainwnd/preview/PreviewConstants.h"
#include "app/mainwnd/preview/PreviewFile.h"
#include "app/mainwnd/preview/PreviewSession.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <algorithm>

namespace seed {

namespace {

constexpr int kMainStream = 1;

SeedResult Fail(const QString& text)
{
    return {false, text};
}

}  // namespace

int GridFor(int highest)
{
    // Finds the smallest square grid that contains window `highest`, counted from 0: 3 gives 4, 4
    // gives 9 and 63 gives 64.
    int side = 1;
    while (side * side <= highest)
        ++side;
    return side * side;
}

SeedResult SeedPreview(const QString& runTree, const QString& user, const QList<int>& windows,
                       const QString& namePrefix)
{
    const QString folder = QDir(runTree).absoluteFilePath(QStringLiteral("User/") + user);
    if (!QFile::exists(folder + QStringLiteral("/userinfo.xml")))
        return Fail(QStringLiteral("there is no account %1").arg(user));
    // All numbers are checked before anything is written, so a bad one leaves the account
    // unchanged.
    for (int window : windows) {
        if (window < 0 || window >= preview::kLiveWindows)
            return Fail(QStringLiteral("window %1 is not a live window (0-63)").arg(window));
    }

    CDataCenter center;
    LoadAccountDevices(center, runTree, user);
    QList<int> ids;
    for (DEVICE_INFO* device = center.FirstDevice(); device != nullptr; device = center.NextDevice()) {
        // The length is bounded by the field, so a name that fills it without a terminator is not
        // read past its end. An empty prefix matches every device.
        if (QString::fromUtf8(device->DevName, qstrnlen(device->DevName, sizeof device->DevName)).startsWith(namePrefix))
            ids.append(device->ID);
        device->Release();
    }
    std::sort(ids.begin(), ids.end());

    preview::SavedLayout layout;
    int highest = 0;
    for (int i = 0; i < ids.size(); ++i) {
        // Devices beyond the given windows get -1, which ends the loop: five devices and two
        // windows place the two lowest ids.
        const int window = windows.isEmpty() ? i : (i < windows.size() ? windows[i] : -1);
        if (window < 0 || window >= preview::kLiveWindows)
            break;
        preview::SavedWnd wnd;
        wnd.wndNo = window;
        wnd.realPlayType = kMainStream;
        wnd.devId = ids[i];
        wnd.channelNo = 0;
        wnd.playStatus = preview::kPlaying;
        layout.windows.push_back(wnd);
        highest = std::max(highest, window);
    }
    // The windows may be given in any order, but the layout is written in ascending window number.
    std::sort(layout.windows.begin(), layout.windows.end(),
              [](const preview::SavedWnd& a, const preview::SavedWnd& b) { return a.wndNo < b.wndNo; });
    layout.screenNumber = GridFor(highest);
    if (!preview::WriteLayout(preview::LayoutPath(folder), layout))
        return Fail(QStringLiteral("cannot write %1").arg(preview::LayoutPath(folder)));

    // Set only once the layout is written, so a failed write does not turn on the restoring of a
    // layout that is not there.
    QSettings config(folder + QStringLiteral("/Config.ini"), QSettings::IniFormat);
    settings::WriteFlag(config, settings::key::kRecoverPreview, true);
    config.sync();
    if (config.status() != QSettings::NoError)
        return Fail(QStringLiteral("cannot write %1/Config.ini").arg(folder));
    return {true, QString()};
}

}  // namespace seed
