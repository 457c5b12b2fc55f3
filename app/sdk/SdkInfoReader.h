#pragma once
// Reads and checks SDKInfo.xml, the list of the adapter and player libraries the program loads:
// one entry per adapter and per player, each keyed by its number, every file an entry depends on
// present. Tells the data center each adapter protocol's display name, and keeps for the main
// window whether an entry was unusable, which it tells the operator. The base of the SDK manager.
#include <QString>

#include <functional>
#include <map>

class CDataCenter;
class TiXmlDocument;
class TiXmlElement;

struct NET_SDK_ENTRY {
    int ProtocolId;      // fac
    int PlayerId;        // decode; -1 the player with the protocol's own number
    char path[256];      // the adapter library, relative to the SDK folder
    char Dirpath[256];   // its dependencies' folder, relative to the SDK folder
    char Info[256];      // display name of the protocol
};

struct PLAY_SDK_ENTRY {
    int PlayerId;        // fac
    char path[256];
    char Dirpath[256];
};

class CSdkInfoReader {
public:
    // `sdkFolder` is the absolute folder that the list's paths are relative to; `center` receives
    // the protocol names.
    CSdkInfoReader(const QString& sdkFolder, CDataCenter* center);
    virtual ~CSdkInfoReader();
    CSdkInfoReader(const CSdkInfoReader&) = delete;
    CSdkInfoReader& operator=(const CSdkInfoReader&) = delete;

    // Empties the adapter entries and reads the file; a missing or malformed file (a folder, or
    // elements nested past the stores' limit, included) leaves the lists empty and shows nothing.
    // Stray UTF-8 bytes read as U+FFFD, the original kept as "<name>.bad".
    void LoadFile(const QString& fileName);
    // -201 without NetSDK or PlaySDK (nothing read, nothing shown), else 0.
    int Parse(TiXmlDocument& document);
    // -1 when Number is missing, else 0.
    int ReadNetSdkList(TiXmlElement* total);
    int ReadPlaySdkList(TiXmlElement* total);

    struct EntryAttributes;

    const std::map<int, NET_SDK_ENTRY>& NetSdkEntries() const { return m_netEntries; }
    const std::map<int, PLAY_SDK_ENTRY>& PlaySdkEntries() const { return m_playEntries; }
    QString FileName() const { return m_fileName; }
    bool AllUsable() const { return m_allUsable; }
    // Whether a read since the last call found an unusable entry; the answer is given once.
    bool TakeLoadError();

protected:
    void SetSdkFolder(const QString& folder) { m_sdkFolder = folder; }
    QString SdkFolder() const { return m_sdkFolder; }
    // The SDK folder joined with a path of the list.
    QString SdkPath(const char* relative) const;

private:
    // Whether every Filepath child of `entry` names an existing file.
    bool DependenciesPresent(TiXmlElement* entry) const;
    // Visits at most Number elements named `elementName` and keeps each usable one.
    int ReadList(TiXmlElement* total, const char* elementName, bool adapter,
                 const std::function<void(const EntryAttributes&)>& keep);

    std::map<int, NET_SDK_ENTRY> m_netEntries;
    std::map<int, PLAY_SDK_ENTRY> m_playEntries;
    QString m_fileName;
    bool m_allUsable = true;
    bool m_loadErrorPending = false;
    QString m_sdkFolder;
    CDataCenter* m_center;
};
