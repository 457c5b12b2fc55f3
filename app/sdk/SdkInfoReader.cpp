/*
 * Turns the XML list into two maps keyed by number, one of adapters and one of players. LoadFile
 * hands the parsed document to Parse, which sends each section's Total element through ReadList;
 * that checks every visited entry and passes the usable ones to a lambda that stores them. The
 * adapter lambda also reports the display name to the data center. A rejected entry does not stop
 * the read: it clears m_allUsable, from which Parse raises the pending error that TakeLoadError
 * hands out.
 */
#include "app/sdk/SdkInfoReader.h"

#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/core/records/ProtocolIds.h"
#include "app/core/util/FixedText.h"
#include "app/sdk/SdkConstants.h"
#include "app/store/XmlFileIo.h"

#include <QFileInfo>

#include <tinyxml.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Plain decimal conversion: leading digits (after an optional sign), none gives 0; values past
// the int range stop at its ends.
int LeadingInt(const char* text)
{
    // Where long is wider than int, the tests below matter: "3000000000" becomes 2147483647, which
    // the id check in ReadEntry then rejects, instead of wrapping to some other number.
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

// The common attributes of one list entry; `ok` false when one is missing or unusable.
struct CSdkInfoReader::EntryAttributes {
    // Starts false, so each early return of ReadEntry reports the entry as unusable without
    // further work.
    bool ok = false;
    int fac = 0;
    int decode = 0;
    char path[256] = {};
    char dirPath[256] = {};
    char info[256] = {};
};

namespace {

// Copies a path attribute; false when it is longer than the field holds, so a cut name is never
// loaded.
bool CopyPath(char (&field)[256], const char* text)
{
    // The limit counts bytes, not characters: 255 bytes and the terminator fill the field exactly,
    // and 256 bytes are refused.
    if (std::strlen(text) > static_cast<size_t>(kSdkTextMaxBytes))
        return false;
    CopyFixedText(field, text);
    return true;
}

CSdkInfoReader::EntryAttributes ReadEntry(const TiXmlElement* element, bool adapter)
{
    CSdkInfoReader::EntryAttributes entry;
    const char* path = element->Attribute("path");
    const char* fac = element->Attribute("fac");
    const char* dirPath = element->Attribute("Dirpath");
    const char* info = adapter ? element->Attribute("Info") : "";
    const char* decode = adapter ? element->Attribute("decode") : "-1";
    if (path == nullptr || fac == nullptr || dirPath == nullptr || info == nullptr || decode == nullptr)
        return entry;
    entry.fac = LeadingInt(fac);
    entry.decode = LeadingInt(decode);
    // Protocol and player ids index tables of the program; an id outside them names nothing.
    if (!protocol::IsProtocolId(entry.fac) || (entry.decode != kSdkNoDecoder && !protocol::IsProtocolId(entry.decode)))
        return entry;
    if (!CopyPath(entry.path, path) || !CopyPath(entry.dirPath, dirPath))
        return entry;
    // The display name opens no file, so its length, unlike that of the two paths, does not reject
    // the entry.
    CopyFixedText(entry.info, info);
    entry.ok = true;
    return entry;
}

}  // namespace

CSdkInfoReader::CSdkInfoReader(const QString& sdkFolder, CDataCenter* center)
    : m_sdkFolder(sdkFolder), m_center(center)
{
}

CSdkInfoReader::~CSdkInfoReader() = default;

QString CSdkInfoReader::SdkPath(const char* relative) const
{
    return m_sdkFolder + QLatin1Char('/') + QString::fromUtf8(relative);
}

void CSdkInfoReader::LoadFile(const QString& fileName)
{
    m_fileName = fileName;
    // Cleared before any early return, so a list that cannot be read does not leave the adapters
    // of the previous one in place.
    m_netEntries.clear();
    if (fileName.isEmpty())
        return;
    // The stores' loader: a folder in the file's place, runaway nesting or stray UTF-8 bytes never
    // reach the parser as they are.
    TiXmlDocument document;
    if (!store::LoadDocument(document, fileName.toUtf8().constData()))
        return;
    Parse(document);
}

int CSdkInfoReader::Parse(TiXmlDocument& document)
{
    TiXmlElement* net = document.FirstChildElement("NetSDK");
    TiXmlElement* play = document.FirstChildElement("PlaySDK");
    // Both sections are required before either is read, so a list with only one of them adds no
    // entries at all.
    if (net == nullptr || play == nullptr)
        return kSdkListIncomplete;
    if (TiXmlElement* total = net->FirstChildElement("Total"))
        ReadNetSdkList(total);
    if (TiXmlElement* total = play->FirstChildElement("Total"))
        ReadPlaySdkList(total);
    // Checked after both sections, so bad entries in either or both raise a single pending error.
    if (!m_allUsable)
        m_loadErrorPending = true;
    return 0;
}

bool CSdkInfoReader::DependenciesPresent(TiXmlElement* entry) const
{
    // An entry without Filepath children passes, as it names nothing that could be missing.
    for (TiXmlElement* file = entry->FirstChildElement("Filepath"); file != nullptr;
         file = file->NextSiblingElement("Filepath")) {
        const char* path = file->Attribute("path");
        if (path == nullptr || std::strlen(path) > static_cast<size_t>(kSdkTextMaxBytes))
            return false;
        // A folder of that name does not count as the file.
        if (!QFileInfo(SdkPath(path)).isFile())
            return false;
    }
    return true;
}

int CSdkInfoReader::ReadList(TiXmlElement* total, const char* elementName, bool adapter,
                             const std::function<void(const EntryAttributes&)>& keep)
{
    const char* number = total->Attribute("Number");
    if (number == nullptr)
        return -1;
    const int count = LeadingInt(number);
    int visited = 0;
    // Number caps the visits: 2 with three elements reads the first two, 5 reads all three, and 0
    // or a negative number reads none. A rejected entry uses up a visit too, because the loop step
    // also runs after continue.
    for (TiXmlElement* element = total->FirstChildElement(elementName); element != nullptr && visited < count;
         element = element->NextSiblingElement(elementName), ++visited) {
        const EntryAttributes read = ReadEntry(element, adapter);
        // A library that is absent stays listed: loading it fails later, with its own diagnostic.
        if (!read.ok || (QFileInfo(SdkPath(read.path)).exists() && !DependenciesPresent(element))) {
            m_allUsable = false;
            continue;
        }
        keep(read);
    }
    return 0;
}

int CSdkInfoReader::ReadNetSdkList(TiXmlElement* total)
{
    return ReadList(total, "NetSDKName", true, [this](const EntryAttributes& read) {
        NET_SDK_ENTRY entry{};
        entry.ProtocolId = read.fac;
        entry.PlayerId = read.decode;
        // Source and target are both 256 bytes, so the whole field is copied, terminator included.
        std::memcpy(entry.path, read.path, sizeof entry.path);
        std::memcpy(entry.Dirpath, read.dirPath, sizeof entry.Dirpath);
        std::memcpy(entry.Info, read.info, sizeof entry.Info);
        // When two entries carry the same number, the later one in the file wins, here and in the
        // player map.
        m_netEntries[entry.ProtocolId] = entry;
        if (m_center != nullptr) {
            NET_SDK_INFO info;
            info.Flag = 1;
            info.ProtocolId = entry.ProtocolId;
            CopyFixedText(info.Info, entry.Info);
            m_center->SetSdkInfo(entry.ProtocolId, info);
        }
    });
}

int CSdkInfoReader::ReadPlaySdkList(TiXmlElement* total)
{
    return ReadList(total, "PlaySDKName", false, [this](const EntryAttributes& read) {
        PLAY_SDK_ENTRY entry{};
        entry.PlayerId = read.fac;
        std::memcpy(entry.path, read.path, sizeof entry.path);
        std::memcpy(entry.Dirpath, read.dirPath, sizeof entry.Dirpath);
        m_playEntries[entry.PlayerId] = entry;
    });
}

bool CSdkInfoReader::TakeLoadError()
{
    const bool pending = m_loadErrorPending;
    m_loadErrorPending = false;
    return pending;
}
