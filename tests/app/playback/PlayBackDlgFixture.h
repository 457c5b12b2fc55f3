/*
 * Runs a real playback window on a test bench and lets a test answer for the devices. The usual
 * path is Search for a query id, StoreList to put entries under that id, then Reply, which makes
 * the window fetch them; Event then reports on a running session. The list must be stored first,
 * because a reply carries no entries. Reply and Event drain the queued work before they return, so
 * results can be checked at once.
 */
#pragma once
// A playback window over the program's singletons, with the steps its tests share: a search of
// device 1 channel 0, the replies and events the dispatch thread would hand over.
#include "app/playback/DevRecordSearchWidget.h"
#include "app/playback/PlayBackDlg.h"
#include "tests/app/playback/PlaybackTestBench.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QTreeWidget>

#include <memory>
#include <vector>

namespace playbacktest {

inline const QDateTime kTen(QDate(2026, 3, 2), QTime(10, 0));

class PlayBackDlgFixture : public ::testing::Test {
protected:
    PlaybackTestBench bench;
    std::unique_ptr<CPlayBackDlg> dlg = std::make_unique<CPlayBackDlg>(nullptr);

    // A derived fixture whose members the window uses must reset it in its own destructor, because
    // those members are gone before this one runs.
    ~PlayBackDlgFixture() override { dlg.reset(); }

    // Ticks device 1 channel 0 and searches; returns the query id.
    int Search()
    {
        dlg->DevicePanel()->Calendar()->setSelectedDate(kTen.date());
        QTreeWidgetItem* item = ChannelItem(*dlg->DevicePanel()->Tree(), 1, 0);
        if (item != nullptr && !CDevRecordSearchWidget::IsTicked(item))
            item->setCheckState(playback::kMarkColumn, Qt::Checked);
        dlg->DevicePanel()->slot_btnSearch();
        return dlg->DevicePanel()->CurrentQueryId();
    }
    void Reply(int code, int channel, int result, int param6 = 0, int param2 = -1)
    {
        COMMAND_MSG request{};
        request.Code = code;
        request.Channel = channel;
        request.Param6 = param6;
        request.Param2 = param2;
        COMMAND_MSG reply = request;
        reply.Result = result;
        dlg->OnPlaybackReply(request, reply);
        PlaybackTestBench::Drain();
    }
    void Event(int event, int mode, int session, int position = 0)
    {
        COMMAND_MSG msg{};
        msg.Code = 7;
        // The message fields are reused: Channel carries the event and DeviceID the session.
        msg.Channel = event;
        msg.SubType = mode;
        msg.DeviceID = session;
        msg.Param5 = position;
        dlg->OnPlaybackEvent(msg);
        PlaybackTestBench::Drain();
    }
    void StoreList(int queryId, std::vector<KD_Record_Result_Info> entries)
    {
        RECORD_LIST list;
        list.records = std::move(entries);
        list.nCount = static_cast<int>(list.records.size());
        bench.Store().SetRecordList(queryId, &list);
    }
};

}  // namespace playbacktest
