#pragma once
// One user's "userinfo.xml": name, picture, phone, stored password, id, type, rights mask and
// the devices attached to the user.
#include "app/store/StoreConstants.h"

#include <cstdint>
#include <vector>

class TiXmlDocument;

struct USER_DEVICE_ITEM {
    char DeviceName[store::kNameFieldSize];
    char DeviceIP[store::kNameFieldSize];
    int32_t DevicePort;
    int32_t DeviceType;
    int32_t ID;

    USER_DEVICE_ITEM() { Clear(); }
    void Clear();
};

// User types.
inline constexpr int32_t kUserNormal = 0;
inline constexpr int32_t kUserSystemManager = 1;

class CXmlUserInfo {
public:
    CXmlUserInfo();

    // 0, -101 (null path), -102 (not loaded: the store stays), -201, -401, -402; see the file
    // format for what a stopped load keeps.
    int LoadFile(const char* path);
    int SaveFile(const char* path) const;
    int ReadXml(const TiXmlDocument& doc);
    int WriteXml(TiXmlDocument& doc) const;

    bool HasDevice(const char* address) const;
    int AddDevice(const USER_DEVICE_ITEM& device);
    int UpdateDevice(const USER_DEVICE_ITEM& device);
    // `text` is "address:port".
    int RemoveDevice(const char* text);
    int RemoveDeviceById(int32_t id);
    int ClearDevices();
    int FirstDevice(USER_DEVICE_ITEM& device);
    int NextDevice(USER_DEVICE_ITEM& device);

    int CopyFrom(const CXmlUserInfo* other);
    CXmlUserInfo* Clone() const;

    // The user fields, read and written directly.
    int32_t UserID;
    char UserName[store::kNameFieldSize];
    char UserPassword[store::kNameFieldSize];  // the stored password form, kept as text
    char PicturePath[store::kNameFieldSize];
    char UserPhone[store::kPhoneFieldSize];
    int32_t UserType;
    int32_t UserPower;

private:
    std::vector<USER_DEVICE_ITEM> m_devices;
    size_t m_cursor = 0;
};
