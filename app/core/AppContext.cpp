/*
 * Creates and destroys the shared context, and gives access to its table of video-window records.
 * The constructor fills the table's three ranges, finds the folders and then reads the edition and
 * the skin from them. Index getters check the range and return null outside it, and the surface
 * setters go through them, so a bad index changes nothing. The window methods take no lock
 * themselves; a caller that changes a record holds WndLock around the call.
 */
#include "app/core/AppContext.h"

#include "app/core/PlayWndInfo.h"
#include "app/core/ProgramFolder.h"

#include <QDir>
#include <QSettings>

namespace {

CAppContext* g_context = nullptr;

// Absolute path of `relative` seen from `from`, or the empty text when it does not exist.
QString ExistingFolder(const QString& from, const QString& relative)
{
    // The result is cleaned of ".." and of a trailing slash: "../User" seen from "/app/bin" gives
    // "/app/User". Users of the folder add the separator themselves.
    QDir dir(from);
    if (!dir.cd(relative))
        return QString();
    return dir.absolutePath();
}

}  // namespace

CAppContext* CAppContext::GetInstance()
{
    // The first call comes from the GUI thread during start-up, before any worker thread exists.
    if (g_context == nullptr)
        g_context = new CAppContext(core::ProgramFolder());
    return g_context;
}

void CAppContext::ReleaseInstance()
{
    // The pointer is cleared after the delete, so code that runs during the destructor still gets
    // this object from GetInstance and does not build a second one.
    delete g_context;
    g_context = nullptr;
}

CAppContext::CAppContext(const QString& programFolder)
{
    // Each record is numbered within its own range, not by table position: the playback record at
    // index 75 is built with 2, since that range starts at 73.
    for (int i = 0; i < core::kLiveWndCount; ++i)
        m_wndTable[i] = new CPlayWndInfo(i);
    for (int i = 0; i < core::kPlaybackWndCount; ++i)
        m_wndTable[core::kPlaybackWndBase + i] = new CPlayWndInfo(i);
    for (int i = 0; i < core::kAlarmWndCount; ++i)
        m_wndTable[core::kAlarmWndBase + i] = new CPlayWndInfo(i);

    // The folders come first: ReadOemType needs the user folder and LoadSkin the resource folders.
    FindFolders(programFolder);
    ReadOemType();
    LoadSkin();
}

CAppContext::~CAppContext()
{
    // The router goes first, so its threads have ended before the window records and notice items
    // are deleted.
    ReleaseLogicMdl();
    for (CPlayWndInfo* record : m_wndTable)
        delete record;
    // Every item is either registered or on the free list, never both.
    for (auto& entry : m_noticeItems)
        delete entry.second;
    qDeleteAll(m_freeNotices);
}

void CAppContext::FindFolders(const QString& programFolder)
{
    m_folders.buttons = ExistingFolder(programFolder, QStringLiteral("../Resources/buttons/"));
    m_folders.icons = ExistingFolder(programFolder, QStringLiteral("../Resources/icons/"));
    m_folders.resources = ExistingFolder(programFolder, QStringLiteral("../Resources/"));
    m_userFolder = ExistingFolder(programFolder, QStringLiteral("../User"));
}

void CAppContext::ReadOemType()
{
    // The standard edition stands unless the file holds one of the two known names, so a missing
    // folder, file or key and an unknown name all end here.
    m_oemType = core::kOemStandard;
    if (m_userFolder.isEmpty())
        return;
    QSettings settings(m_userFolder + QStringLiteral("/Config.ini"), QSettings::IniFormat);
    const QString type = settings.value(QStringLiteral("UIStyle/OEMType")).toString();
    if (type == QLatin1String(core::kOemMorvikName))
        m_oemType = core::kOemMorvik;
    else if (type == QLatin1String(core::kOemTolvaneName))
        m_oemType = core::kOemTolvane;
}

CPlayWndInfo* CAppContext::GetWndInfo(int index) const
{
    // The index runs over the whole table, so 64 reaches the first alarm cell, the same record as
    // GetAlarmWndInfo(0).
    if (index < 0 || index >= core::kWndTableSize)
        return nullptr;
    return m_wndTable[index];
}

CPlayWndInfo* CAppContext::GetAlarmWndInfo(int n) const
{
    // Without this bound an n of 9 would reach index 73, the first playback cell.
    if (n < 0 || n >= core::kAlarmWndCount)
        return nullptr;
    return m_wndTable[core::kAlarmWndBase + n];
}

CPlayWndInfo* CAppContext::GetPlaybackWndInfo(int n) const
{
    if (n < 0 || n >= core::kPlaybackWndCount)
        return nullptr;
    return m_wndTable[core::kPlaybackWndBase + n];
}

void CAppContext::SetWndSurface(QWidget* surface, WId nativeHandle, int n)
{
    if (CPlayWndInfo* record = GetWndInfo(n))
        record->SetSurface(surface, nativeHandle);
}

void CAppContext::SetAlarmWndSurface(QWidget* surface, WId nativeHandle, int n)
{
    if (CPlayWndInfo* record = GetAlarmWndInfo(n))
        record->SetSurface(surface, nativeHandle);
}

void CAppContext::SetPlaybackWndSurface(QWidget* surface, WId nativeHandle, int n)
{
    if (CPlayWndInfo* record = GetPlaybackWndInfo(n))
        record->SetSurface(surface, nativeHandle);
}

CPlayWndInfo* CAppContext::FindLiveWnd(int devId, int channel) const
{
    // The lowest cell wins when several show the same channel.
    for (int i = 0; i < core::kLiveWndCount; ++i) {
        CPlayWndInfo* record = m_wndTable[i];
        if (record->nState == 1 && record->IsShowing(devId, channel))
            return record;
    }
    return nullptr;
}

CPlayWndInfo* CAppContext::FindPlaybackWnd(int devId, int channel) const
{
    for (int i = 0; i < core::kPlaybackWndCount; ++i) {
        CPlayWndInfo* record = m_wndTable[core::kPlaybackWndBase + i];
        // States 0 and 1 are passed over; a record in any other state can match.
        if (record->nState != 0 && record->nState != 1 && record->IsShowing(devId, channel))
            return record;
    }
    return nullptr;
}
