// The device list page: the network search and the rows of the result table.
#include "app/devices/DeviceAddPage.h"

#include "app/core/DataCenter.h"
#include "app/core/records/ProtocolIds.h"
#include "app/core/util/FixedText.h"
#include "app/devices/DeviceDesk.h"
#include "app/devices/DevicesConstants.h"
#include "app/devices/DeviceTexts.h"
#include "app/devices/NetSettingsRules.h"
#include "app/widgets/buttons/PictureButton.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QTableWidget>

#include <cstring>

using namespace devices;

namespace {

// Red marks a found device that is already managed.
const QColor kManagedColor(255, 0, 0);

// Copies the address cell as UTF-8 into the record's address field, with the field size as the
// bound.
void FillFromRowIp(const QTableWidgetItem* ipItem, DEVICE_INFO& device)
{
    const QByteArray ip = ipItem->text().toUtf8();
    CopyFixedText(device.Adress, sizeof device.Adress, ip.constData(), static_cast<size_t>(ip.size()));
}

}  // namespace

void CDeviceAddPage::ClearSearchTable()
{
    if (m_searchtableWidget->rowCount() > 0) {
        m_searchtableWidget->clearContents();
        m_searchtableWidget->setRowCount(0);
    }
}

// The old results and rows are cleared before the command is posted, so they cannot mix with what
// the new search finds. The controls stay off until slot_searchResult or CheckSearchTime turns
// them on again.
void CDeviceAddPage::slot_Onsearch()
{
    m_search.Start(m_clock());
    SetSearchControls(false);
    m_center.ClearSearchResults();
    ClearSearchTable();
    // New rows copy the state of this box in AppendSearchResults, so clearing it makes the found
    // devices start unchecked.
    m_ckAll->setChecked(false);
    COMMAND_MSG msg;
    // Zeroing the whole message first makes the fields that are not set below go out as zero.
    std::memset(&msg, 0, sizeof msg);
    msg.Code = kSearchCode;
    msg.Kind = MSG_KIND_NOTIFY;
    if (IDeviceDesk* desk = GetDeviceDesk())
        desk->PostCommand(&msg);
}

// m_search decides from the result and the clock what has to happen; this slot only carries it
// out. Rows are added before the controls come back, so the table is up to date when the operator
// can act.
void CDeviceAddPage::slot_searchResult(int nResult, int nTotal, int nType)
{
    const CSearchProgress::STEP step = m_search.OnResult(nResult, nTotal, nType, m_clock());
    if (step.appendRows)
        RefreshSearchTable(nType);
    if (step.controlsBack)
        SetSearchControls(true);
}

// The second way the controls come back: when m_search reports that the search has expired, no
// further result is needed.
void CDeviceAddPage::CheckSearchTime()
{
    if (m_search.Expire(m_clock()))
        SetSearchControls(true);
}

namespace {

// A found row whose check item is missing or disabled (a managed device) is left alone.
bool CheckItemEnabled(const QTableWidgetItem* item)
{
    return item != nullptr && (item->flags() & Qt::ItemIsEnabled);
}

}  // namespace

// A protocol of -1 rebuilds the table from the stored results of each protocol in turn. A value
// from 0 to kAllProtocols adds rows below those already shown, and other values are ignored.
void CDeviceAddPage::RefreshSearchTable(int protocol)
{
    if (protocol == -1) {
        ClearSearchTable();
        for (int id = 0; id < protocol::kCount; ++id)
            AppendSearchResults(id);
    } else if (protocol >= 0 && protocol <= kAllProtocols) {
        AppendSearchResults(protocol);
    }
}

void CDeviceAddPage::AppendSearchResults(int protocol)
{
    ORG_INFO selected;
    // A found device that is not yet managed shows the group selected on the page, or an empty
    // text when that group is not found.
    const QString defaultGroup =
        m_center.GetGroup(m_lSelOrgID, selected) == 0 ? FieldString(selected.OrgName) : QString();
    const Qt::CheckState checkState = m_ckAll->checkState();
    CRowTexts rowTexts(m_center);
    KD_SEARCH_DEVICE_INFO found;
    // The first and next calls return 0 as long as they deliver a result; another value ends the
    // walk.
    for (int more = m_center.FirstSearchResult(&found, protocol); more == 0;
         more = m_center.NextSearchResult(&found, protocol)) {
        const QString ip = FieldString(found.IpAddress);
        const QString name = FieldString(found.Name);
        QString groupText = defaultGroup;
        // Managed devices are looked up by a key of the form ip:port, so the same address with
        // another port counts as a different device.
        const QByteArray key = QStringLiteral("%1:%2").arg(ip).arg(found.Port).toUtf8();
        DEVICE_INFO* managed = m_center.FindDeviceByAddress(key.constData());
        if (managed != nullptr) {
            ORG_INFO group;
            if (managed->OrgID != 0 && m_center.GetGroup(managed->OrgID, group) == 0)
                groupText = FieldString(group.OrgName);
            // After this release the pointer is only compared with null to mark the row; the
            // record behind it must not be read again.
            managed->Release();
        }
        const int row = m_searchtableWidget->rowCount();
        m_searchtableWidget->insertRow(row);
        // The position in this array is the column number, so its order must follow the column
        // constants.
        const QString texts[kColumnCount] = {name.isEmpty() ? ip : name,
                                             rowTexts.Model(found.ProtocolId),
                                             rowTexts.Type(found.DevType),
                                             ip,
                                             QStringLiteral("%1").arg(found.Port),
                                             FieldString(found.Mac),
                                             groupText};
        for (int column = 0; column < kColumnCount; ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            if (managed != nullptr) {
                item->setForeground(kManagedColor);
                // Without flags the cell is disabled. CheckItemEnabled tests just that, which
                // keeps managed rows out of every check operation below.
                item->setFlags(Qt::NoItemFlags);
            }
            m_searchtableWidget->setItem(row, column, item);
        }
        // The check item carries the protocol, so a check by protocol reads one item per row.
        QTableWidgetItem* check = m_searchtableWidget->item(row, kColName);
        check->setData(kProtocolRole, found.ProtocolId);
        // A managed row starts unchecked even while the box for all is ticked, because it cannot
        // be added again from here.
        check->setCheckState(managed != nullptr ? Qt::Unchecked : checkState);
    }
}

bool CDeviceAddPage::RowDisabled(int row) const
{
    return !CheckItemEnabled(m_searchtableWidget->item(row, kColName));
}

// Makes the checks match one protocol: for protocol 2, enabled rows that carry 2 are checked and
// those that carry 3 are unchecked. kAllProtocols checks every enabled row. The choice is also
// kept in m_selectProtocol.
void CDeviceAddPage::CheckRowsOfProtocol(int protocol)
{
    m_selectProtocol = protocol;
    const int rows = m_searchtableWidget->rowCount();
    for (int row = 0; row < rows; ++row) {
        QTableWidgetItem* item = m_searchtableWidget->item(row, kColName);
        if (!CheckItemEnabled(item))
            continue;
        if (protocol == kAllProtocols) {
            item->setCheckState(Qt::Checked);
            continue;
        }
        // The row carries the protocol of the stored result it was built from.
        const QVariant stored = item->data(kProtocolRole);
        if (stored.isValid())
            item->setCheckState(stored.toInt() == protocol ? Qt::Checked : Qt::Unchecked);
    }
}

int CDeviceAddPage::ProtocolOfOption(const QAbstractButton* btn) const
{
    if (btn == radio_All)
        return kAllProtocols;
    for (int protocol = 0; protocol < protocol::kCount; ++protocol) {
        // The null test keeps a null button from matching an option slot that is empty.
        if (m_options[protocol] != nullptr && m_options[protocol] == btn)
            return protocol;
    }
    return kNoOption;
}

// A change of the protocol option moves the checks only while the box for all is ticked; otherwise
// the operator's own checks stay.
void CDeviceAddPage::slot_tabChange(QAbstractButton* btn)
{
    if (!m_ckAll->isChecked())
        return;
    const int protocol = ProtocolOfOption(btn);
    if (protocol != kNoOption)
        CheckRowsOfProtocol(protocol);
}

void CDeviceAddPage::slot_SelectAll(bool checked)
{
    if (checked) {
        const QAbstractButton* chosen = m_pBtnGroup->checkedButton();
        const int protocol = chosen == nullptr ? kNoOption : ProtocolOfOption(chosen);
        if (protocol != kNoOption)
            CheckRowsOfProtocol(protocol);
        return;
    }
    // Unticking clears the enabled rows of all protocols, not just those of the chosen option.
    for (int row = 0; row < m_searchtableWidget->rowCount(); ++row) {
        if (!RowDisabled(row))
            m_searchtableWidget->item(row, kColName)->setCheckState(Qt::Unchecked);
    }
}

// Keeps the box for all in step with single rows. Unchecking one row clears it, and checking the
// last open row sets it.
void CDeviceAddPage::slot_OnListSelected(int row, int column)
{
    if (column != kColName)
        return;
    const QTableWidgetItem* item = m_searchtableWidget->item(row, kColName);
    if (item == nullptr || RowDisabled(row))
        return;
    if (item->checkState() == Qt::Unchecked) {
        m_ckAll->setChecked(false);
        return;
    }
    // Disabled rows count as checked, since the operator cannot check them. With 5 rows of which 2
    // are managed, checking the other 3 gives 5 and ticks the box.
    int counted = 0;
    for (int other = 0; other < m_searchtableWidget->rowCount(); ++other) {
        const QTableWidgetItem* first = m_searchtableWidget->item(other, kColName);
        if (first != nullptr && (RowDisabled(other) || first->checkState() != Qt::Unchecked))
            ++counted;
    }
    if (counted == m_searchtableWidget->rowCount())
        m_ckAll->setChecked(true);
}

void CDeviceAddPage::slot_OnSearchItemSel(int row, int)
{
    const QTableWidgetItem* ipItem = m_searchtableWidget->item(row, kColAddress);
    if (ipItem == nullptr)
        return;
    DEVICE_INFO device;
    FillFromRowIp(ipItem, device);
    // The button follows the protocol of the stored search result. When no result matches the
    // address, it keeps its present state.
    if (m_center.FillDeviceFromSearch(&device) == 0)
        m_btnchgDevNet->setEnabled(TakesNetChange(device.DevFac));
}
