// The device list "data.xml", read as the data center reads it after login (groups, devices, the
// id counter, video-group channels), then each device written back through an edit and the file
// read again: every record must read back as it was.
#include "app/store/StoreConstants.h"
#include "app/store/XMLDeviceInfo.h"
#include "tests/fuzz/support/FuzzTarget.h"
#include "tests/fuzz/support/RoundTrip.h"
#include "tests/fuzz/support/TempFileInput.h"

#include <QSet>

#include <set>
#include <string>
#include <vector>

namespace {

std::string Describe(const DEVICE_INFO& d)
{
    return std::to_string(d.ID) + " " + d.DevName + "|" + d.Adress + "|" + d.UserName + "|" + d.PassWord + "|" +
           d.MAC + "|" + std::to_string(d.Port) + " " + std::to_string(d.TotalChannel) + " " +
           std::to_string(d.DigitChannel) + " " + std::to_string(d.AlarmChannel) + " " + std::to_string(d.DevFac) +
           " " + std::to_string(d.DevType) + " " + std::to_string(d.OrgID) + " " + std::to_string(d.bIp) + "\n";
}

// The group tree below `parentId` as the data center walks it: each id once.
void DescribeGroups(XMLDeviceInfo& file, int parentId, QSet<int>& seen, std::string& out)
{
    QList<ORG_INFO> children;
    file.GetChildOrgs(parentId, children, false);
    for (const ORG_INFO& child : children) {
        if (seen.contains(child.ID))
            continue;
        seen.insert(child.ID);
        out += "org " + std::to_string(child.ID) + " " + std::to_string(child.OrgID) + " " + child.OrgName + " " +
               std::to_string(child.OrgType) + "\n";
        DescribeGroups(file, child.ID, seen, out);
    }
}

std::string ReadAll(XMLDeviceInfo& file, std::vector<DEVICE_INFO>* devices)
{
    std::string out;
    ORG_INFO root;
    if (file.FirstOrg(root) == store::kOk) {
        QSet<int> seen{root.ID};
        out += "root " + std::to_string(root.ID) + " " + root.OrgName + "\n";
        DescribeGroups(file, root.ID, seen, out);
        // The pages list a group's whole subtree at once.
        QList<ORG_INFO> all;
        file.GetChildOrgs(root.ID, all, true);
        out += "subtree " + std::to_string(all.size()) + "\n";
    }
    DEVICE_INFO device;
    for (int more = file.FirstDevice(device); more == store::kOk; more = file.NextDevice(device)) {
        out += Describe(device);
        if (devices != nullptr)
            devices->push_back(device);
        device.Clear();
    }
    int nextId = 0;
    file.GetGlobalId(nextId);
    out += "next id " + std::to_string(nextId) + "\n";
    Video_Channel video;
    for (int more = file.FirstVideo(video); more == store::kOk; more = file.NextVideo(video))
        out += "video " + std::to_string(video.DevID) + " " + std::to_string(video.OrgID) + " " +
               std::to_string(video.ChannelNo) + "\n";
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray path = fuzz::WriteScratchFile(data, size, QStringLiteral("data.xml")).toUtf8();
    std::string read;
    {
        XMLDeviceInfo file;
        file.SetDetailMode(true);
        if (file.LoadFile(path.constData()) != store::kOk)
            return 0;
        std::vector<DEVICE_INFO> devices;
        read = ReadAll(file, &devices);
        // An edit rewrites the first element of an id from its record and saves the file. Every
        // device read has an element of its own, device 0 included: an element without an id is
        // no device and stays as it was.
        std::set<int32_t> written;
        for (const DEVICE_INFO& device : devices) {
            if (!written.insert(device.ID).second)
                continue;
            fuzz::Require(file.UpdateDevice(device.ID, device) != nullptr, "data.xml: a device read is not found");
        }
        fuzz::Require(file.saveFile() == store::kOk, "data.xml: save failed");
    }
    XMLDeviceInfo again;
    again.SetDetailMode(true);
    fuzz::Require(again.LoadFile(path.constData()) == store::kOk, "data.xml: the saved file does not load");
    fuzz::RequireSame(read, ReadAll(again, nullptr), "data.xml");
    return 0;
}
