#pragma once
// The key under which a map files a hot point, and the checks that keep it unique.
#include <tinyxml.h>

namespace emap {

// id * 1024 + channelType * 512 + channel.
int HotPointKey(int id, int channelType, int channel);

// True when an element's id and channel give a unique key that fits in an int: ids 0 to
// 2,097,151, channels 0 to 511.
bool KeyFits(int id, int channel);

// The key of an IDEV or IIMG element, each attribute read as a decimal number and 0 when absent;
// false (and `key` untouched) when the element has no "id" or its numbers do not fit.
bool ElementKey(const TiXmlElement* element, int& key);

// An attribute's decimal number (leading digits only); 0 when absent.
int AttributeNumber(const TiXmlElement* element, const char* name);

// Takes an element out of its parent, which frees it; an element without a parent is freed
// directly. Null is ignored.
void FreeElement(TiXmlElement* element);

}  // namespace emap
