/*
 * Picks the address text and the port out of a raw answer record at fixed offsets.
 */
#include "app/core/ddns/DdnsAnswer.h"

#include "app/core/ddns/DdnsConstants.h"

#include <cstring>

namespace {
int PortAt(const unsigned char* answer, size_t offset)
{
    // Copied bytewise because the buffer need not be aligned for an int; the bytes are taken in
    // host order.
    int port = 0;
    std::memcpy(&port, answer + offset, sizeof(port));
    return port;
}
}  // namespace

std::string DdnsAnswerAddress(const unsigned char* answer)
{
    const char* text = reinterpret_cast<const char*>(answer + ddns::kAnswerAddressOffset);
    const size_t limit = ddns::kAnswerFallbackPortOffset - ddns::kAnswerAddressOffset;
    return std::string(text, strnlen(text, limit - 1));
}

int DdnsAnswerPort(const unsigned char* answer)
{
    // A zero at 144 is still returned when 140 or 148 holds a port.
    const int port = PortAt(answer, ddns::kAnswerPortOffset);
    if (port == 0 && PortAt(answer, ddns::kAnswerOtherPortOffsetA) == 0
        && PortAt(answer, ddns::kAnswerOtherPortOffsetB) == 0)
        return PortAt(answer, ddns::kAnswerFallbackPortOffset);
    return port;
}
