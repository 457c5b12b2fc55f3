#pragma once
// The user accounts of "userlist.xml": names under numeric ids, and the counter that hands out
// the next id (written as GlobalID).
#include "app/store/StoreConstants.h"

#include <cstdint>
#include <map>

class TiXmlDocument;

struct USER_LIST_ITEM {
    char UserName[store::kNameFieldSize];
    int32_t UserID;

    USER_LIST_ITEM() { Clear(); }
    void Clear();
};

class CXmlUserList {
public:
    // 0, -101 (null path), -102 (not loaded: the list stays), -201, -401 (no GlobalID ID or
    // UserID), -402 (no UserName); the entries before the failing one stay.
    int LoadFile(const char* path);
    int SaveFile(const char* path) const;
    int ReadXml(const TiXmlDocument& doc);
    int WriteXml(TiXmlDocument& doc) const;

    // Names compared without regard to case.
    bool HasUser(const char* name) const;
    // The new id (also written into `entry`), or -1 when the name is present.
    int AddUser(USER_LIST_ITEM& entry);
    // Byte for byte, case-sensitive.
    int RemoveUserByName(const char* name);
    int RemoveUserById(int32_t id);
    void Clear();

    int FirstUser(USER_LIST_ITEM& entry);
    int NextUser(USER_LIST_ITEM& entry, bool eraseCurrent);
    int FindUserById(int32_t id, USER_LIST_ITEM& entry) const;

    int CopyFrom(const CXmlUserList& other);
    CXmlUserList* Clone() const;

    int32_t NextUserId() const { return m_nextUserId; }

private:
    std::map<int32_t, USER_LIST_ITEM> m_entries;
    std::map<int32_t, USER_LIST_ITEM>::iterator m_cursor = m_entries.end();
    int32_t m_nextUserId = 1;
};
