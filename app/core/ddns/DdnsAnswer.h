#pragma once
// Reading a dynamic-DNS answer the way its users do (the device login and the add-device dialog).
#include <string>

// The device's current address text (offset 64, at most 67 bytes).
std::string DdnsAnswerAddress(const unsigned char* answer);
// The port at 144, or the one at 132 when the ports at 144, 140 and 148 are all 0.
int DdnsAnswerPort(const unsigned char* answer);
