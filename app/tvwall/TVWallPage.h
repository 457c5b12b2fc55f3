#pragma once
// The TV-wall section's right-hand page: the wall view with its Save bar, and beside it the
// configuration of one decoder output (tour settings and list, and the editor of one entry).
// Decoder requests go through a decoder link; their answers arrive queued on the GUI thread.
#include "app/tvwall/EditMode.h"
#include "app/tvwall/RemoteEntryRules.h"
#include "app/tvwall/TVWallPageForm.h"
#include "app/tvwall/TourRequests.h"
#include "app/tvwall/TourRules.h"
#include "app/widgets/models/TreeNodeInfo.h"

#include <QModelIndex>
#include <QWidget>

#include <memory>
#include <optional>

class CDecoderLink;
class QTreeWidgetItem;
typedef TREE_NODE_INFO Tree_Item_Node;

class CTVWallPage : public QWidget {
    Q_OBJECT
public:
    // A null link means the process-wide configuration handle.
    explicit CTVWallPage(QWidget* parent = nullptr, CDecoderLink* link = nullptr);
    ~CTVWallPage() override;

    const Ui_CTVWallPage& form() const { return m_ui; }
    EDITMODE editMode() const { return m_mode; }
    tvwall::DECODER_TOUR_CFG& tourBlock() { return *m_tourBlock; }
    long currentDecoder() const { return m_curDecoder; }
    int currentChannel() const { return m_curChannel; }
    int currentEntry() const { return m_curEntry; }
    bool requestsPending() const { return m_requests.Pending(); }
    QString layoutPath() const;

signals:
    void updateDecorderSetting();

public slots:
    void changeEditMode(EDITMODE editMode);
    void changeFocusedChannel(int DevID, int channelID);
    void updateDigiChTour(bool bSuccess);
    void deviceLogined(long lDevID);
    void digiChTourCfgSeted(bool bSuccess);
    void refreshDecodeScreenDiv(ulong lDevID);
    void screenNumChanged(ulong devId, int num);
    void onLinkModeChanged(int index);
    void on_m_applyBtn_clicked();
    void on_m_saveBtn_clicked();
    void on_m_cancelBtn_clicked() {}
    void on_m_tourCancelBtn_clicked() {}
    void updateDecordercfg() {}
    // The tour list.
    void addTourItem(int channel, int entry);
    void OnTreeItemClicked(QTreeWidgetItem* item, int column);
    void onDropEvent(Tree_Item_Node* pnode);
    // The remote channel editor.
    void onRomoteChannelModeUI(QModelIndex modelIndex);
    void onRomoteDeviceSelected(int index);
    void on_m_determineBtn_clicked();
    void on_m_remoteCancelBtn_clicked();
    void clearRemoteForm();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void makeConnections();
    void applySkins();
    void clearTourForm();
    void showTourForm();
    void showScreenTexts();
    void requestRead(int decoder, int channel);
    void updateStackEnabled();
    bool currentLoaded() const;
    tvwall::DECODER_OUTPUT_TOUR& currentRecord();
    tvwall::TourForm tourFormOfWidgets() const;
    tvwall::RemoteForm remoteFormOfWidgets() const;
    void showRemoteForm(const tvwall::RemoteForm& form);
    void fillRemoteDevices();
    void prompt(const char* textKey, const char* titleKey, int iconType);

    Ui_CTVWallPage m_ui;
    CDecoderLink* m_link;
    std::unique_ptr<tvwall::DECODER_TOUR_CFG> m_tourBlock;
    tvwall::TourRequests m_requests;
    std::optional<tvwall::TourTarget> m_loaded;  // the last output read successfully
    long m_curDecoder = -1;
    int m_curChannel = 0;
    int m_curEntry = -1;
    EDITMODE m_mode = EDITMODE_TVWALL;
};
