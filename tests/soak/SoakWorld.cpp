/*
 * Builds the XML of the devices a soak run adds to the demo world. WorldSize rounds the requested
 * number, WorldDevices turns it into rounds of one device per family, and DeviceElement writes
 * each device. Nothing is random: index and serial pick every property, so the same size gives the
 * same world.
 */
#include "tests/soak/SoakWorld.h"

#include <QString>

#include <algorithm>

namespace soak {

namespace {

struct Family {
    const char* name;
    int typeCode;
    // Cameras of these families report a single channel at login; recorders many.
    bool camera;
};

constexpr Family kFamilyList[kFamilies] = {{"GT", 2, true}, {"KLW", 2, false}, {"SK", 21, false}, {"YOKO", 2, true}};

struct Picture {
    int width, height, fps, subWidth, subHeight, subFps;
};

// Mostly D1, as the live-grid benchmark measures, with CIF and 720p among them.
constexpr Picture kPictures[] = {{704, 576, 25, 352, 288, 15},
                                 {704, 576, 25, 352, 288, 12},
                                 {352, 288, 25, 176, 144, 10},
                                 {1280, 720, 25, 640, 360, 15}};
// Picked by index modulo 3 while pictures go by index modulo 4, so a recorder family repeats a
// pairing only after 12 devices.
constexpr int kRecorderChannels[] = {4, 8, 16};
// Picked by serial modulo 4. Serials pass through the four families in turn, so each family keeps
// one kind: GT, with serials 1, 5, 9, raises "sensor".
constexpr const char* kAlarmKinds[] = {"motion", "sensor", "videoloss", "shelter"};

QString DeviceElement(const Family& family, int index, int serial)
{
    const Picture& picture = kPictures[index % std::size(kPictures)];
    const int channels = family.camera ? 1 : kRecorderChannels[index % std::size(kRecorderChannels)];
    // The number starts at 2 in each family.
    const QString name = QStringLiteral("Soak-%1-%2").arg(QLatin1String(family.name)).arg(index + 2);
    // The serial is also the last part of the address, which holds up to 255.
    QString text = QStringLiteral("<Device name=\"%1\" family=\"%2\" ip=\"127.0.2.%3\" user=\"admin\" "
                                  "password=\"soak1234\" type=\"%4\" serial=\"SOAK%5\" mac=\"00:1A:2B:02:%6:%7\" "
                                  "alarmIn=\"4\" alarmOut=\"1\" audio=\"1\" talk=\"1\" ptz=\"1\">")
                       .arg(name, QLatin1String(family.name))
                       .arg(serial)
                       .arg(family.typeCode)
                       .arg(serial, 6, 10, QLatin1Char('0'))
                       .arg(serial / 256, 2, 16, QLatin1Char('0'))
                       .arg(serial % 256, 2, 16, QLatin1Char('0'));
    text += QStringLiteral("<Channels count=\"%1\" width=\"%2\" height=\"%3\" fps=\"%4\" subWidth=\"%5\" "
                           "subHeight=\"%6\" subFps=\"%7\"/>")
                .arg(channels)
                .arg(picture.width)
                .arg(picture.height)
                .arg(picture.fps)
                .arg(picture.subWidth)
                .arg(picture.subHeight)
                .arg(picture.subFps);
    text += QStringLiteral("<Record days=\"%1\" from=\"00:00\" to=\"24:00\" fileMinutes=\"60\" type=\"regular\" "
                           "alarmEvery=\"5\"/>")
                .arg(1 + index % 3);
    // Scripted alarms spread over the run, so the devices do not all raise them at once.
    text += QStringLiteral("<Alarm at=\"%1\" kind=\"%2\" channel=\"1\" duration=\"5\" every=\"%3\"/>")
                .arg(5 + serial % 30)
                .arg(QLatin1String(kAlarmKinds[serial % std::size(kAlarmKinds)]))
                .arg(30 + serial % 60);
    return text + QStringLiteral("</Device>");
}

}  // namespace

int WorldSize(int requested)
{
    // The floor also catches zero and negative requests.
    return std::max(kDemoDevices, requested - requested % kFamilies);
}

QByteArray WorldDevices(int total)
{
    // Less one for the demo world's device; never negative, as WorldSize is at least 4.
    const int perFamily = WorldSize(total) / kFamilies - 1;
    QString text;
    // Runs on across families, keeping addresses, serials and MACs unique.
    int serial = 1;
    for (int index = 0; index < perFamily; ++index)
        for (const Family& family : kFamilyList)
            text += DeviceElement(family, index, serial++);
    return text.toUtf8();
}

}  // namespace soak
