#pragma once
// Numbers and texts of the dynamic-DNS client.
#include <cstddef>

namespace ddns {

// Size of the answer record that a query fills.
inline constexpr size_t kQueryResultSize = 284;
// Byte limit of the server text and of the resolved address (with their terminators).
inline constexpr size_t kTextSize = 256;
// How long one query may wait for the service.
inline constexpr int kQueryTimeoutMs = 6000;

// Error indexes the callers show.
inline constexpr int kErrorInternal = 0;
inline constexpr int kErrorCannotConnect = 3;
inline constexpr int kErrorTextCount = 10;
inline constexpr const char* kErrorTexts[kErrorTextCount] = {
    "DDNS Interal Error",
    "DDNSNo Error",
    "DDNS Invalid Ip or Port",
    "DDNS Cannot Connect to The DDNS Server",
    "DDNS Send Login Request Failed",
    "DDNS User Name or Password Is Not Correct",
    "DDNS Login to The DDNS Server Timeout",
    "DDNS Send Query By ID Request Failed",
    "DDNS The Device of This ID Is Not Existed",
    "DDNS Query By ID Timeout",
};
inline constexpr const char* kUnknownErrorText = "Tip.DDNS UnKnown Error";

// Offsets the callers read in an answer.
inline constexpr size_t kAnswerAddressOffset = 64;
inline constexpr size_t kAnswerFallbackPortOffset = 132;
inline constexpr size_t kAnswerOtherPortOffsetA = 140;
inline constexpr size_t kAnswerPortOffset = 144;
inline constexpr size_t kAnswerOtherPortOffsetB = 148;

}  // namespace ddns
