#pragma once
// One user's device list file ("data.xml"): the group tree, the devices and the channels of each
// video group, held as a TinyXML document without a root element. Edits work element by element;
// the file is written at once or by the object's own saver thread a little later.
#include "app/core/records/DeviceRecords.h"
#include "app/core/util/ThreadEnd.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

class TiXmlDocument;
class TiXmlElement;

// Longest path the document remembers, in bytes.
inline constexpr size_t kDeviceFilePathMax = 255;
// The saver writes changes not marked "soon" after this many one-second checks.
inline constexpr int kDeviceSaveTicks = 30;
inline constexpr unsigned long kDeviceSaveCheckMs = 1000;

class XMLDeviceInfo : public QThread {
public:
    XMLDeviceInfo();
    ~XMLDeviceInfo() override;

    // File. Results: 0, -101 (no usable path or no document), -102 (load or save failed).
    int LoadFile(const char* path);
    int saveFile();
    void SaveSoon();
    void SetDetailMode(bool on);
    void Clear();
    // Takes a copy of `other`'s document (none when it has none), path and next id; the two stores
    // share nothing afterwards. The cursors start again and the changed flags are cleared.
    void CopyFrom(XMLDeviceInfo& other);
    const std::string& Path() const { return m_path; }
    // The file the next save writes; false (path unchanged) when it is empty or too long.
    bool SetPath(const char* path);
    bool HasDocument() const { return m_doc != nullptr; }
    // Ends the saver thread and waits for it; saves nothing.
    void Stop();
    // One step of the saver: writes when changes are due. 0 after a save that succeeded and was
    // due to the tick count, else nonzero (the saver then sleeps before the next check).
    int CheckSave();
    bool HasUnsavedChanges();

    // One element into one record; 0 or -401 when a required attribute is missing.
    int ReadDevice(const TiXmlElement* element, DEVICE_INFO& device) const;
    int ReadOrg(const TiXmlElement* element, ORG_INFO& org) const;
    int ReadVideo(const TiXmlElement* element, Video_Channel& video) const;
    // The id counter from GlobalID, never below the highest id of the loaded file + 1.
    int GetGlobalId(int& id);

    // Iterations: 0 with the record filled, -1 at the end. Device and video iterations share one
    // cursor and must not be interleaved.
    int FirstOrg(ORG_INFO& org);
    int NextOrg(ORG_INFO& org);
    int FirstDevice(DEVICE_INFO& device);
    int NextDevice(DEVICE_INFO& device);
    int FirstVideo(Video_Channel& video);
    int NextVideo(Video_Channel& video);
    // Child groups of a group in file order; with `all` each followed by its descendants.
    int GetChildOrgs(int orgId, QList<ORG_INFO>& children, bool all);

    TiXmlElement* FindOrgNode(int orgId);
    TiXmlElement* FindDeviceNode(int devId);
    TiXmlElement* FindVideoNode(int devId, int orgId, int channel);
    bool HasDeviceAddress(const char* address, int port);
    bool HasDeviceMac(const char* mac);
    bool HasVideo(int devId, int orgId, int channel);

    // Adds give a record with ID 0 the next id and write it back into the record; null (nothing
    // added) when the ids have reached the largest int.
    TiXmlElement* AddOrg(ORG_INFO& org);
    TiXmlElement* AddDevice(DEVICE_INFO& device);
    TiXmlElement* AddVideo(const Video_Channel& video);
    TiXmlElement* UpdateOrg(const ORG_INFO& org);
    // Rewrites the device's element and saves the file at once.
    TiXmlElement* UpdateDevice(int devId, const DEVICE_INFO& device);
    void SetGlobalId(int value);
    int RemoveDevice(int devId);
    int RemoveVideo(int devId, int orgId, int channel);
    int RemoveOrgDevices(int orgId);
    // Removes a group's subtree and the devices of the group and its descendants; without
    // `withSelf` the group's own element stays.
    int RemoveOrg(int orgId, bool withSelf);

protected:
    void run() override;

private:
    void EnsureDocument(bool withGlobalId);
    TiXmlElement* ListElement(const char* name) const;
    // First and Next of one list: read the entry under the file lock and move `cursor` on. With
    // `key` given, elements lacking that attribute are passed over.
    template <typename Record>
    int FirstEntry(const char* list, const char* item, TiXmlElement*& cursor, Record& out,
                   int (XMLDeviceInfo::*read)(const TiXmlElement*, Record&) const, const char* key = nullptr);
    template <typename Record>
    int NextEntry(const char* item, TiXmlElement*& cursor, Record& out,
                  int (XMLDeviceInfo::*read)(const TiXmlElement*, Record&) const, const char* key = nullptr);
    TiXmlElement* FindOrgBelow(TiXmlElement* parent, int orgId) const;
    TiXmlElement* FindDeviceLocked(int devId) const;
    TiXmlElement* FindVideoLocked(int devId, int orgId, int channel) const;
    void CollectChildOrgs(TiXmlElement* orgElement, QList<ORG_INFO>& children, bool all) const;
    void WriteDevice(TiXmlElement* element, const DEVICE_INFO& device) const;
    void SetGlobalIdLocked(int value);
    void RemoveOrgDevicesLocked(int orgId);
    int SaveLocked();
    void MarkChanged();
    int HighestIdInFile() const;

    std::string m_path;
    int m_nextId = 1;
    int m_minNextId = 1;  // one above the highest id the loaded file holds
    std::unique_ptr<TiXmlDocument> m_doc;
    TiXmlElement* m_deviceCursor = nullptr;
    TiXmlElement* m_orgCursor = nullptr;
    std::atomic<bool> m_stop{false};
    bool m_bInfoChange = false;
    bool m_saveSoon = false;
    bool m_detailMode = false;
    std::mutex m_mutex;

    std::mutex m_sleepMutex;
    std::condition_variable m_wake;
    CThreadEnd m_end;
};
