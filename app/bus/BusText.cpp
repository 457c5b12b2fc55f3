#include "app/bus/BusText.h"

#include "app/bus/BusConstants.h"

#include <cstring>

namespace {

bool IsUtf8Continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

void SetBusText(char (&field)[BUS_TEXT_SIZE], const char* text)
{
    std::memset(field, 0, sizeof(field));
    if (text == nullptr)
        return;
    size_t length = strnlen(text, BUS_TEXT_MAX_LENGTH + 1);
    if (length > BUS_TEXT_MAX_LENGTH) {
        // The byte after the cut starts the first character left out; when it continues a
        // character, back off to that character's first byte.
        length = BUS_TEXT_MAX_LENGTH;
        while (length > 0 && IsUtf8Continuation(static_cast<unsigned char>(text[length])))
            --length;
    }
    std::memcpy(field, text, length);
}
