// The policy table of the alarm linkage page: adding a camera from the device tree, selecting a
// row into the editors, changing the selected policy, and deleting a row.
#include "app/alarm/AlarmConstants.h"
#include "app/alarm/AlarmLinkageForm.h"
#include "app/alarm/AlarmLinkagePage.h"
#include "app/alarm/LinkageRules.h"
#include "app/bus/handles/DeviceRef.h"
#include "app/store/AlarmLinkSource.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <iterator>

namespace {

QTableWidgetItem* Cell(const QString& text)
{
    return new QTableWidgetItem(text);
}

// Reads the id AddPolicyRow stored under kCellIdRole. A missing cell, or one whose data does not
// convert to a number, gives 0, so 0 can also mean that nothing was found.
int CellId(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* cell = table->item(row, column);
    return cell != nullptr ? cell->data(linkage::kCellIdRole).toInt() : 0;
}

}  // namespace

// The stored output counts from 0 and the text from 1: DecoderChanner 2 on a decoder named Hall
// gives "Hall:3". Decoder 0 means no link, and a decoder whose name can't be found is shown the
// same way, while the policy itself keeps its decoder id.
QString CAlarmLinkagePage::WallText(const ALARM_LINK_POLICY& policy) const
{
    QString name;
    if (policy.Decoder != 0 && DeviceName(policy.Decoder, name))
        return QStringLiteral("%1:%2").arg(name).arg(policy.DecoderChanner + 1);
    return Tr("Alarm.NoLink");
}

// Only appends the table row; the caller puts the policy into the rule. Channel and window are
// stored from 0 and shown from 1, so channel 0 appears as "1".
void CAlarmLinkagePage::AddPolicyRow(const QString& deviceName, const ALARM_LINK_POLICY& policy)
{
    QTableWidget* table = m_pUi->m_tableAlarm;
    const int row = table->rowCount();
    table->insertRow(row);
    QTableWidgetItem* device = Cell(deviceName);
    // The device cell shows a name, so the id travels in the item data. Together with the channel
    // id below it is the key SelectedPolicy uses to get from a row back to its policy.
    device->setData(linkage::kCellIdRole, qlonglong(policy.DevID));
    table->setItem(row, linkage::kColumnDevice, device);
    QTableWidgetItem* channel = Cell(QString::number(policy.Channel + 1));
    channel->setData(linkage::kCellIdRole, int(policy.Channel));
    table->setItem(row, linkage::kColumnChannel, channel);
    table->setItem(row, linkage::kColumnWindow, Cell(QString::number(policy.window + 1)));
    table->setItem(row, linkage::kColumnStay, Cell(QString::number(policy.stayTime)));
    table->setItem(row, linkage::kColumnPreset,
                   Cell(policy.Prepoint == 0 ? Tr("Alarm.NoLink") : QString::number(policy.Prepoint)));
    table->setItem(row, linkage::kColumnWall, Cell(WallText(policy)));
    table->setItem(row, linkage::kColumnDelete, Cell(QString()));
    auto* remove = new QPushButton(Tr("Alarm.Delete"), table);
    remove->setStyleSheet(QStringLiteral("QPushButton{border:0px solid white;color:#666666;}"));
    // No row number is bound to the button, because deleting a row above would shift it; the slot
    // works out the row from the button's position at the time of the click.
    connect(remove, &QPushButton::clicked, this, &CAlarmLinkagePage::slot_DelbtnClicked);
    table->setCellWidget(row, linkage::kColumnDelete, remove);
}

// A click on an index without a record clears the remembered node, so a later Add can't use the
// camera picked before it.
void CAlarmLinkagePage::slot_ClickDeviceTree(const QModelIndex& index)
{
    const TREE_NODE_INFO* node = treenode::RecordOf(index);
    if (node != nullptr)
        m_pTreeNode = *node;
    else
        m_pTreeNode.reset();
}

void CAlarmLinkagePage::slot_DbClickDeviceTree(const QModelIndex& index)
{
    slot_ClickDeviceTree(index);
    // Add reads the node from m_pTreeNode, so the click handler has to run first.
    slot_btnAdd();
}

bool CAlarmLinkagePage::CheckStayTime()
{
    const char* error = linkage::StayTimeError(m_pUi->m_editStayTime->text());
    if (error != nullptr)
        ShowMessage(error);
    return error == nullptr;
}

// Adds the remembered tree node to the current rule and, once the rule has it, to the table. Each
// check leaves early, so a refused camera changes neither the policies nor the rows.
void CAlarmLinkagePage::slot_btnAdd()
{
    if (!m_pTreeNode || m_pTreeNode->type == treenode::kNodeGroup || m_pEditSource == nullptr)
        return;
    const int devId = m_pTreeNode->id;
    // A device node carries no channel of its own and counts as channel 0.
    const int channel = m_pTreeNode->type == treenode::kNodeChannel ? m_pTreeNode->channel : 0;
    const CDeviceRef device(m_center, devId);
    if (!device)
        return;
    const bool ipCamera = std::find(std::begin(linkage::kIpCameraTypes), std::end(linkage::kIpCameraTypes),
                                    device->DevType) != std::end(linkage::kIpCameraTypes);
    // Only a channel node, or a device node whose type is in kIpCameraTypes, names a single
    // camera. Any other device has to be opened and one of its channels picked.
    if (m_pTreeNode->type != treenode::kNodeChannel && !(m_pTreeNode->type == treenode::kNodeDevice && ipCamera))
        return;
    if (!CheckStayTime())
        return;
    // EnsureRule may create a rule in the working copy, so it comes after the node and stay time
    // checks; a refused input then leaves no empty rule behind. From here on m_pCurRule is set.
    if (EnsureRule() == nullptr)
        return;
    // Device and channel together identify a policy within a rule, so the same camera can't be
    // added twice.
    if (m_pCurRule->HasPolicy(devId, static_cast<int16_t>(channel))) {
        ShowMessage("Tip.This policy is exist!");
        return;
    }
    const std::optional<int> window = linkage::FreeWindow(*m_pCurRule);
    if (!window) {
        ShowMessage("Tip.All windows are exist!");
        return;
    }
    ALARM_LINK_POLICY policy;
    policy.DevID = devId;
    policy.Channel = static_cast<int16_t>(channel);
    // The combo index is the preset number, with 0 for no preset. An empty selection gives -1,
    // which is raised to 0.
    policy.Prepoint = static_cast<int16_t>(std::max(0, m_pUi->m_spPreset->currentIndex()));
    policy.window = static_cast<int16_t>(*window);
    policy.stayTime = linkage::ReadNumber(m_pUi->m_editStayTime->text()).value_or(0);
    // A new policy starts without TV-wall output: decoder 0 and output -1 are the pair the decoder
    // slots also write to clear a link.
    policy.Decoder = 0;
    policy.DecoderChanner = -1;
    m_pCurRule->AddPolicy(policy);
    AddPolicyRow(device.DisplayName(), policy);
}

// Copies the texts of the clicked row into the editors. The row is recorded first, since the
// change slots find the policy to edit through m_nCurRow.
void CAlarmLinkagePage::slot_CellClicked(int nRow, int)
{
    QTableWidget* table = m_pUi->m_tableAlarm;
    const auto text = [table, nRow](int column) {
        const QTableWidgetItem* cell = table->item(nRow, column);
        return cell != nullptr ? cell->text() : QString();
    };
    m_nCurRow = nRow;
    const int window = linkage::ReadNumber(text(linkage::kColumnWindow)).value_or(-1);
    // Entry 0 of the window combo is no window, so the number shown in the cell is also the combo
    // index: "4" selects entry 4, which slot_wndnoChanged turns back into window 3. Unreadable or
    // out of range text selects nothing.
    m_pUi->m_cmbWndNo->setCurrentIndex(window >= 0 && window < m_pUi->m_cmbWndNo->count() ? window : -1);
    m_pUi->m_editStayTime->setText(text(linkage::kColumnStay));
    m_pUi->m_spPreset->setCurrentIndex(m_pUi->m_spPreset->findText(text(linkage::kColumnPreset), Qt::MatchExactly));
    const auto wall = linkage::SplitWallText(text(linkage::kColumnWall));
    if (!wall) {
        m_pUi->m_cmbDecoder->setCurrentIndex(0);
        m_pUi->m_cmbDecoderChannel->setCurrentIndex(0);
        return;
    }
    const int decoder = m_pUi->m_cmbDecoder->findText(wall->first, Qt::MatchExactly);
    // findText gives -1 for a name that isn't listed; that falls back to entry 0, as does a match
    // on entry 0 itself.
    m_pUi->m_cmbDecoder->setCurrentIndex(decoder < 1 ? 0 : decoder);
    const int output = wall->second;
    m_pUi->m_cmbDecoderChannel->setCurrentIndex(output >= 0 && output < m_pUi->m_cmbDecoderChannel->count() ? output : -1);
}

// Finds the policy by the ids in the row rather than by row number, so table and rule need not
// share an order. FindPolicy returns 0 on success.
bool CAlarmLinkagePage::SelectedPolicy(ALARM_LINK_POLICY& policy) const
{
    if (m_nCurRow < 0 || m_pCurRule == nullptr || m_nCurRow >= m_pUi->m_tableAlarm->rowCount())
        return false;
    const int devId = CellId(m_pUi->m_tableAlarm, m_nCurRow, linkage::kColumnDevice);
    const int channel = CellId(m_pUi->m_tableAlarm, m_nCurRow, linkage::kColumnChannel);
    return m_pCurRule->FindPolicy(devId, static_cast<int16_t>(channel), policy) == 0;
}

// Call only after SelectedPolicy has returned true: the rule pointer is used unchecked here. The
// rule and the cell are changed together so that the table keeps showing what the working copy
// holds.
void CAlarmLinkagePage::UpdateSelected(const ALARM_LINK_POLICY& policy, int column, const QString& text)
{
    m_pCurRule->UpdatePolicy(policy);
    if (QTableWidgetItem* cell = m_pUi->m_tableAlarm->item(m_nCurRow, column))
        cell->setText(text);
}

// Entry 4 stands for window 3 and is written to the cell as "4". Entry 0 and an empty selection
// change nothing; a window already in use brings up a message and leaves policy and cell as they
// were.
void CAlarmLinkagePage::slot_wndnoChanged(int nIndex)
{
    ALARM_LINK_POLICY policy;
    if (nIndex <= 0 || !SelectedPolicy(policy))
        return;
    const auto window = static_cast<int16_t>(nIndex - 1);
    if (m_pCurRule->IsWindowUsed(policy.DevID, policy.Channel, window)) {
        ShowMessage("Tip.Current window exits!");
        return;
    }
    policy.window = window;
    UpdateSelected(policy, linkage::kColumnWindow, QString::number(nIndex));
}

void CAlarmLinkagePage::slot_stayTimeChanged(const QString& text)
{
    ALARM_LINK_POLICY policy;
    const int stay = linkage::ReadNumber(text).value_or(0);
    // An emptied or half-typed field reads as 0 and is ignored, so the policy keeps its last
    // usable stay time while the user types.
    if (stay <= 0 || !SelectedPolicy(policy))
        return;
    policy.stayTime = stay;
    UpdateSelected(policy, linkage::kColumnStay, text);
}

void CAlarmLinkagePage::slot_presetChanged(int)
{
    ALARM_LINK_POLICY policy;
    if (!SelectedPolicy(policy))
        return;
    // Reads the combo itself instead of the argument. An index of -1 becomes 0, which means no
    // preset and shows the no-link text.
    policy.Prepoint = static_cast<int16_t>(std::max(0, m_pUi->m_spPreset->currentIndex()));
    UpdateSelected(policy, linkage::kColumnPreset,
                   policy.Prepoint == 0 ? Tr("Alarm.NoLink") : QString::number(policy.Prepoint));
}

// Picking a decoder first drops the existing wall link, because the old output number belonged to
// the former decoder. The new link is stored only when slot_decoderChannelChanged gets an output.
void CAlarmLinkagePage::slot_decoderActived(int nIndex)
{
    ALARM_LINK_POLICY policy;
    if (nIndex < 0 || !SelectedPolicy(policy))
        return;
    policy.Decoder = 0;
    policy.DecoderChanner = -1;
    UpdateSelected(policy, linkage::kColumnWall, Tr("Alarm.NoLink"));
}

void CAlarmLinkagePage::slot_decoderChannelChanged(int nIndex)
{
    ALARM_LINK_POLICY policy;
    if (!SelectedPolicy(policy))
        return;
    const int decoder = m_pUi->m_cmbDecoder->currentData().toInt();
    QString name;
    // Entry 0 of the output combo, an empty selection or a decoder without a name all remove the
    // link.
    if (nIndex < 1 || !DeviceName(decoder, name)) {
        policy.Decoder = 0;
        policy.DecoderChanner = -1;
        UpdateSelected(policy, linkage::kColumnWall, Tr("Alarm.NoLink"));
        return;
    }
    // Entry 3 stands for output 2; the cell shows the entry number, giving the same "name:3" that
    // WallText builds from the stored value.
    const auto output = static_cast<int16_t>(nIndex - 1);
    if (m_pCurRule->IsDecoderChannelUsed(policy.DevID, policy.Channel, decoder, output)) {
        ShowMessage("Tip.The decorder channel is used!");
        return;
    }
    policy.Decoder = decoder;
    policy.DecoderChanner = output;
    UpdateSelected(policy, linkage::kColumnWall, QStringLiteral("%1:%2").arg(name).arg(nIndex));
}

void CAlarmLinkagePage::slot_DelbtnClicked()
{
    QTableWidget* table = m_pUi->m_tableAlarm;
    auto* button = qobject_cast<QWidget*>(sender());
    // Cell widgets live in the table's viewport, so the button's top left corner can be given
    // straight to indexAt. Without a button as sender the row is -1 and nothing is deleted.
    const int row = button != nullptr ? table->indexAt(button->frameGeometry().topLeft()).row() : -1;
    if (row < 0)
        return;
    if (m_pCurRule != nullptr) {
        const int devId = CellId(table, row, linkage::kColumnDevice);
        const QTableWidgetItem* channelCell = table->item(row, linkage::kColumnChannel);
        // The cell shows the channel from 1, so "5" removes channel 4. Unreadable text ends up as
        // -1.
        const int channel = (channelCell != nullptr ? linkage::ReadNumber(channelCell->text()).value_or(0) : 0) - 1;
        m_pCurRule->RemovePolicy(devId, static_cast<int16_t>(channel));
        table->removeRow(row);
        // The rows below have moved up, so the old number could now point at another camera's
        // policy and edits would land there.
        m_nCurRow = -1;
    }
    table->setCurrentCell(-1, -1);
}
