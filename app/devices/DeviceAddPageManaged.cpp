// The device list page: the managed-device table and its add, edit and delete.
#include "app/devices/DeviceAddPage.h"

#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/devices/DeviceDesk.h"
#include "app/devices/DeviceInfoPage.h"
#include "app/devices/DeviceTexts.h"
#include "app/devices/DevicesConstants.h"
#include "app/devices/DialogRunner.h"
#include "app/devices/OperatorEvent.h"
#include "app/devices/PageKit.h"

#include <QHash>
#include <QTableWidget>

#include <optional>

using namespace devices;

namespace {

// Deeper than any real tree; stops a corrupt child list that leads back to an ancestor.
constexpr int kMaxDepth = 64;

}  // namespace

// The headers stay: clearContents drops only the cells, and setting the row count to 0 then
// removes the rows.
void CDeviceAddPage::ClearDeviceTable()
{
    if (m_tableWidget->rowCount() > 0) {
        m_tableWidget->clearContents();
        m_tableWidget->setRowCount(0);
    }
}

// The chosen id is kept in m_lSelOrgID, which later refreshes and the search rows read again. An
// id of 0 selects the walk over all devices in RefreshDeviceTable.
void CDeviceAddPage::slot_selOrg(ulong lOrgID)
{
    m_lSelOrgID = static_cast<int>(lOrgID);
    RefreshDeviceTable();
}

void CDeviceAddPage::RefreshDeviceTable()
{
    ClearDeviceTable();
    CRowTexts texts(m_center);
    int row = 0;
    if (m_lSelOrgID != 0) {
        ListGroup(m_lSelOrgID, row, 0, texts);
        return;
    }
    // Group names are looked up once per group; a missing group is remembered as missing.
    QHash<int, std::optional<QString>> groupNames;
    // The walk hands out a record that must be released, so its fields are read only before the
    // Release at the end of the pass.
    for (DEVICE_INFO* device = m_center.FirstDevice(); device != nullptr; device = m_center.NextDevice()) {
        auto found = groupNames.find(device->OrgID);
        if (found == groupNames.end()) {
            ORG_INFO group;
            found = groupNames.insert(device->OrgID, m_center.GetGroup(device->OrgID, group) == 0
                                                         ? std::optional<QString>(FieldString(group.OrgName))
                                                         : std::nullopt);
        }
        // A device whose group cannot be found gets no row, and row is not advanced, so the table
        // has no gaps.
        if (found.value())
            AddDeviceRow(row++, *device, *found.value(), texts);
        device->Release();
    }
}

// Lists the group's own devices first and then goes down into its child groups. The row counter is
// shared by reference through the recursion: if a group fills rows 0 and 1, its first child group
// starts at row 2. An unknown group adds nothing.
void CDeviceAddPage::ListGroup(int groupId, int& row, int depth, CRowTexts& texts)
{
    ORG_INFO group;
    if (m_center.GetGroup(groupId, group) != 0)
        return;
    const QString name = FieldString(group.OrgName);
    QList<int> ids;
    m_center.GetGroupDeviceIds(groupId, ids);
    for (int id : ids) {
        if (DEVICE_INFO* device = m_center.FindDevice(id)) {
            AddDeviceRow(row++, *device, name, texts);
            device->Release();
        }
    }
    // The limit is tested after the devices are listed, so a group at depth 64 still shows its
    // devices but its children are not visited.
    if (depth >= kMaxDepth)
        return;
    for (int child : group.ChildIds) {
        // A group that names itself as a child is skipped at once; longer loops run until the
        // depth limit ends them.
        if (child != groupId)
            ListGroup(child, row, depth + 1, texts);
    }
}

void CDeviceAddPage::AddDeviceRow(int row, const DEVICE_INFO& device, const QString& groupName, CRowTexts& texts)
{
    m_tableWidget->insertRow(row);
    const QString name = FieldString(device.DevName);
    const QString address = FieldString(device.Adress);
    auto* first = new QTableWidgetItem(name.isEmpty() ? address : name);
    // Edit and delete find the device through this id, so it must sit on the kColName item, which
    // is the one they read.
    first->setData(kDeviceIdRole, QVariant::fromValue<qlonglong>(device.ID));
    m_tableWidget->setItem(row, kColName, first);
    m_tableWidget->setItem(row, kColModel, new QTableWidgetItem(texts.Model(device.DevFac)));
    m_tableWidget->setItem(row, kColType, new QTableWidgetItem(texts.Type(device.DevType)));
    m_tableWidget->setItem(row, kColAddress, new QTableWidgetItem(address));
    m_tableWidget->setItem(row, kColPort, new QTableWidgetItem(QStringLiteral("%1").arg(device.Port)));
    m_tableWidget->setItem(row, kColMac, new QTableWidgetItem(FieldString(device.MAC)));
    m_tableWidget->setItem(row, kColGroup, new QTableWidgetItem(groupName));
}

// A null record puts the dialog into its mode for a new device. The dialog stores the device
// itself before it accepts, so a result of 1 leaves only the table and the notice to do here.
void CDeviceAddPage::slot_Onaddnew()
{
    DeviceInfoPage dialog;
    dialog.SetDeviceInfo(0, nullptr, false);
    if (RunDialog(dialog) != 1)
        return;
    RefreshDeviceTable();
    if (IDeviceDesk* desk = GetDeviceDesk())
        desk->ShowTipMessage(Tr("Tip.The selected devices have been added successfully"), true);
}

void CDeviceAddPage::slot_ItemDbClicked(QTableWidgetItem*)
{
    slot_Onedit();
}

void CDeviceAddPage::slot_Onedit()
{
    // Without a current row the row number is -1, item() gives null and the operator is asked to
    // select a device.
    const QTableWidgetItem* item = m_tableWidget->item(m_tableWidget->currentRow(), kColName);
    if (item == nullptr) {
        ShowTip("Tip.Please select a device!", "System.Prompt", true);
        return;
    }
    DEVICE_INFO* device = m_center.FindDevice(static_cast<int>(item->data(kDeviceIdRole).toLongLong()));
    if (device == nullptr)
        return;
    DeviceInfoPage dialog;
    // SetDeviceInfo copies the record into the dialog, so the reference can be given back before
    // the dialog runs.
    dialog.SetDeviceInfo(0, device, false);
    device->Release();
    if (RunDialog(dialog) == 1)
        RefreshDeviceTable();
}

void CDeviceAddPage::slot_Ondel()
{
    // The row number is kept because the refresh rebuilds the table. After a delete, the same
    // number selects the device that moved up into its place.
    const int row = m_tableWidget->currentRow();
    const QTableWidgetItem* item = m_tableWidget->item(row, kColName);
    if (item == nullptr)
        return;
    const int id = static_cast<int>(item->data(kDeviceIdRole).toLongLong());
    if (ShowTip("Tip.Are you sure to delete the device?", "System.Prompt", false) == 1) {
        if (DEVICE_INFO* device = m_center.FindDevice(id)) {
            LogOperatorEvent(*CAppContext::GetInstance(), DeviceEventText(DeviceChange::Delete, *device));
            // The desk gets a copy, so the reference to the shared record is given back before the
            // delete starts.
            const DEVICE_INFO copy(*device);
            device->Release();
            if (IDeviceDesk* desk = GetDeviceDesk())
                desk->DeleteDevice(copy);
        }
    }
    RefreshDeviceTable();
    m_tableWidget->selectRow(row);
}
