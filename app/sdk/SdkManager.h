#pragma once
// Loads every adapter and player library that SDKInfo.xml names, wraps each in its call wrapper
// and answers which adapter serves a protocol id and which player decodes its streams. Libraries
// and wrappers stay until the process ends. The maps and the decode table are written only by
// LoadAllSdk, on the GUI thread before any module exists, and only read afterwards.
#include "app/core/DataCenterConstants.h"
#include "app/core/records/ProtocolIds.h"
#include "app/sdk/NetSdkInterface.h"
#include "app/sdk/PlaySdkInterface.h"
#include "app/sdk/SdkInfoReader.h"

#include <QString>

#include <map>

class CSdkManager : public CSdkInfoReader {
public:
    // The process-wide manager over the program's own SDK folder and data center.
    static CSdkManager* GetInstance();
    // Does nothing: the manager and its libraries live until the process ends.
    static void ReleaseInstance();

    // Reads "<baseFolder>/../SDK/SDKInfo.xml" (empty: the program's folder); `center` receives
    // the protocol names and gives the P2P settings the adapters are initialised with.
    CSdkManager(const QString& baseFolder, CDataCenter* center);
    // Deletes the wrappers; the libraries stay loaded. The process-wide manager is never deleted.
    ~CSdkManager() override;

    void LoadAllSdk();
    // Reads the list again when the program's folder has changed since it was read.
    void ReloadSdkInfo();
    void LoadNetSdks();
    void LoadPlaySdks();

    CNetSdkInterface* GetNetSdk(int protocolId) const;
    CPlaySdkInterface* GetPlaySdk(int playerId) const;
    // The player id recorded for the protocol; -1 when none (also outside 0 to 14).
    int GetDecodeIndex(int protocolId) const;
    bool IsNetSdkLoaded(int protocolId) const;
    bool IsPlaySdkLoaded(int playerId) const;
    int NetSdkCount() const;

    // Walks in ascending id; the caller owns the cursor, so walks on several threads do not
    // disturb each other. Null after the last.
    CNetSdkInterface* FirstNetSdk(int& cursor) const;
    CNetSdkInterface* NextNetSdk(int& cursor) const;
    CPlaySdkInterface* FirstPlaySdk(int& cursor) const;
    CPlaySdkInterface* NextPlaySdk(int& cursor) const;

    QString BaseFolder() const { return m_baseFolder; }

private:
    // The folder the program runs from now: the constructor's folder, or the program's.
    QString CurrentBaseFolder() const;
    void ResetDecodeTable();
    // Loads `library` with `folder` as the current directory, then makes the base folder current
    // again; null on failure, with a console diagnostic.
    void* LoadWithFolder(const QString& library, const QString& folder, bool logPaths);

    std::map<int, CNetSdkInterface*> m_netSdks;
    std::map<int, CPlaySdkInterface*> m_playSdks;
    QString m_baseFolder;
    int m_decodeTable[protocol::kMaxId + 1];
    CDataCenter* m_center;
    QString m_fixedBase;
};
