// The decoder page's tour settings: selecting an output, reading and writing its record, and the
// tour list.
#include "app/bus/handles/DeviceRef.h"
#include "app/core/DataCenter.h"
#include "app/tvwall/DecoderLink.h"
#include "app/tvwall/MyTreeForChTour.h"
#include "app/tvwall/TVWall.h"
#include "app/tvwall/TVWallPage.h"
#include "app/tvwall/TvWallConstants.h"
#include "app/tvwall/TvWallTexts.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/models/TreeNodeInfo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>

#include <algorithm>

using namespace tvwall;

namespace {

// Must not exceed kMaxDecoderOutputs, since showScreenTexts indexes the outputs with it directly.
constexpr int kScreensShown = 4;

}  // namespace

// Clamping keeps the index inside the array for whatever channel was focused: -1 gives outputs[0].
// The reference points into m_tourBlock, so changes made through it are part of the next Apply.
DECODER_OUTPUT_TOUR& CTVWallPage::currentRecord()
{
    return m_tourBlock->outputs[std::clamp(m_curChannel, 0, kMaxDecoderOutputs - 1)];
}

// m_loaded is not reset when another output is focused; it simply stops matching. Decoder and
// output must both agree, because m_tourBlock has one slot per output number whichever decoder it
// was read from.
bool CTVWallPage::currentLoaded() const
{
    return m_loaded.has_value() && m_loaded->decoder == static_cast<unsigned long>(m_curDecoder) &&
           m_loaded->output == m_curChannel;
}

void CTVWallPage::updateStackEnabled() { m_ui.rightStack->setEnabled(!m_requests.Pending()); }

// The request is queued before the link is called, so its answer finds it there. The block stays
// owned by m_requests, and the link only fills it.
void CTVWallPage::requestRead(int decoder, int channel)
{
    DECODER_TOUR_CFG* block = m_requests.StartRead({static_cast<unsigned long>(static_cast<uint32_t>(decoder)), channel});
    m_ui.rightStack->setEnabled(false);
    m_link->GetDecoderConfig(decoder, channel, block);
}

// Index 2 stands for video with audio and for the middle decode policy, and index 0 for a single
// link. Only the widgets change, not the record in m_tourBlock.
void CTVWallPage::clearTourForm()
{
    m_ui.m_checkable->setChecked(false);
    m_ui.m_cbAVDecode->setCurrentIndex(2);
    m_ui.m_cbDecodePolicy->setCurrentIndex(2);
    m_ui.m_cbLinkMode->setCurrentIndex(0);
    m_ui.m_spStayTime->setValue(0);
    m_ui.m_leCfgNum->clear();
    m_ui.m_treeChannelList->clear();
}

// Selects an output and starts fetching its record. A device that is logged in is read at once;
// otherwise only the login is requested, and deviceLogined does the reading when it succeeds.
void CTVWallPage::changeFocusedChannel(int DevID, int channelID)
{
    m_ui.rightStack->setCurrentIndex(0);
    clearTourForm();
    m_ui.m_treeChannelList->setChannelLoaded(0);
    if (DevID == -1) {
        m_ui.m_lbtagetChannel->clear();
        return;
    }
    m_curDecoder = DevID;
    m_curChannel = channelID;
    CDeviceRef device(*CDataCenter::GetInstance(), DevID);
    const QString name = device ? device.DisplayName() : QString::number(DevID);
    // Channels count from 0 internally and from 1 on screen, so channelID 2 is shown as 3.
    m_ui.m_lbtagetChannel->setText(
        QStringLiteral("%1:%2 %3%4").arg(Tr("Device"), name, Tr("Channel")).arg(channelID + 1));
    // Stays off until an answer arrives, so the emptied form cannot be edited as if it were the
    // output's settings. For an unknown device nothing is requested, and it remains off.
    m_ui.rightStack->setEnabled(false);
    if (!device)
        return;
    if (device->LoginHandle == 0)
        m_link->LoginDevice(DevID);
    else
        requestRead(DevID, channelID);
}

// Reads every output of the decoder, not just the focused one, because the wall shows a text for
// several of them. Logins of other decoders are ignored.
void CTVWallPage::deviceLogined(long lDevID)
{
    if (lDevID != m_curDecoder)
        return;
    CDeviceRef device(*CDataCenter::GetInstance(), static_cast<int>(lDevID));
    if (!device)
        return;
    // The reported count is limited to the table size: 0 sends no request, and a count above
    // kMaxDecoderOutputs is cut to it.
    const int outputs = std::clamp(static_cast<int>(device->DigitChannel), 0, kMaxDecoderOutputs);
    for (int c = 0; c < outputs; ++c)
        requestRead(static_cast<int>(lDevID), c);
    // Matters when the count is 0: no answer will come to switch the stack back on, so it has to
    // happen here.
    updateStackEnabled();
}

// Takes the answer to the oldest read, then redraws form and wall from m_tourBlock, even if the
// answer was for another output.
void CTVWallPage::updateDigiChTour(bool bSuccess)
{
    const std::optional<TourTarget> answered = m_requests.FinishRead(bSuccess, *m_tourBlock);
    const TourTarget current{static_cast<unsigned long>(m_curDecoder), m_curChannel};
    // An answer without a queued request counts as the current output's, so its failure is still
    // reported. Failures for other outputs stay silent.
    const bool forCurrent = !answered.has_value() || *answered == current;
    // Only the focused output's answer changes m_loaded; a failure clears it, which makes Apply
    // refuse until a read succeeds.
    if (answered.has_value() && *answered == current)
        m_loaded = bSuccess ? answered : std::nullopt;
    showTourForm();
    showScreenTexts();
    m_ui.m_treeChannelList->setChannelLoaded(currentLoaded() ? 1 : 0);
    if (!bSuccess && forCurrent)
        prompt("Tip.Get digital Channel Tour failed!", "Prompt", 0);
    updateStackEnabled();
}

// The list is rebuilt in ascending order so that row n is entry n. Clicks, drops and the editor
// all turn a row into an entry index on that basis.
void CTVWallPage::showTourForm()
{
    const TourForm form = FormOfRecord(currentRecord());
    m_ui.m_checkable->setChecked(form.enable);
    m_ui.m_cbAVDecode->setCurrentIndex(form.audioVideo);
    m_ui.m_cbDecodePolicy->setCurrentIndex(form.decodePolicy);
    m_ui.m_cbLinkMode->setCurrentIndex(form.linkMode);
    m_ui.m_leCfgNum->setText(form.entryNumber);
    m_ui.m_spStayTime->setValue(form.stayTime);
    m_ui.m_treeChannelList->clear();
    const int count = EntryCount(currentRecord());
    for (int e = 0; e < count; ++e)
        addTourItem(m_curChannel, e);
}

void CTVWallPage::showScreenTexts()
{
    const QString multiple = Tr("multiple");
    for (int i = 0; i < kScreensShown; ++i)
        m_ui.m_TVWall->setShowMessage(ScreenText(m_tourBlock->outputs[i], multiple), static_cast<int>(m_curDecoder), i);
}

// The counterpart of showTourForm: a setting added to one must be added to the other, or Apply
// would not carry what the form shows.
TourForm CTVWallPage::tourFormOfWidgets() const
{
    TourForm form;
    form.enable = m_ui.m_checkable->isChecked();
    form.audioVideo = m_ui.m_cbAVDecode->currentIndex();
    form.decodePolicy = m_ui.m_cbDecodePolicy->currentIndex();
    form.linkMode = m_ui.m_cbLinkMode->currentIndex();
    form.stayTime = m_ui.m_spStayTime->value();
    form.entryNumber = m_ui.m_leCfgNum->text();
    return form;
}

void CTVWallPage::on_m_applyBtn_clicked()
{
    // Only a record read from this decoder output may be written back to it.
    if (!currentLoaded()) {
        prompt("Tip.Please select a channel!", "Prompt", 0);
        return;
    }
    // The form goes into m_tourBlock first, so the copy made by StartWrite contains it along with
    // changes from the list and the editor. Edits made later do not reach the copy being sent.
    ApplyForm(currentRecord(), tourFormOfWidgets());
    DECODER_TOUR_CFG* copy = m_requests.StartWrite(*m_loaded, *m_tourBlock);
    m_ui.rightStack->setEnabled(false);
    m_link->SetDecoderConfig(static_cast<int>(m_curDecoder), m_curChannel, copy);
}

void CTVWallPage::digiChTourCfgSeted(bool bSuccess)
{
    // The target comes from the queue and not from the current selection, which may have moved on
    // since Apply.
    const std::optional<TourTarget> written = m_requests.FinishWrite();
    if (bSuccess) {
        if (written.has_value())
            requestRead(static_cast<int>(written->decoder), written->output);
    } else {
        prompt("Set digital channel tour configure failed!", "error", 1);
    }
    // After a success the read just started is still pending, so the stack stays off until it is
    // answered. After a failure it comes back on, unless other requests are open.
    updateStackEnabled();
}

// The new item is appended to the tree, which owns it, so callers must add entries in ascending
// order to keep rows and entries aligned.
void CTVWallPage::addTourItem(int channel, int entry)
{
    if (channel < 0 || channel >= kMaxDecoderOutputs || entry < 0 || entry >= kMaxTourEntries)
        return;
    const DECODER_TOUR_ENTRY& e = m_tourBlock->outputs[channel].entries[entry];
    auto* item = new QTreeWidgetItem(m_ui.m_treeChannelList);
    item->setCheckState(0, e.enabled != 0 ? Qt::Checked : Qt::Unchecked);
    item->setText(0, QString::number(entry + 1));
    item->setText(1, TourRowText(e));
    for (int column = 0; column < m_ui.m_treeChannelList->columnCount(); ++column)
        m_ui.m_treeChannelList->resizeColumnToContents(column);
}

// Copies the check mark into the entry whichever column was clicked. An item that is not at the
// top level gives index -1 and is ignored.
void CTVWallPage::OnTreeItemClicked(QTreeWidgetItem* item, int)
{
    if (item == nullptr)
        return;
    const int entry = m_ui.m_treeChannelList->indexOfTopLevelItem(item);
    if (entry < 0 || entry >= kMaxTourEntries)
        return;
    currentRecord().entries[entry].enabled = item->checkState(0) == Qt::Checked ? 1 : 0;
}

// Puts the dropped device or channel into the first free entry of the current record, in memory
// only until Apply. With no free entry, or a device that is no longer known, the drop has no
// effect.
void CTVWallPage::onDropEvent(Tree_Item_Node* pnode)
{
    if (pnode == nullptr)
        return;
    CDeviceRef device(*CDataCenter::GetInstance(), pnode->id);
    if (!device)
        return;
    DECODER_OUTPUT_TOUR& record = currentRecord();
    const int e = FirstFreeEntry(record);
    if (e < 0)
        return;
    // A whole device dropped names no channel: its first one is taken.
    const int channel = pnode->type == treenode::kNodeChannel ? pnode->channel : 0;
    FillEntryFromDevice(record.entries[e], *device, channel);
    if (QTreeWidgetItem* row = m_ui.m_treeChannelList->topLevelItem(e)) {
        row->setText(1, EntryName(record.entries[e]));
        row->setCheckState(0, Qt::Checked);
    }
}
