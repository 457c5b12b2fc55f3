#pragma once
// The playback window's parts over the program's singletons: a data center loaded with a small
// device list, the playback handle posting into a recorder, and prompts answered by the test.
#include "app/bus/handles/PlaybackHandle.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/PlayWndInfo.h"
#include "app/core/playbackstore/PlaybackStore.h"
#include "app/playback/PlaybackConstants.h"
#include "app/widgets/TipsDlg.h"
#include "tests/app/bus/handles/HandleDoubles.h"
#include "tests/app/core/DataCenterTestUtil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

#include <cstring>
#include <memory>
#include <vector>

namespace playbacktest {

class PlaybackTestBench {
public:
    PlaybackTestBench()
    {
        CDataCenter* center = CDataCenter::GetInstance();
        loaded = std::make_unique<coretest::LoadedDataCenter>(*center);
        center->SetProgramFolder(loaded->Tree().ProgramFolder());
        CPlaybackHandle::GetInstance()->SetPoster(&poster);
        TipsDlg::SetAnswerer([this](TipsDlg& prompt) {
            prompts.push_back(prompt.Text());
            return answer;
        });
        ResetCells();
    }
    ~PlaybackTestBench()
    {
        TipsDlg::SetAnswerer(TipsDlg::Answerer());
        CPlaybackHandle::GetInstance()->SetPoster(nullptr);
        ResetCells();
    }

    static void ResetCells()
    {
        CAppContext* context = CAppContext::GetInstance();
        std::lock_guard<std::recursive_mutex> lock(context->WndLock());
        for (int n = 0; n < 9; ++n)
            context->GetPlaybackWndInfo(n)->Reset();
        context->m_nActivePlaybackWnd = 0;
    }

    static CPlaybackStore& Store() { return *CPlaybackStore::GetInstance(); }

    static KD_Record_Result_Info Entry(int devId, int channel, const QDateTime& begin, int seconds, int type = 1)
    {
        KD_Record_Result_Info entry;
        std::memset(&entry, 0, sizeof entry);
        entry.DeviceId = devId;
        entry.Channel = static_cast<unsigned char>(channel);
        entry.StartTime = static_cast<int>(begin.toSecsSinceEpoch());
        entry.EndTime = entry.StartTime + seconds;
        entry.RecordType = static_cast<unsigned char>(type);
        entry.FileSize = 1024;
        std::strcpy(entry.FileName, "file.h264");
        return entry;
    }

    // Runs the queued calls that carried work to the GUI thread.
    static void Drain()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    std::vector<COMMAND_MSG> Posted(int code)
    {
        for (const COMMAND_MSG& m : poster.Take())
            posted.push_back(m);
        std::vector<COMMAND_MSG> found;
        for (const COMMAND_MSG& m : posted)
            if (m.Code == code)
                found.push_back(m);
        return found;
    }

    std::unique_ptr<coretest::LoadedDataCenter> loaded;
    handletest::RecordingPoster poster;
    std::vector<COMMAND_MSG> posted;
    std::vector<QString> prompts;
    int answer = 1;
};

// The channel item of a device in a search tree, or null.
inline QTreeWidgetItem* ChannelItem(const QTreeWidget& tree, int devId, int channel)
{
    for (QTreeWidgetItem* item : tree.findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive)) {
        if (item->data(0, playback::kRoleKind).toInt() == playback::kNodeChannel &&
            item->data(0, playback::kRoleDevice).toInt() == devId && item->data(0, playback::kRoleId).toInt() == channel)
            return item;
    }
    return nullptr;
}

// Where a column of an item lies in the tree's viewport (the tree is shown).
inline QRect CellRect(QTreeWidget& tree, QTreeWidgetItem* item, int column)
{
    tree.scrollToItem(item);
    const QRect row = tree.visualItemRect(item);
    return QRect(tree.header()->sectionViewportPosition(column), row.y(), tree.header()->sectionSize(column),
                 row.height());
}

// A left click of the operator on the check mark of a channel item.
inline void ClickMark(QTreeWidget& tree, QTreeWidgetItem* item)
{
    QStyleOptionViewItem option;
    option.initFrom(tree.viewport());
    option.rect = CellRect(tree, item, playback::kMarkColumn);
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect mark = tree.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &tree);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, mark.center());
}

// A left click on the name of an item.
inline void ClickText(QTreeWidget& tree, QTreeWidgetItem* item)
{
    const QRect cell = CellRect(tree, item, 0);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

}  // namespace playbacktest
