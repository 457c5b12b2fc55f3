/*
 * Starts the simulated devices and the adapters over them, and writes the device list that points
 * the program at them. The constructor cannot return a failure, so a test must look at `error`
 * before it uses `manager`, which stays null when devsim did not start.
 */
#include "tests/support/DevsimRig.h"

#include "tests/support/StagedSdkManager.h"

namespace testsupport {

DevsimRig::DevsimRig(const std::string& devicesXml)
{
    if (!sim.start("<DevSim>" + devicesXml + "</DevSim>", &error)) {
        // An empty `error` means success to the tests, so a failed start must never leave it
        // empty.
        if (error.empty())
            error = "devsim did not start";
        return;
    }
    manager = NewStagedSdkManager();
}

DevsimRig::~DevsimRig()
{
    // The adapters before the devices they are logged in to.
    delete manager;
}

std::string DevsimRig::DeviceList(const std::vector<RigDevice>& devices)
{
    std::string list = R"(<?xml version="1.0" encoding="UTF-8" ?><GlobalID ID="30" />
            <OrgInfo><Org ID="0" OrgID="0" OrgName="Root" OrgType="0" /></OrgInfo><DeviceInfo>)";
    for (const RigDevice& d : devices) {
        // Endpoints are looked up by name, so each name must match one in the XML devsim was
        // started with.
        const simtest::Endpoint at = sim.device(d.name);
        list += "<Device ID=\"" + std::to_string(d.id) + "\" bIp=\"0\" MAC=\"\" DevName=\"" + d.name + "\" Adress=\"" +
                at.ip + "\" Port=\"" + std::to_string(at.port) +
                "\" UserName=\"admin\" PassWord=\"right\" TotalChannel=\"" + std::to_string(d.channels) +
                "\" DigitChannel=\"0\" AlarmChannel=\"" + std::to_string(d.alarmInputs) + "\" DevFac=\"" +
                std::to_string(d.protocol) + "\" DevType=\"1\" OrgID=\"0\" />";
    }
    return list + "</DeviceInfo>";
}

}  // namespace testsupport
