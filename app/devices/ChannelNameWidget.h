#pragma once
// The channel-name editor: the names of up to 32 channels of one device, 16 at a time on two
// pages. It fetches the device's block through the configuration handle, waits for it without
// taking user input, and sends the whole block back on OK.
#include "app/widgets/TitleDialog.h"

#include "SDK/include/AdapterInterface.h"

#include <QMetaType>

class QLabel;
class QLineEdit;
class QPushButton;

Q_DECLARE_METATYPE(KD_CHANNELNAME_CFG)

class CChannelNameWidget : public CTitleDialog {
    Q_OBJECT
public:
    explicit CChannelNameWidget(QWidget* parent = nullptr);
    ~CChannelNameWidget() override;

    // Asks for the device's names and returns once an answer for this device has been delivered.
    void GetChannelName(long lDevID, int nChannelCount);
    long DeviceId() const { return m_lDevID; }
    const KD_CHANNELNAME_CFG& Block() const { return m_channelNameCfg; }
    QLineEdit* Edit(int pair) const { return m_edNames[pair]; }
    QLabel* Label(int pair) const { return m_lbChannels[pair]; }

    QPushButton* m_btnPre = nullptr;
    QPushButton* m_btnNext = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;

signals:
    void sig_exit();

public slots:
    void slot_onOkClick();
    void slot_onCancelClick();
    void slot_onPrevious();
    void slot_onNextPage();
    // A block for device `lDevID`: blocks of other devices are not taken.
    void onGetChannelName(long lDevID, KD_CHANNELNAME_CFG cfg, int nResult);

private:
    void ShowPage();
    void StorePage(bool firstPage);

    KD_CHANNELNAME_CFG m_channelNameCfg;
    int m_nChannelCount = 0;
    long m_lDevID = 0;
    bool m_bFirstPage = true;
    // A fetch is running: its answer ends the wait.
    bool m_waiting = false;
    QLabel* m_lbChannels[16] = {};
    QLineEdit* m_edNames[16] = {};
};
