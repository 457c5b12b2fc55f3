#include "app/emap/MapKey.h"

#include "app/emap/EmapConstants.h"
#include "app/store/XmlFileIo.h"

namespace emap {

int HotPointKey(int id, int channelType, int channel)
{
    return id * kKeyIdFactor + channelType * kKeyTypeFactor + channel;
}

bool KeyFits(int id, int channel)
{
    return id >= 0 && id < kKeyIdLimit && channel >= 0 && channel < kKeyTypeFactor;
}

int AttributeNumber(const TiXmlElement* element, const char* name)
{
    int32_t value = 0;
    store::ReadNumber(element, name, value);
    return value;
}

bool ElementKey(const TiXmlElement* element, int& key)
{
    if (element == nullptr || element->Attribute("id") == nullptr)
        return false;
    const int id = AttributeNumber(element, "id");
    const int channel = AttributeNumber(element, "channel");
    // Any type but 0 is shown as a video channel, so it is filed as one; a larger value would
    // otherwise run into the next id's keys.
    const int type = AttributeNumber(element, "channelType") != 0 ? kKindVideo : kKindAlarmInput;
    if (!KeyFits(id, channel))
        return false;
    key = HotPointKey(id, type, channel);
    return true;
}

void FreeElement(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    if (TiXmlNode* parent = element->Parent())
        parent->RemoveChild(element);
    else
        delete element;
}

}  // namespace emap
