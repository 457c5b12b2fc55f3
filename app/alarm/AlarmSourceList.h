#pragma once
// The alarm sources of the linkage set-up: one entry per video channel or alarm input that has
// rules. The list edits a working copy of the data center's linkage store and writes the copy
// back (store and "alarmlink.xml") when a source is removed or the linkage page saves.
#include "app/widgets/lists/ListManageBase.h"

#include <QString>

#include <functional>

class CAlarmLinkManager;
class CAlarmLinkSource;
class CAppContext;
class CDataCenter;
class CMyListItem;

class CAlarmSourceList : public CListManageBase {
    Q_OBJECT
public:
    // Runs the add dialog and gives its choice (device id, channel, channel type); false when the
    // user cancelled. Tests answer it in place of the modal dialog.
    using SourcePicker = std::function<bool(QWidget* parent, int& devId, int& channel, int& channelType)>;

    explicit CAlarmSourceList(QWidget* parent);
    CAlarmSourceList(QWidget* parent, CAppContext& context, CDataCenter& center, SourcePicker picker = {});
    ~CAlarmSourceList() override;

    // The source an entry stands for, null for an entry without one.
    static CAlarmLinkSource* SourceOf(const CMyListItem* item);
    CAlarmLinkManager* WorkingCopy() const { return m_pLinkManager; }

public slots:
    void removeAt(int row) override;
    void newItem() override;
    void slot_currentitemChanged(CMyListItem* pItem);
    void slot_setAlarmSource(const QString& szSourceName);
    void slot_removeItem(CMyListItem* item);
    void slot_saveAlarmSource();
    void slot_refreshAllAlarmList();

signals:
    void sig_ShowCurrentAlarmLinkInfo(int nOperate, CMyListItem* pList);
    void sig_ShowAlarmPage(bool show);
    void sig_sendBackProgressInfo(int nType);

private:
    QString EntryText(int devId, int channel, int channelType) const;
    // Replaces the live store's content with the working copy and writes the file.
    void Commit();

    CAlarmLinkManager* m_pLinkManager;
    CAppContext& m_context;
    CDataCenter& m_center;
    SourcePicker m_picker;
};
