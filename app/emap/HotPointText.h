#pragma once
// The one-line texts of hot points, from their elements and the data center's devices.
#include <tinyxml.h>

#include <QString>

namespace emap {

// A device's display name: its name, else its address text, else (not in the data center) its id.
QString DeviceDisplayName(int deviceId);

// The text of a device hot point: "name:N" for a video channel, "name:<Alarm Channel>N" for an
// alarm input, N being the 1-based channel (0 when "channel" is absent). `kind` takes the
// element's "channelType" when it has one and is left as it is otherwise.
QString DeviceHotPointText(const TiXmlElement* element, int& kind);

// The viewer tree's text of a device hot point; false when the device is not in the data center.
// A video channel shows the device name even when it is empty; an alarm input falls back to the
// address and names the channel with the translation of "AlarmChannel".
bool TreeDeviceText(const TiXmlElement* element, QString& text);

// The text of a map link: the translation of "Map", a colon and the element's "name".
QString MapLinkText(const TiXmlElement* element);

}  // namespace emap
