/*
 * Replaces the handles' outside partners with recorders, so tests can check which calls were made
 * and in what order. The relay, live view, alarm pages and index write into one CallLog passed to
 * them, which puts their calls into a single sequence when they share it. Posted commands are kept
 * apart as whole messages in the poster. Taking from the log or the poster also empties it, so
 * each check sees only what happened since the last one.
 */
#pragma once
// Recording stand-ins for the main window's hub and relays, the live view, the alarm pages and
// the recording index: each call becomes one line of text (or a kept record) that tests compare.
#include "app/bus/handles/HandleHost.h"

#include "SDK/include/AdapterInterface.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <vector>

namespace handletest {

// Accepts each message with result 0 and keeps a copy; nothing is executed. The mutex allows
// posting from a handle's thread while the test takes messages.
class RecordingPoster : public IBusPoster {
public:
    int PostCommand(COMMAND_MSG* msg) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only requests get a number, counting from 1, and it is written into the caller's message
        // so that the sender can return it. It has to be set before the copy below, or the kept
        // message would lack it. Other kinds keep the Seq they came with.
        if (msg->Kind == MSG_KIND_REQUEST)
            msg->Seq = ++m_seq;
        m_posted.push_back(*msg);
        return 0;
    }
    std::vector<COMMAND_MSG> Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<COMMAND_MSG> out;
        // Swapping with an empty vector returns the messages and clears the store in one step
        // under the lock, so a message posted meanwhile is neither lost nor returned twice.
        out.swap(m_posted);
        return out;
    }
    // The codes posted since the last Take, in order.
    std::vector<int> TakeCodes()
    {
        // Empties the poster like Take, so the full messages are gone afterwards. Use one or the
        // other for a given check.
        std::vector<int> codes;
        for (const COMMAND_MSG& msg : Take())
            codes.push_back(msg.Code);
        return codes;
    }

private:
    std::mutex m_mutex;
    std::vector<COMMAND_MSG> m_posted;
    int m_seq = 0;
};

// Lines shared by the relay doubles, in call order.
class CallLog {
public:
    void Add(const QString& line)
    {
        // Doubles may be called from different threads; the lock keeps lines whole and gives them
        // one order.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines << line;
    }
    QStringList Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QStringList out;
        out.swap(m_lines);
        return out;
    }

private:
    std::mutex m_mutex;
    QStringList m_lines;
};

// Each line is the method name followed by its arguments, separated by spaces. Tests compare these
// strings exactly, so changing a format here breaks their expectations.
class RecordingRelay : public IMainWndRelay {
public:
    explicit RecordingRelay(CallLog& log) : m_log(log) {}
    void ResetWnd(int w, int k) override { m_log.Add(QStringLiteral("ResetWnd %1 %2").arg(w).arg(k)); }
    void SetWndTitle(int w, int k, const QString& t) override
    {
        m_log.Add(QStringLiteral("SetWndTitle %1 %2 %3").arg(w).arg(k).arg(t));
    }
    void SetWndMessage(int w, int k, const QString& t) override
    {
        m_log.Add(QStringLiteral("SetWndMessage %1 %2 %3").arg(w).arg(k).arg(t));
    }
    void SetWndBtnState(int w, int b, bool s) override
    {
        // Flags are printed as 1 or 0, the form that expected lines use.
        m_log.Add(QStringLiteral("SetWndBtnState %1 %2 %3").arg(w).arg(b).arg(s ? 1 : 0));
    }
    void RefreshWndBtnStatus(int w) override { m_log.Add(QStringLiteral("RefreshWndBtnStatus %1").arg(w)); }
    void FreshRtMonitor(int w) override { m_log.Add(QStringLiteral("FreshRtMonitor %1").arg(w)); }
    void SetActiveWnd(int w) override { m_log.Add(QStringLiteral("SetActiveWnd %1").arg(w)); }
    // The item pointer is left out of the line, since an address differs from run to run. The same
    // holds for the other two methods that take one.
    void SetChannelImage(void*, int c, int i, int s, int a) override
    {
        m_log.Add(QStringLiteral("SetChannelImage %1 %2 %3 %4").arg(c).arg(i).arg(s).arg(a));
    }
    void SetDevImage(void*, int i, int s) override { m_log.Add(QStringLiteral("SetDevImage %1 %2").arg(i).arg(s)); }
    void CreateDevChannelItem(void*, int d, int c, int second, int s) override
    {
        m_log.Add(QStringLiteral("CreateDevChannelItem %1 %2 %3 %4").arg(d).arg(c).arg(second).arg(s));
    }
    void StartReconnectTimer() override { m_log.Add(QStringLiteral("StartReconnectTimer")); }
    void InsertDeviceToPlaybackDlg(int d, int f) override
    {
        m_log.Add(QStringLiteral("InsertDeviceToPlaybackDlg %1 %2").arg(d).arg(f));
    }
    void DelGroupDevFromPlaybackDlg(int d, int g, int f) override
    {
        m_log.Add(QStringLiteral("DelGroupDevFromPlaybackDlg %1 %2 %3").arg(d).arg(g).arg(f));
    }
    void UpdateDevice(int d) override { m_log.Add(QStringLiteral("UpdateDevice %1").arg(d)); }
    void ShowTipMessage(const QString& t, int f) override
    {
        m_log.Add(QStringLiteral("ShowTipMessage %1 %2").arg(t).arg(f));
    }
    void NotifyDeviceLogined(int d) override { m_log.Add(QStringLiteral("NotifyDeviceLogined %1").arg(d)); }
    void InsertAlarmInfo(COMMAND_MSG m) override
    {
        // Just the alarm type and device are logged; the other message fields are not visible to a
        // test through this line.
        m_log.Add(QStringLiteral("InsertAlarmInfo %1 %2").arg(m.SubType).arg(m.DeviceID));
    }
    void InsertOperateInfo(COMMAND_MSG m) override
    {
        m_log.Add(QStringLiteral("InsertOperateInfo %1").arg(QString::fromUtf8(m.Text1)));
    }

private:
    // Held by reference, so the log has to outlive the double.
    CallLog& m_log;
};

// Logs a device message by code and device alone, enough to show that it was forwarded.
class RecordingLiveView : public ILiveViewRelay {
public:
    explicit RecordingLiveView(CallLog& log) : m_log(log) {}
    void SetFunctionParam(int w, int f) override
    {
        m_log.Add(QStringLiteral("SetFunctionParam %1 %2").arg(w).arg(f));
    }
    void OnDeviceMessage(COMMAND_MSG m) override
    {
        m_log.Add(QStringLiteral("OnDeviceMessage %1 %2").arg(m.Code).arg(m.DeviceID));
    }

private:
    CallLog& m_log;
};

class RecordingAlarmPages : public IAlarmPages {
public:
    explicit RecordingAlarmPages(CallLog& log) : m_log(log) {}
    // A query, so it leaves no line in the log; the answer comes from hasDialog, true unless a
    // test clears it.
    bool HasAlarmVideoDlg() override { return hasDialog; }
    void ShowAlarmVideoDlg() override { m_log.Add(QStringLiteral("ShowAlarmVideoDlg")); }
    void OpenAlarmLinkVideo(const ALARM_LINK_JOB& job) override
    {
        // Device and channel identify the job; its rule is not logged.
        m_log.Add(QStringLiteral("OpenAlarmLinkVideo %1 %2").arg(job.nDevID).arg(job.nChannel));
    }
    void OpenWndVideo(int d, int c, int s, int w, bool cap, const QString& t, int m) override
    {
        m_log.Add(QStringLiteral("OpenWndVideo %1 %2 %3 %4 %5 %6 %7").arg(d).arg(c).arg(s).arg(w).arg(cap ? 1 : 0).arg(t).arg(m));
    }
    void ShowEmap() override { m_log.Add(QStringLiteral("ShowEmap")); }
    void PostEmapAlarm(int d, int c, int t, int s) override
    {
        m_log.Add(QStringLiteral("PostEmapAlarm %1 %2 %3 %4").arg(d).arg(c).arg(t).arg(s));
    }
    void PostAllAlarmMiss(int d) override { m_log.Add(QStringLiteral("PostAllAlarmMiss %1").arg(d)); }

    bool hasDialog = true;

private:
    CallLog& m_log;
};

class RecordingIndex : public IRecordIndex {
public:
    explicit RecordingIndex(CallLog& log) : m_log(log) {}
    bool InsertRecord(const KD_Record_Result_Info& e) override
    {
        // Keeps the full entry besides the short line, so a test can inspect fields that the text
        // leaves out.
        entries.push_back(e);
        m_log.Add(QStringLiteral("InsertRecord %1 %2 %3").arg(e.RecordType).arg(e.FileSize).arg(e.bPicture));
        return true;
    }
    void StartRecycle(int kind, bool wait) override
    {
        m_log.Add(QStringLiteral("StartRecycle %1 %2").arg(kind).arg(wait ? 1 : 0));
        // The hook runs after the line is logged and on the caller's thread, which lets a test act
        // in the middle of a recycle. An empty hook is skipped, because calling an empty
        // std::function throws.
        if (onRecycle)
            onRecycle();
    }

    std::vector<KD_Record_Result_Info> entries;
    std::function<void()> onRecycle;

private:
    CallLog& m_log;
};

}  // namespace handletest
