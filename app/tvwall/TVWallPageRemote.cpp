// The decoder page's remote channel editor: one tour entry's source.
#include "app/bus/handles/DeviceRef.h"
#include "app/core/DataCenter.h"
#include "app/tvwall/MyTreeForChTour.h"
#include "app/tvwall/RemoteEntryRules.h"
#include "app/tvwall/TVWallPage.h"
#include "app/tvwall/TvWallConstants.h"
#include "app/tvwall/TvWallTexts.h"
#include "app/widgets/buttons/PictureButton.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>

#include <cstring>

using namespace tvwall;

// Resets the editor's widgets without touching the tour entry. showRemoteForm relies on this
// having run, because it appends channels to the list and would otherwise add them to those of the
// entry opened before.
void CTVWallPage::clearRemoteForm()
{
    m_ui.m_cbDevType->setCurrentIndex(0);
    for (QLineEdit* edit : {m_ui.m_leCfgName, m_ui.m_leIP, m_ui.m_lePort, m_ui.m_lePreset, m_ui.m_leUserName,
                            m_ui.m_lePassword})
        edit->clear();
    m_ui.m_cbRmChannel->clear();
    // A channel typed or set as text is not a list item, so the edit text is emptied separately
    // from the list.
    m_ui.m_cbRmChannel->setEditText(QString());
    m_ui.m_cbStreamType->setCurrentIndex(0);
    m_ui.m_cbProtocol->setCurrentIndex(0);
    m_ui.m_presetEnable->setChecked(false);
}

void CTVWallPage::showRemoteForm(const RemoteForm& form)
{
    m_ui.m_cbDevType->setCurrentIndex(form.deviceType);
    m_ui.m_leCfgName->setText(form.name);
    m_ui.m_leIP->setText(form.ip);
    m_ui.m_lePort->setText(form.port);
    // With a known channel list the entry's channel is a choice by index; without one it is shown
    // as text and no item is selected.
    if (!form.channels.isEmpty()) {
        m_ui.m_cbRmChannel->addItems(form.channels);
        m_ui.m_cbRmChannel->setCurrentIndex(form.channelIndex);
    } else {
        m_ui.m_cbRmChannel->setEditText(form.channelText);
    }
    m_ui.m_cbStreamType->setCurrentIndex(form.streamType);
    m_ui.m_cbProtocol->setCurrentIndex(form.transport);
    m_ui.m_presetEnable->setChecked(form.presetEnabled);
    m_ui.m_lePreset->setText(form.preset);
    m_ui.m_leUserName->setText(form.userName);
    m_ui.m_lePassword->setText(form.password);
}

// Opens the entry in the clicked row, which works because list row n stands for entries[n]. For an
// invalid index or a row beyond the table, the visible page and m_curEntry stay as they were.
void CTVWallPage::onRomoteChannelModeUI(QModelIndex modelIndex)
{
    clearRemoteForm();
    if (!modelIndex.isValid() || modelIndex.row() >= kMaxTourEntries)
        return;
    m_curEntry = modelIndex.row();
    const DECODER_TOUR_ENTRY& entry = currentRecord().entries[m_curEntry];
    const QByteArray key = QStringLiteral("%1:%2").arg(EntryAddress(entry)).arg(entry.port).toUtf8();
    // Stays -1 when no known device has this address and port, which tells OpenEntry that the
    // channel count is unknown.
    int channels = -1;
    if (DEVICE_INFO* device = CDataCenter::GetInstance()->FindDeviceByAddress(key.constData())) {
        channels = device->TotalChannel;
        // The count has been copied out by now, so the device can be released before the form is
        // built.
        device->Release();
    }
    showRemoteForm(OpenEntry(entry, channels));
    m_ui.rightStack->setCurrentIndex(1);
}

void CTVWallPage::onRomoteDeviceSelected(int index)
{
    // Index 0 is the "Select Device" line, which carries no address, and -1 means no choice;
    // neither may overwrite the IP field.
    if (index >= 1)
        m_ui.m_leIP->setText(m_ui.m_cbRmDev->itemData(index, Qt::UserRole).toString());
}

// Combo boxes are read as indexes, so a box without a selection gives -1.
RemoteForm CTVWallPage::remoteFormOfWidgets() const
{
    RemoteForm form;
    form.deviceType = m_ui.m_cbDevType->currentIndex();
    form.name = m_ui.m_leCfgName->text();
    form.ip = m_ui.m_leIP->text();
    form.port = m_ui.m_lePort->text();
    form.channelIndex = m_ui.m_cbRmChannel->currentIndex();
    form.streamType = m_ui.m_cbStreamType->currentIndex();
    form.transport = m_ui.m_cbProtocol->currentIndex();
    form.presetEnabled = m_ui.m_presetEnable->isChecked();
    form.preset = m_ui.m_lePreset->text();
    form.userName = m_ui.m_leUserName->text();
    form.password = m_ui.m_lePassword->text();
    return form;
}

// Stores the editor's contents in the page's tour block only; the decoder receives them with the
// next Apply. The range check covers the start value -1, when no entry has been opened yet.
void CTVWallPage::on_m_determineBtn_clicked()
{
    if (m_curEntry >= 0 && m_curEntry < kMaxTourEntries)
        SaveRemoteForm(currentRecord().entries[m_curEntry], remoteFormOfWidgets());
    m_ui.rightStack->setCurrentIndex(0);
}

// Dropping the input takes no more than leaving the page, since the entry is written only by
// on_m_determineBtn_clicked and the widgets are cleared at the next opening.
void CTVWallPage::on_m_remoteCancelBtn_clicked() { m_ui.rightStack->setCurrentIndex(0); }

void CTVWallPage::fillRemoteDevices()
{
    // Clearing and refilling move the current index; blocking the signals keeps these steps from
    // looking like a user's choice.
    QSignalBlocker quiet(m_ui.m_cbRmDev);
    m_ui.m_cbRmDev->clear();
    m_ui.m_cbRmDev->addItem(Tr("Select Device"));
    CDataCenter* center = CDataCenter::GetInstance();
    for (DEVICE_INFO* device = center->FirstDevice(); device != nullptr; device = center->NextDevice()) {
        // The length is bounded by the array size, so a field filled to its last byte without a
        // terminating zero is still read correctly.
        const QString address = QString::fromUtf8(device->Adress, static_cast<int>(strnlen(device->Adress, sizeof device->Adress)));
        const QString name = QString::fromUtf8(device->DevName, static_cast<int>(strnlen(device->DevName, sizeof device->DevName)));
        const QString text = name.isEmpty() ? address : name;
        // The address goes in as the item's user data, where onRomoteDeviceSelected picks it up.
        m_ui.m_cbRmDev->addItem(text, address);
        m_ui.m_cbRmDev->setItemData(m_ui.m_cbRmDev->count() - 1, text, Qt::ToolTipRole);
        device->Release();
    }
    m_ui.m_cbRmDev->setCurrentIndex(0);
}

// Rebuilds the device list each time the page is shown, so it follows changes in the device set;
// the choice goes back to the first line.
void CTVWallPage::showEvent(QShowEvent* event)
{
    fillRemoteDevices();
    QWidget::showEvent(event);
}
