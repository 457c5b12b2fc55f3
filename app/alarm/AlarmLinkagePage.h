#pragma once
// The alarm linkage editor: for the source the alarm source list shows, one rule per alarm type
// with its linked cameras (window, stay time, preset, TV-wall output) and its reactions (e-map,
// capture, sound, recording). Edits go to a copy of the source; Save hands the copy to the list,
// which commits it; Cancel throws it away.
#include "app/widgets/models/TreeNodeInfo.h"

#include <QModelIndex>
#include <QString>
#include <QWidget>

#include <optional>

class CAlarmLinkRule;
class CAlarmLinkSource;
class CAppContext;
class CDataCenter;
class CMyListItem;
class QAbstractItemModel;
class Ui_CAlarmLinkagePage;
struct ALARM_LINK_POLICY;

class CAlarmLinkagePage : public QWidget {
    Q_OBJECT
public:
    // The program's page over the process-wide context, data center and device tree.
    explicit CAlarmLinkagePage(QWidget* parent);
    CAlarmLinkagePage(QWidget* parent, CAppContext& context, CDataCenter& center, QAbstractItemModel* tree);
    ~CAlarmLinkagePage() override;

    Ui_CAlarmLinkagePage* Form() const { return m_pUi; }
    CAlarmLinkSource* EditSource() const { return m_pEditSource; }
    CAlarmLinkRule* CurrentRule() const { return m_pCurRule; }
    int CurrentRow() const { return m_nCurRow; }

signals:
    void sig_saveAlarmSource();
    void sig_sendBackProgressInfo(int nType);

public slots:
    void slot_ShowCurrentAlarmLinkInfo(int nOperate, CMyListItem* pList);
    void slot_ShowAlarmPage(bool bshow);
    void slot_updateDecoder();

private slots:
    void slot_AlarmTypeChanged(int nIndex);
    void slot_CellClicked(int nRow, int nColumn);
    void slot_DbClickDeviceTree(const QModelIndex& index);
    void slot_ClickDeviceTree(const QModelIndex& index);
    void slot_btnAdd();
    void slot_DelbtnClicked();
    void slot_btnSave();
    void slot_btnCancel();
    void slot_selectAlarmTypeChanged(int index);
    void slot_wndnoChanged(int nIndex);
    void slot_stayTimeChanged(const QString& text);
    void slot_presetChanged(int nIndex);
    void slot_decoderChanged(int nIndex);
    void slot_decoderActived(int nIndex);
    void slot_decoderChannelChanged(int nIndex);

private:
    void Init();
    void ApplySkin();
    void FillValueLists();
    void Connect();
    QString Tr(const char* key) const;
    void ShowMessage(const char* key);
    void AddPolicyRow(const QString& deviceName, const ALARM_LINK_POLICY& policy);
    bool CheckStayTime();
    void ReloadCurrentType();
    // The current rule, made in the working copy for the current type when there is none yet;
    // null without a current alarm type.
    CAlarmLinkRule* EnsureRule();
    // The name of a device for a cell or a combo entry; none when the device is gone.
    bool DeviceName(int devId, QString& name) const;
    QString WallText(const ALARM_LINK_POLICY& policy) const;
    // The policy of the selected row, found in the current rule; false when there is none.
    bool SelectedPolicy(ALARM_LINK_POLICY& policy) const;
    void UpdateSelected(const ALARM_LINK_POLICY& policy, int column, const QString& text);

    Ui_CAlarmLinkagePage* m_pUi;
    CAlarmLinkSource* m_pListSource = nullptr;
    CAlarmLinkSource* m_pEditSource = nullptr;
    CAlarmLinkRule* m_pCurRule = nullptr;
    // A copy of the node last picked: the tree frees its records when it rebuilds.
    std::optional<TREE_NODE_INFO> m_pTreeNode;
    int m_nCurRow = -1;
    int m_nOperate = 0;

    CAppContext& m_context;
    CDataCenter& m_center;
    QAbstractItemModel* m_tree;
};
