#pragma once
// The device a network change goes to, as the device-adding page puts it into Text2 of 274
// and 275 (164 bytes, packed). Its texts may lack a NUL: read them only through FieldText.
#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct LOGININFO {
    int32_t Reserved0;
    int32_t Reserved1;
    int32_t ProtocolId;
    char Address[20];
    int32_t Port;
    char UserName[64];
    char PassWord[64];
};
#pragma pack(pop)

static_assert(sizeof(LOGININFO) == 164, "LOGININFO is 164 bytes");
static_assert(offsetof(LOGININFO, Address) == 12, "address at 12");
static_assert(offsetof(LOGININFO, Port) == 32, "port at 32");
static_assert(offsetof(LOGININFO, UserName) == 36, "user name at 36");
static_assert(offsetof(LOGININFO, PassWord) == 100, "password at 100");

// A text field as a terminated string, never read past the field.
template <size_t N>
std::string FieldText(const char (&field)[N])
{
    size_t length = 0;
    while (length < N && field[length] != '\0')
        ++length;
    return std::string(field, length);
}
