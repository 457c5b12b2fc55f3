// The device list page: adding checked found devices, and the network change of a found device.
#include "app/devices/DeviceAddPage.h"

#include "app/bus/handles/ConfigureHandle.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/util/FixedText.h"
#include "app/devices/ChangeDeviceNetWidget.h"
#include "app/devices/DeviceDesk.h"
#include "app/devices/DeviceInfoPage.h"
#include "app/devices/DeviceTexts.h"
#include "app/devices/DevicesConstants.h"
#include "app/devices/DialogRunner.h"
#include "app/devices/NetSettingsRules.h"
#include "app/devices/OperatorEvent.h"
#include "app/devices/PageKit.h"

#include <QCheckBox>
#include <QTableWidget>

#include <algorithm>
#include <cstring>

using namespace devices;

// Collects address and row number of the checked rows in table order. Each address is copied out
// of its cell, so later steps do not depend on the cell's text.
std::vector<CDeviceAddPage::TAKEN_ROW> CDeviceAddPage::TakeCheckedRows() const
{
    std::vector<TAKEN_ROW> rows;
    // Stops at kMaxBatchRows; checked rows beyond that are not taken and keep their check mark.
    for (int row = 0; row < m_searchtableWidget->rowCount() && static_cast<int>(rows.size()) < kMaxBatchRows; ++row) {
        const QTableWidgetItem* first = m_searchtableWidget->item(row, kColName);
        const QTableWidgetItem* ip = m_searchtableWidget->item(row, kColAddress);
        if (first != nullptr && ip != nullptr && first->checkState() == Qt::Checked)
            rows.push_back({ip->text().toUtf8().left(kAdressSize - 1), row});
    }
    return rows;
}

// The address is the key: the record is emptied, given the address, and completed from the search
// results. Clearing first lets one record be reused for several rows without remains of the last
// try.
bool CDeviceAddPage::BuildFoundRecord(const TAKEN_ROW& taken, DEVICE_INFO& device) const
{
    device.Clear();
    CopyFixedText(device.Adress, sizeof device.Adress, taken.ip.constData(), static_cast<size_t>(taken.ip.size()));
    return m_center.FillDeviceFromSearch(&device) == 0;
}

void CDeviceAddPage::MarkRowAdded(int row)
{
    for (int column = 0; column < kColumnCount; ++column) {
        QTableWidgetItem* item = m_searchtableWidget->item(row, column);
        if (item == nullptr)
            continue;
        item->setForeground(QColor(255, 0, 0));
        item->setSelected(false);
        // Only the name cell carries a check box; setting a check state on the other cells would
        // make one appear there.
        if (column == kColName)
            item->setCheckState(Qt::Unchecked);
        // Without flags the row can be neither selected nor checked by the user, so a later add
        // does not take it again.
        item->setFlags(Qt::NoItemFlags);
    }
}

// Picks one of three ways. A single row opens the full device dialog. Several rows are added
// without a dialog if all protocols are chosen and select-all is checked. Otherwise one dialog
// supplies a common login, as when five rows are ticked by hand.
void CDeviceAddPage::slot_OnaddSelected()
{
    const std::vector<TAKEN_ROW> rows = TakeCheckedRows();
    if (rows.empty())
        return;
    int added = 0;
    if (rows.size() == 1) {
        DEVICE_INFO device;
        if (!BuildFoundRecord(rows.front(), device))
            return;
        // A device found without a name starts out with its address as the name.
        if (device.DevName[0] == '\0')
            CopyFixedText(device.DevName, device.Adress);
        DeviceInfoPage dialog;
        dialog.SetDeviceInfo(0, &device, true);
        if (RunDialog(dialog) == 1) {
            ++added;
            MarkRowAdded(rows.front().row);
        }
    } else if (m_selectProtocol == kAllProtocols && m_ckAll->isChecked()) {
        added = AddFoundDirectly(rows);
    } else {
        added = AddFoundWithCommonLogin(rows);
    }
    if (added == 0)
        return;
    RefreshDeviceTable();
    if (IDeviceDesk* desk = GetDeviceDesk())
        desk->ShowTipMessage(Tr("Tip.The selected devices have been added successfully"), true);
}

bool CDeviceAddPage::AddFoundRow(const TAKEN_ROW& taken, const std::function<void(DEVICE_INFO&)>& prepare)
{
    IDeviceDesk* desk = GetDeviceDesk();
    DEVICE_INFO device;
    if (desk == nullptr || !BuildFoundRecord(taken, device))
        return false;
    // Runs after the record is built, because building clears it, and before the add, so the
    // group, name or login it sets is part of what is added.
    prepare(device);
    // A row whose add fails is neither logged nor marked, so it keeps its check mark and can be
    // tried again.
    if (desk->AddDevice(device) != 0)
        return false;
    LogOperatorEvent(*CAppContext::GetInstance(), DeviceEventText(DeviceChange::Add, device));
    MarkRowAdded(taken.row);
    return true;
}

int CDeviceAddPage::AddFoundDirectly(const std::vector<TAKEN_ROW>& rows)
{
    int added = 0;
    for (const TAKEN_ROW& taken : rows) {
        added += AddFoundRow(taken, [this](DEVICE_INFO& device) {
            device.OrgID = m_lSelOrgID;
            if (device.DevName[0] == '\0')
                CopyFixedText(device.DevName, device.Adress);
        }) ? 1 : 0;
    }
    return added;
}

int CDeviceAddPage::AddFoundWithCommonLogin(const std::vector<TAKEN_ROW>& rows)
{
    DEVICE_INFO first;
    // The search stops at the first row whose record can be built and leaves that record in first.
    // If rows 3, 5 and 8 are taken and row 3 has no search result, the dialog shows row 5.
    const auto firstBuilt =
        std::find_if(rows.begin(), rows.end(), [&](const TAKEN_ROW& taken) { return BuildFoundRecord(taken, first); });
    if (firstBuilt == rows.end())
        return 0;
    CChangeDeviceNetWidget dialog;
    dialog.SetDeviceInfo(first);
    dialog.SetAddMode(0);
    if (RunDialog(dialog) != 1)
        return 0;
    int added = 0;
    for (const TAKEN_ROW& taken : rows) {
        // The name is not defaulted here: a found device without one is added without one.
        added += AddFoundRow(taken, [&dialog](DEVICE_INFO& device) {
            // Only group, user name and password come from the dialog; the rest of each record
            // stays as found.
            device.OrgID = static_cast<int>(dialog.m_groupId);
            CopyFixedText(device.UserName, dialog.m_userName);
            CopyFixedText(device.PassWord, dialog.m_password);
        }) ? 1 : 0;
    }
    return added;
}

void CDeviceAddPage::slot_ChangeDevNetInfo()
{
    ChangeRowNet(m_searchtableWidget->currentRow(), true);
}

void CDeviceAddPage::slot_SearchItemDbClicked(QTableWidgetItem* item)
{
    if (item != nullptr)
        ChangeRowNet(item->row(), false);
}

// With no current row the button passes -1, for which the table returns no item, and the user gets
// a tip. A double click that finds no address ends silently.
void CDeviceAddPage::ChangeRowNet(int row, bool fromButton)
{
    const QTableWidgetItem* ipItem = m_searchtableWidget->item(row, kColAddress);
    const QTableWidgetItem* first = m_searchtableWidget->item(row, kColName);
    if (ipItem == nullptr || (fromButton && first == nullptr)) {
        if (fromButton)
            ShowTip("Tip.Please select a device!", "System.Prompt", true);
        return;
    }
    KD_SEARCH_DEVICE_INFO found;
    std::memset(&found, 0, sizeof found);
    const QByteArray ip = ipItem->text().toUtf8();
    CopyFixedText(found.IpAddress, sizeof found.IpAddress, ip.constData(), static_cast<size_t>(ip.size()));
    // The protocol is tested second because the lookup by address is what fills it in.
    if (m_center.GetSearchResultByIp(&found) != 0 || !TakesNetChange(found.ProtocolId))
        return;
    CChangeDeviceNetWidget dialog;
    dialog.SetSearchInfo(found);
    if (RunDialog(dialog) != 1)
        return;
    // The lengths are bounded by the field sizes, so a completely filled field without a
    // terminator is not read past its end. The row number travels with the login, and LoginRow
    // takes it out again when the answer arrives.
    const LOGININFO login = MakeLoginInfo(row, found, QByteArray(dialog.m_userName, static_cast<int>(qstrnlen(dialog.m_userName, sizeof dialog.m_userName))),
                                          QByteArray(dialog.m_password, static_cast<int>(qstrnlen(dialog.m_password, sizeof dialog.m_password))));
    CConfigureHandle::GetInstance()->ChangeDeviceNet(dialog.m_netCfg, login);
}

void CDeviceAddPage::ChangeDevInfoResult(const COMMAND_MSG* request, const COMMAND_MSG* reply)
{
    if (request == nullptr || reply == nullptr)
        return;
    LOGININFO login;
    KD_NET_CONFIGURE net;
    // The settings and the login come from the request, and the reply adds only the result code.
    // Both are copied into locals, which the signal copies again for queued delivery, so the
    // messages need not outlive this call.
    std::memcpy(&net, request->Text1, sizeof net);
    std::memcpy(&login, request->Text2, sizeof login);
    emit sig_ChangeDevInfoResult(reply->Result, login, net);
}

// Treats the row number as a hint that counts only if the address still matches. If the request
// came from row 4 and the device now stands in row 2, the result is 2; if it is gone, -1.
int CDeviceAddPage::RowShowingIp(int row, const QString& ip) const
{
    const QTableWidgetItem* item = m_searchtableWidget->item(row, kColAddress);
    if (item != nullptr && item->text() == ip)
        return row;
    // The table may have been rebuilt since the request: the row is found again by its address.
    for (int other = 0; other < m_searchtableWidget->rowCount(); ++other) {
        item = m_searchtableWidget->item(other, kColAddress);
        if (item != nullptr && item->text() == ip)
            return other;
    }
    return -1;
}

void CDeviceAddPage::slot_ChangeDevInfoResult(int nResult, LOGININFO linfo, KD_NET_CONFIGURE cfg)
{
    if (nResult != 0) {
        ShowTip("Tip.Change device net info error!", "System.Prompt", true);
        return;
    }
    // The login still carries the address from before the change, and that is the key for both the
    // stored result and the table row.
    const std::string oldIp = FieldText(linfo.Address);
    m_center.UpdateSearchResultAddress(oldIp.c_str(), cfg);
    const QString newIp = FieldString(cfg.IpAddress);
    const int row = RowShowingIp(LoginRow(linfo), QString::fromStdString(oldIp));
    // A missing row skips only the table; the stored result is already updated. The address cell
    // needs no null check, since RowShowingIp has just matched its text.
    if (row >= 0) {
        const QString port = QStringLiteral("%1").arg(cfg.Port);
        m_searchtableWidget->item(row, kColAddress)->setText(newIp);
        if (QTableWidgetItem* item = m_searchtableWidget->item(row, kColPort))
            item->setText(port);
        if (QTableWidgetItem* item = m_searchtableWidget->item(row, kColName))
            item->setText(newIp);
    }
    if (IDeviceDesk* desk = GetDeviceDesk())
        desk->ShowTipMessage(Tr("Tip.The Net information of selected device has been changed successfully"), true);
}
