/*
 * Stands in for the main window while device pages are tested: each request from a page is noted
 * in a list or passed straight to the process-wide data center, mostly both. The fixture loads the
 * device list, then installs the desk and the answerers that reply to prompts and dialogs. Its
 * destructor takes these hooks out before the data center goes, because they point into the
 * fixture.
 */
#include "tests/app/devices/DevicePagesFixture.h"

#include "app/bus/handles/ConfigureHandle.h"
#include "app/core/AppContext.h"
#include "app/devices/DialogRunner.h"
#include "app/widgets/TipsDlg.h"

#include <cstring>

namespace devicestest {

int RecordingDesk::AddDevice(DEVICE_INFO device)
{
    // Noted before the outcome is known, so refused adds are in the list too.
    added.push_back(device);
    // The data center answers with a positive id on success; the pages expect 0 for success and -1
    // for a refusal.
    return m_center.AddDevice(device) > 0 ? 0 : -1;
}

int RecordingDesk::ModifyDevice(DEVICE_INFO device)
{
    modified.push_back(device);
    return m_center.UpdateDevice(device.ID, device);
}

void RecordingDesk::DeleteDevice(DEVICE_INFO device)
{
    deleted.push_back(device.ID);
    m_center.DeleteDevice(device.ID);
}

int RecordingDesk::AddGroup(ORG_INFO* group)
{
    if (m_center.GroupNameExists(group->OrgName))
        return -1;
    return m_center.AddGroup(*group) > 0 ? 0 : -1;
}

int RecordingDesk::EditGroup(ORG_INFO group)
{
    return m_center.UpdateGroup(group);
}

int RecordingDesk::DeleteGroup(ORG_INFO group)
{
    deletedGroups.push_back(group.ID);
    m_center.DeleteGroup(group.ID, true);
    return 0;
}

int RecordingDesk::PostCommand(COMMAND_MSG* msg)
{
    posted.push_back(*msg);
    return 0;
}

void RecordingDesk::ShowTipMessage(const QString& text, bool show)
{
    if (show)
        tips << text;
}

DevicePagesTest::DevicePagesTest() : center(*CDataCenter::GetInstance())
{
    loaded = std::make_unique<coretest::LoadedDataCenter>(center, kPageDeviceList);
    devices::SetDeviceDesk(&desk);
    TipsDlg::SetAnswerer([this](TipsDlg& prompt) {
        prompts << prompt.Text();
        return promptAnswer;
    });
    // Looks up the dialogs member at each call, so a test can replace it after construction.
    devices::SetDialogAnswerer([this](QDialog& dialog) { return dialogs(dialog); });
    // The event queue is process-wide; this drops what earlier tests left in it.
    TakeEvents();
}

DevicePagesTest::~DevicePagesTest()
{
    devices::SetDialogAnswerer(devices::DialogAnswerer());
    TipsDlg::SetAnswerer(TipsDlg::Answerer());
    devices::SetDeviceDesk(nullptr);
    center.ClearSearchResults();
    // Has to go while the data center it was loaded into still exists.
    loaded.reset();
    // The handle holds the data center it was made with.
    CConfigureHandle::ReleaseInstance();
    CDataCenter::ReleaseInstance();
}

void DevicePagesTest::ListProtocols(std::initializer_list<int> ids)
{
    for (int id : ids) {
        NET_SDK_INFO info;
        info.ProtocolId = id;
        const QByteArray text = QStringLiteral("P%1").arg(id).toUtf8();
        std::memcpy(info.Info, text.constData(), static_cast<size_t>(text.size()));
        center.SetSdkInfo(id, info);
    }
}

QStringList DevicePagesTest::TakeEvents()
{
    QStringList events;
    COMMAND_MSG msg;
    // Empties the whole queue: messages other than operator events (code 5, subtype 10) are
    // removed as well and lost to later readers.
    while (CAppContext::GetInstance()->TakeFirstGuiMessage(&msg) >= 0) {
        if (msg.Code == 5 && msg.SubType == 10)
            events << QString::fromUtf8(msg.Text1);
    }
    return events;
}

}  // namespace devicestest
