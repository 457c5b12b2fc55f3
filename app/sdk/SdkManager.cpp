/*
 * Adds the loaded libraries to the list that the base class reads. The constructor only works out
 * the folders and reads the list; until LoadAllSdk has run, the lookups find no wrapper.
 * LoadAllSdk first rereads the list if the base folder has moved, then loads adapters and then
 * players, storing a wrapper for each library that loads. The two maps own these wrappers, and
 * callers borrow the pointers. The decode table is filled beside the adapters and links a protocol
 * to its player.
 */
#include "app/sdk/SdkManager.h"

#include "app/core/DataCenter.h"
#include "app/core/ProgramFolder.h"
#include "app/core/records/ProtocolIds.h"
#include "app/sdk/SdkConstants.h"
#include "platform/DebugOutput.h"
#include "platform/DynamicLibrary.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <string>

namespace {

QString AbsoluteFolder(const QString& folder)
{
    // Gives a folder one absolute, tidied spelling, so that ReloadSdkInfo can compare two of them
    // as plain text.
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

QString SdkFolderOf(const QString& base)
{
    // The ".." is folded away in the text: "/opt/app/bin" gives "/opt/app/SDK".
    return QDir::cleanPath(base + QLatin1String(kSdkFolderFromProgram));
}

QString ListFileOf(const QString& sdkFolder)
{
    return sdkFolder + QLatin1Char('/') + QLatin1String(kSdkListFileName);
}

// The value at `id` of a map of wrappers, or null.
template <typename Wrapper>
Wrapper* Lookup(const std::map<int, Wrapper*>& table, int id)
{
    // Uses find, not the index operator, so asking for an unknown id adds no empty entry to the
    // map.
    auto found = table.find(id);
    return found == table.end() ? nullptr : found->second;
}

// The first wrapper after `cursor` (all of them when `first`), moving the cursor onto it.
template <typename Wrapper>
Wrapper* Step(const std::map<int, Wrapper*>& table, int& cursor, bool first)
{
    // With ids 0, 3 and 7 and the cursor on 3, the next is 7. After 7 the cursor stays put, so
    // further calls keep giving null.
    auto next = first ? table.begin() : table.upper_bound(cursor);
    if (next == table.end())
        return nullptr;
    cursor = next->first;
    return next->second;
}

}  // namespace

CSdkManager* CSdkManager::GetInstance()
{
    // Built on first use, after the application object exists, and never destroyed: adapter
    // threads may call into the libraries until the process ends.
    static CSdkManager* instance = new CSdkManager(QString(), CDataCenter::GetInstance());
    return instance;
}

void CSdkManager::ReleaseInstance()
{
}

CSdkManager::CSdkManager(const QString& baseFolder, CDataCenter* center)
    : CSdkInfoReader(QString(), center), m_center(center), m_fixedBase(baseFolder)
{
    // The order matters: the SDK folder derives from the base folder, and the list's path from the
    // SDK folder. The base class was given an empty folder until now.
    m_baseFolder = CurrentBaseFolder();
    SetSdkFolder(SdkFolderOf(m_baseFolder));
    LoadFile(ListFileOf(SdkFolder()));
    ResetDecodeTable();
}

CSdkManager::~CSdkManager()
{
    for (auto& entry : m_netSdks)
        delete entry.second;
    for (auto& entry : m_playSdks)
        delete entry.second;
}

QString CSdkManager::CurrentBaseFolder() const
{
    return AbsoluteFolder(m_fixedBase.isEmpty() ? core::ProgramFolder() : m_fixedBase);
}

void CSdkManager::ResetDecodeTable()
{
    for (int& player : m_decodeTable)
        player = kSdkNoDecoder;
}

void CSdkManager::LoadAllSdk()
{
    ReloadSdkInfo();
    LoadNetSdks();
    LoadPlaySdks();
}

void CSdkManager::ReloadSdkInfo()
{
    const QString base = CurrentBaseFolder();
    // In the usual case the constructor's read still holds, and the entries and decode table stay
    // as they are.
    if (base == m_baseFolder)
        return;
    m_baseFolder = base;
    SetSdkFolder(SdkFolderOf(base));
    const QString list = ListFileOf(SdkFolder());
    platform::DebugOutput(list.toUtf8().constData());
    LoadFile(list);
    ResetDecodeTable();
}

void* CSdkManager::LoadWithFolder(const QString& library, const QString& folder, bool logPaths)
{
    // Lets the library find files it opens by relative path. The current directory belongs to the
    // whole process, so other threads' relative paths shift too while the load runs.
    QDir::setCurrent(folder);
    if (logPaths) {
        const std::string line = "Directory " + folder.toStdString() + " FilePath " + library.toStdString();
        platform::DebugOutput(line.c_str());
    }
    std::string error;
    void* module = platform::LoadLibraryAbsolute(library.toStdString(), &error);
    if (module == nullptr)
        std::fprintf(stderr, "load %s failed: %s\n", library.toUtf8().constData(), error.c_str());
    // Reached after a failed load as well, so one bad library does not leave the process in its
    // folder.
    QDir::setCurrent(m_baseFolder);
    return module;
}

void CSdkManager::LoadNetSdks()
{
    // Taken once before the loop, so every adapter built in this pass gets the same settings.
    const P2P_CONFIG p2p = m_center != nullptr ? m_center->GetConfig().Snapshot().p2p : P2P_CONFIG();
    for (const auto& [protocolId, entry] : NetSdkEntries()) {
        // The reader keeps only ids of 0 to 14, so the table index is always inside it.
        m_decodeTable[protocolId] = entry.PlayerId;
        // The decode number above is refreshed even for an adapter that is already loaded; only
        // the load is skipped, so pointers handed out earlier stay valid.
        if (m_netSdks.count(protocolId) != 0)
            continue;
        // A failed load stores nothing, so the id reads as not loaded and a later call tries it
        // again.
        void* module = LoadWithFolder(SdkPath(entry.path), SdkPath(entry.Dirpath), true);
        if (module != nullptr)
            m_netSdks[protocolId] = new CNetSdkInterface(protocolId, module, p2p);
    }
}

void CSdkManager::LoadPlaySdks()
{
    for (const auto& [playerId, entry] : PlaySdkEntries()) {
        if (m_playSdks.count(playerId) != 0)
            continue;
        void* module = LoadWithFolder(SdkPath(entry.path), SdkPath(entry.Dirpath), false);
        if (module != nullptr)
            m_playSdks[playerId] = new CPlaySdkInterface(playerId, module);
    }
}

CNetSdkInterface* CSdkManager::GetNetSdk(int protocolId) const
{
    return Lookup(m_netSdks, protocolId);
}

CPlaySdkInterface* CSdkManager::GetPlaySdk(int playerId) const
{
    return Lookup(m_playSdks, playerId);
}

int CSdkManager::GetDecodeIndex(int protocolId) const
{
    // Tested first because the id indexes a plain array. The same -1 also comes back for a listed
    // adapter that names no player of its own.
    if (!protocol::IsProtocolId(protocolId))
        return kSdkNoDecoder;
    return m_decodeTable[protocolId];
}

bool CSdkManager::IsNetSdkLoaded(int protocolId) const
{
    return GetNetSdk(protocolId) != nullptr;
}

bool CSdkManager::IsPlaySdkLoaded(int playerId) const
{
    return GetPlaySdk(playerId) != nullptr;
}

int CSdkManager::NetSdkCount() const
{
    return static_cast<int>(m_netSdks.size());
}

// The cursor's incoming value is ignored here, while NextNetSdk continues from it, so a walk must
// begin with this call.
CNetSdkInterface* CSdkManager::FirstNetSdk(int& cursor) const
{
    return Step(m_netSdks, cursor, true);
}

CNetSdkInterface* CSdkManager::NextNetSdk(int& cursor) const
{
    return Step(m_netSdks, cursor, false);
}

CPlaySdkInterface* CSdkManager::FirstPlaySdk(int& cursor) const
{
    return Step(m_playSdks, cursor, true);
}

CPlaySdkInterface* CSdkManager::NextPlaySdk(int& cursor) const
{
    return Step(m_playSdks, cursor, false);
}
