#pragma once
// The devsim rig of the in-process tests against simulated devices: one devsim for a whole test
// suite with the staged adapters over it, made in SetUpTestSuite and deleted in
// TearDownTestSuite, and the user's device list that names its devices at their endpoints.
#include "app/sdk/SdkManager.h"
#include "tests/sim/support/DevsimProcess.h"

#include <string>
#include <vector>

namespace testsupport {

// A device of the user's list: its id, its devsim name, the adapter's protocol id, and the video
// channels and alarm inputs the list gives it.
struct RigDevice {
    int id;
    const char* name;
    int protocol;
    int channels;
    int alarmInputs;
};

class DevsimRig {
public:
    // Starts devsim with the <Device> elements given, then the staged adapters; a devsim that
    // does not start leaves `error` set and no adapters.
    explicit DevsimRig(const std::string& devicesXml);
    ~DevsimRig();
    DevsimRig(const DevsimRig&) = delete;
    DevsimRig& operator=(const DevsimRig&) = delete;

    // The text of a data.xml with the root group and these devices at devsim's endpoints
    // (user "admin", password "right").
    std::string DeviceList(const std::vector<RigDevice>& devices);

    simtest::DevsimProcess sim;
    CSdkManager* manager = nullptr;
    std::string error;  // empty when devsim started
};

}  // namespace testsupport
