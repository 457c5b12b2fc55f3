#pragma once
// How a device record's address becomes what the adapter dials: the login mode per address
// kind, the dynamic-DNS answer written back into the record, and the text the adapter gets.
#include <functional>
#include <string>

struct DEVICE_INFO;

// The login mode handed to the adapter for an address kind (bIp); 0 for kinds it does not know.
int LoginModeFor(int addressKind);

// Writes the address (byte 64, never past its field) and the port of a dynamic-DNS answer of
// ddns::kQueryResultSize bytes into the record: the port at byte 144, or at byte 132 when the
// ints at 144, 140 and 148 are all 0.
void ApplyDdnsAnswer(const unsigned char* answer, DEVICE_INFO& device);

// The address text for the adapter, at most kLoginAddressMaxChars characters: a host name (kind 1)
// resolved through `resolve` (empty when it does not resolve), every other kind as it is.
std::string AdapterAddress(const DEVICE_INFO& device, const std::function<std::string(const std::string&)>& resolve);
