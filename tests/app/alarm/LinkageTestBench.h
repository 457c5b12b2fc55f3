#pragma once
// The alarm source list and the linkage page wired as the business page wires them, over the
// handle bench's devices, the shared device tree built from them, and prompts answered in place.
#include "app/alarm/AlarmLinkageForm.h"
#include "app/alarm/AlarmLinkagePage.h"
#include "app/alarm/AlarmSourceList.h"
#include "app/core/DataCenterConstants.h"
#include "app/store/AlarmLinkManager.h"
#include "app/widgets/TipsDlg.h"
#include "app/widgets/lists/MyListItem.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/models/MyDeviceListModel.h"
#include "app/widgets/models/TreeNodeInfo.h"
#include "tests/app/bus/handles/HandleTestBench.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QStringList>
#include <QTreeView>

#include <memory>

namespace linkagetest {

// The index of a device tree node (kind, device id, channel) under `parent`, invalid when there is none.
inline QModelIndex FindNode(const QAbstractItemModel& tree, int kind, int devId, int channel,
                            const QModelIndex& parent = QModelIndex())
{
    for (int row = 0; row < tree.rowCount(parent); ++row) {
        const QModelIndex index = tree.index(row, 0, parent);
        const TREE_NODE_INFO* node = treenode::RecordOf(index);
        if (node != nullptr && node->type == kind && node->id == devId && (kind != 2 || node->channel == channel))
            return index;
        const QModelIndex inner = FindNode(tree, kind, devId, channel, index);
        if (inner.isValid())
            return inner;
    }
    return QModelIndex();
}

class LinkageBench {
public:
    LinkageBench()
    {
        qRegisterMetaType<CMyListItem*>();
        TipsDlg::SetAnswerer([this](TipsDlg& tips) {
            prompts << tips.Text();
            return answer;
        });
        tree = std::make_unique<CMyDeviceListModel>(&bench.center);
        list = std::make_unique<CAlarmSourceList>(
            nullptr, bench.context, bench.center, [this](QWidget*, int& devId, int& channel, int& type) {
                devId = pick[0];
                channel = pick[1];
                type = pick[2];
                return pickAnswer;
            });
        page = std::make_unique<CAlarmLinkagePage>(nullptr, bench.context, bench.center, tree.get());
        page->hide();
        QObject::connect(list.get(), &CAlarmSourceList::sig_ShowCurrentAlarmLinkInfo, page.get(),
                         &CAlarmLinkagePage::slot_ShowCurrentAlarmLinkInfo);
        QObject::connect(list.get(), &CAlarmSourceList::sig_ShowAlarmPage, page.get(),
                         &CAlarmLinkagePage::slot_ShowAlarmPage);
        QObject::connect(page.get(), &CAlarmLinkagePage::sig_saveAlarmSource, list.get(),
                         &CAlarmSourceList::slot_saveAlarmSource);
    }
    ~LinkageBench()
    {
        page.reset();
        list.reset();
        TipsDlg::SetAnswerer(TipsDlg::Answerer());
    }

    Ui_CAlarmLinkagePage& ui() { return *page->Form(); }

    // Adds a source through the list as the add button does.
    void AddSource(int devId, int channel, int type)
    {
        pick[0] = devId;
        pick[1] = channel;
        pick[2] = type;
        list->newItem();
    }

    // The tree index of a node (kind, device id, channel), invalid when there is none.
    QModelIndex Node(int kind, int devId, int channel = 0) const { return FindNode(*tree, kind, devId, channel); }
    void DoubleClick(int kind, int devId, int channel = 0)
    {
        const QModelIndex index = Node(kind, devId, channel);
        EXPECT_TRUE(index.isValid()) << kind << " " << devId << " " << channel;
        emit ui().m_treeDevice->doubleClicked(index);
    }
    // A user's choice in a combo: the entry becomes current and the combo reports its activation.
    static void Choose(QComboBox* combo, int index)
    {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    QString AlarmLinkFile() const { return bench.center.GetUserFolder() + QLatin1String(dc::kAlarmLinkFile); }
    // The sources a fresh store reads from the file.
    std::unique_ptr<CAlarmLinkManager> FileStore() const
    {
        auto stored = std::make_unique<CAlarmLinkManager>();
        stored->LoadFile(AlarmLinkFile().toUtf8().constData());
        return stored;
    }
    CAlarmLinkManager& LiveStore() { return *bench.center.GetAlarmLinkManager(); }

    handletest::HandleTestBench bench;
    std::unique_ptr<CMyDeviceListModel> tree;
    std::unique_ptr<CAlarmSourceList> list;
    std::unique_ptr<CAlarmLinkagePage> page;
    QStringList prompts;
    int answer = 1;
    int pick[3] = {1, 0, 0};
    bool pickAnswer = true;
};

}  // namespace linkagetest
