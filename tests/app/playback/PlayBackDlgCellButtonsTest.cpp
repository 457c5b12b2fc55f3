// The snapshot, clip and sound buttons of the playback grid offscreen: what the real playback
// handle asks of the cells' decode channels, the file names it hands them, and what the grid's
// tool bar shows afterwards; sound following the active cell unless a talk runs.
#include "app/bus/handles/PlaybackHandle.h"
#include "app/core/PlayWndInfo.h"
#include "app/core/settings/SettingsRecord.h"
#include "app/playback/PlaybackConstants.h"
#include "app/playback/SearchResultFrame.h"
#include "tests/app/bus/handles/FakeDecodeChannel.h"
#include "tests/app/playback/PlayBackDlgFixture.h"

#include <Mosaro.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>

#include <array>
#include <cstring>
#include <memory>

namespace {

using namespace playback;
using playbacktest::kTen;
using playbacktest::PlaybackTestBench;

// A decode channel of a playback cell that plays nothing: the player index and whether a clip
// may start are the test's to set.
class CellChannel : public handletest::FakeDecodeChannel {
public:
    using FakeDecodeChannel::FakeDecodeChannel;
    // The base class logs the call with the file name. Its result is dropped so that recordOk
    // alone decides whether the clip starts, and the type is kept apart for the tests to compare.
    bool StartDataRecord(const char* file, int type) override
    {
        FakeDecodeChannel::StartDataRecord(file, type);
        recordType = type;
        return recordOk;
    }
    void SetPlayer(int id) { m_playerId = id; }
    // Compares whole log entries, so it counts only calls that are logged without arguments, such
    // as PlaySound and StopDataRecord.
    int Count(const QString& call) const { return static_cast<int>(calls.count(call)); }
    // The last call starting with `prefix`, without it.
    QString Last(const QString& prefix) const
    {
        // Searched from the newest entry backwards, because a test may press the same button on
        // one cell several times. An empty string means there was no such call.
        for (auto it = calls.crbegin(); it != calls.crend(); ++it) {
            if (it->startsWith(prefix))
                return it->mid(prefix.size());
        }
        return QString();
    }

    bool recordOk = true;
    int recordType = -1;
};

// Gives the playback handle one fake channel per grid cell, and lets a test reach the same channel
// by its cell number.
class CellChannels : public IPlaybackChannels {
public:
    CellChannels()
    {
        for (int n = 0; n < kCellCount; ++n)
            m_channels[static_cast<size_t>(n)] = std::make_unique<CellChannel>(kFirstPort + n);
    }
    CDecodeChannel* GetChannel(int port) override
    {
        // Ports outside the grid's range get null. Cell 3, for example, is port 67, which leads
        // back to index 3.
        return port >= kFirstPort && port < kFirstPort + kCellCount ? m_channels[static_cast<size_t>(port - kFirstPort)].get()
                                                                     : nullptr;
    }
    bool StopAllPlayerSound() override
    {
        // Counted for the whole grid, since the call names no port.
        ++soundStops;
        return true;
    }
    CellChannel& operator[](int cell) { return *m_channels[static_cast<size_t>(cell)]; }

    int soundStops = 0;

private:
    static constexpr int kFirstPort = 64;
    std::array<std::unique_ptr<CellChannel>, kCellCount> m_channels;
};

// The playback handle and the settings are singletons that outlive a test, so the constructor
// remembers what it replaces and the destructor puts it back.
class CellButtonsTest : public playbacktest::PlayBackDlgFixture {
protected:
    CellButtonsTest()
    {
        m_previousChannels = Handle().Channels();
        Handle().SetChannels(&channels);
        m_savedStorage = Config().Snapshot().storage;
        // Only the paths are made here, not the folders, so a folder that exists later was created
        // by the code under test.
        pictures = m_folder.filePath(QStringLiteral("Pictures"));
        clips = m_folder.filePath(QStringLiteral("Clips"));
        SetFormats(0, 0);
    }
    ~CellButtonsTest() override
    {
        // The window has to go first, while the fake channels are still alive and installed. The
        // base destructor would also reset it, but by then this class's members are gone.
        dlg.reset();
        // Ends the talk a test may have left running, so the next test starts without one.
        CAppContext::GetInstance()->m_nTalkingDevice = 0;
        Config().Modify([this](CONFIG_INFO& c) { c.storage = m_savedStorage; });
        Handle().SetChannels(m_previousChannels);
    }

    static CPlaybackHandle& Handle() { return *CPlaybackHandle::GetInstance(); }
    static CSettingsRecord& Config() { return CDataCenter::GetInstance()->GetConfig(); }
    static CPlayWndInfo& Record(int cell) { return *CAppContext::GetInstance()->GetPlaybackWndInfo(cell); }

    // Writes both folders along with the two formats, so a call also undoes a folder that a test
    // has changed.
    void SetFormats(int captureFormat, int recordType)
    {
        Config().Modify([&](CONFIG_INFO& c) {
            c.storage.strPicturePath = pictures;
            c.storage.strManualRecordPath = clips;
            c.storage.nCaptureFormat = captureFormat;
            c.storage.nRecordType = recordType;
        });
    }

    // The operator picks a cell of the grid.
    void Activate(int cell)
    {
        // Choosing the cell that is already current goes straight to the window's slot, so the
        // window handles the choice even when the grid's selection does not change.
        if (dlg->Grid()->GetCurrentWnd() != cell)
            dlg->Grid()->SetActiveWnd(cell);
        else
            dlg->slot_onActiveWnd(cell);
    }
    // Plays the searched recording of device 1 channel 0 in `cell`; returns the session.
    int PlayDevice(int cell)
    {
        // The order matters: the query id is needed to store the list, the list must be there
        // before the reply, and the cell must be active before the play, which goes to the active
        // cell.
        const int id = Search();
        StoreList(id, {PlaybackTestBench::Entry(1, 0, kTen, 60)});
        Reply(CMD_SEARCH_RECORD, id, 0);
        Activate(cell);
        dlg->ResultList()->slot_onSelectAll(true);
        dlg->ResultList()->slot_PlayAll();
        return Record(cell).nSessionID;
    }
    // Plays a local file in `cell` with the player of that index.
    void PlayLocal(int cell, int player)
    {
        // Set before the playback starts; a local clip's file name later begins with this index.
        channels[cell].SetPlayer(player);
        Activate(cell);
        KD_Record_Result_Info entry{};
        std::strcpy(entry.FileName, "/records/3_cam.h264");
        Series_Play_Info_t info;
        // Marks the source as a local file, which leads to state 3 where a device playback has
        // state 2.
        info.nSourceFlag = 1;
        info.files.push_back(entry);
        dlg->slot_StartFilePlayback(info);
        // A failed assertion here returns from this helper only; the calling test goes on.
        ASSERT_EQ(Record(cell).nState, 3);
    }
    // A tool-bar button of the active cell, as the operator presses it.
    QToolButton* Button(const char* name) const
    {
        // Looked up by object name. A missing button is reported as a failure, and Press then does
        // nothing.
        auto* button = dlg->Grid()->findChild<QToolButton*>(QLatin1String(name));
        EXPECT_NE(button, nullptr) << name;
        return button;
    }
    void Press(const char* name)
    {
        // A click on a disabled button has no effect, so tests that expect nothing to happen first
        // assert that the button is enabled.
        if (QToolButton* button = Button(name))
            button->click();
    }
    QSlider* VolumeSlider() const { return dlg->Grid()->findChild<QSlider*>(QStringLiteral("m_audioSlider")); }

    CellChannels channels;
    QString pictures;
    QString clips;

private:
    QTemporaryDir m_folder;
    IPlaybackChannels* m_previousChannels = nullptr;
    STORAGE_CONFIG m_savedStorage;
};

// Whether `path` is the file `name` in `folder`; `name` is a pattern whose %1 stands for the
// time stamp.
bool IsNamed(const QString& path, const QString& folder, const char* name)
{
    // The folder is literal text and must be escaped, while the name is already a pattern in which
    // the rows escape their own dots. The stamp is eight digits, an underscore and six digits, as
    // in 20260302_100000.
    const QString pattern = QRegularExpression::escape(folder + QLatin1Char('/')) +
                            QString::fromLatin1(name).arg(QStringLiteral("\\d{8}_\\d{6}"));
    // Anchored, so extra text before the folder or after the ending fails the match.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(path).hasMatch();
}

// A file name a cell's button makes for a setting (capture format or record type).
struct NameRow {
    int cell;
    int setting;
    const char* name;  // after the folder: see IsNamed
};

TEST_F(CellButtonsTest, ASnapshotTakesTheCellsPictureInTheFormatOfTheSettings)
{
    // Both cells keep playing through the whole loop, so each press must pick the active cell and
    // not the one started last.
    PlayDevice(3);
    PlayLocal(4, 0);
    // A device cell is named after the device, the channel counted from one and the cell: channel
    // 0 in cell 3 gives Gate_1_3. A local file has no device, so only the cell number is used.
    const NameRow rows[] = {
        {3, 0, "Gate_1_3CapTime_%1\\.jpg"},
        {3, 1, "Gate_1_3CapTime_%1\\.bmp"},
        {4, 0, "WndNo_4CapTime_%1\\.jpg"},
        {4, 1, "WndNo_4CapTime_%1\\.bmp"},
    };
    for (const NameRow& row : rows) {
        SetFormats(row.setting, 0);
        Activate(row.cell);
        // The log size is taken after the cell is activated, so the check below proves that the
        // press made exactly one call on this channel.
        const int before = static_cast<int>(channels[row.cell].calls.size());
        Press("m_screenshotBtn");
        ASSERT_EQ(static_cast<int>(channels[row.cell].calls.size()), before + 1) << row.name;
        const QString call = channels[row.cell].Last(QStringLiteral("CatchPic "));
        // The log entry is the path, a space and the format. Cutting at the last space keeps a
        // path whole even if it contains spaces itself.
        EXPECT_TRUE(IsNamed(call.section(QLatin1Char(' '), 0, -2), pictures, row.name)) << call.toStdString();
        EXPECT_EQ(call.section(QLatin1Char(' '), -1), QString::number(row.setting)) << row.name;
    }
    // The fixture did not create this folder, so taking the snapshot did.
    EXPECT_TRUE(QDir(pictures).exists());
    EXPECT_TRUE(bench.prompts.empty());
}

TEST_F(CellButtonsTest, TheRecordButtonStartsAndStopsAClipNamedAfterWhatTheCellPlays)
{
    PlayDevice(3);
    PlayLocal(4, 3);
    // The local clip begins with the player index 3 given to PlayLocal. Net or Local tells the
    // source, and the ending follows the record type: 0 gives h264 and 1 gives avi.
    const NameRow rows[] = {
        {3, 0, "0_Net_Gate_1_3_StartTime_%1\\.h264"},
        {3, 1, "0_Net_Gate_1_3_StartTime_%1\\.avi"},
        {4, 0, "3_Local_WndNo_4_StartTime_%1\\.h264"},
        {4, 1, "3_Local_WndNo_4_StartTime_%1\\.avi"},
    };
    for (const NameRow& row : rows) {
        // The type is set before the clip starts, because the start fixes both the ending and the
        // type passed to the decoder.
        SetFormats(0, row.setting);
        Activate(row.cell);
        CellChannel& channel = channels[row.cell];
        Press("m_saveBtn");
        const QString file = channel.Last(QStringLiteral("StartDataRecord "));
        EXPECT_TRUE(IsNamed(file, clips, row.name)) << file.toStdString();
        EXPECT_EQ(channel.recordType, row.setting) << row.name;
        EXPECT_TRUE(Record(row.cell).bRecording) << row.name;
        EXPECT_TRUE(Button("m_saveBtn")->isChecked()) << row.name;

        // Each cell goes through two rows, so its log may already hold a stop from the earlier
        // one; only the difference counts.
        const int stops = channel.Count(QStringLiteral("StopDataRecord"));
        Press("m_saveBtn");
        EXPECT_EQ(channel.Count(QStringLiteral("StopDataRecord")), stops + 1) << row.name;
        EXPECT_FALSE(Record(row.cell).bRecording) << row.name;
        EXPECT_FALSE(Button("m_saveBtn")->isChecked()) << row.name;
    }
}

TEST_F(CellButtonsTest, AClipOfAPlaybackByTimeCarriesNoPlayerIndex)
{
    PLAYBACK_PARAM param;
    param.nDeviceId = 1;
    param.nChannel = 1;
    param.nWindow = 2;
    // Seconds since the epoch for a date in 2026 still fit a 32-bit int. The range below runs for
    // one hour from there.
    param.nRangeStart = static_cast<int>(kTen.toSecsSinceEpoch());
    param.nPlayStart = param.nRangeStart;
    param.nRangeEnd = param.nRangeStart + 3600;
    // Started through the handle directly, without a search or a result row, so the cell has a
    // time range and no file list.
    ASSERT_TRUE(Handle().PlaybackByTime(param, 0));
    Activate(2);
    Press("m_saveBtn");
    const QString file = channels[2].Last(QStringLiteral("StartDataRecord "));
    // Channel 1 is written as 2 and the window number stays 2. The name begins with Net, with no
    // number before it.
    EXPECT_TRUE(IsNamed(file, clips, "Net_Gate_2_2_StartTime_%1\\.h264")) << file.toStdString();
}

TEST_F(CellButtonsTest, RefusedClipsAndSnapshotsLeaveTheCellAsItWas)
{
    PlayDevice(3);
    Activate(3);
    CellChannel& channel = channels[3];
    // Shows that the press below reaches the handle and is refused there, not swallowed by a
    // disabled button.
    ASSERT_TRUE(Button("m_saveBtn")->isEnabled());

    // The decoder refuses the clip: no flag, the button released again.
    channel.recordOk = false;
    Press("m_saveBtn");
    EXPECT_FALSE(channel.Last(QStringLiteral("StartDataRecord ")).isEmpty());
    // A clip that never started must not be stopped either.
    EXPECT_EQ(channel.Count(QStringLiteral("StopDataRecord")), 0);
    EXPECT_FALSE(Record(3).bRecording);
    EXPECT_FALSE(Button("m_saveBtn")->isChecked());
    channel.recordOk = true;

    // A picture folder that makes the path longer than 255 bytes: refused, never cut.
    const QString deep = pictures + QLatin1Char('/') + QString(120, QLatin1Char('d')) + QLatin1Char('/') +
                         QString(120, QLatin1Char('e'));
    // The two 120-character folders and their slashes add 242 characters. The slash and the 35
    // characters of a name such as Gate_1_3CapTime_20260302_100000.jpg add 36 more, so the path
    // exceeds 255 wherever the temporary folder lies.
    Config().Modify([&](CONFIG_INFO& c) { c.storage.strPicturePath = deep; });
    const int calls = static_cast<int>(channel.calls.size());
    ASSERT_TRUE(Button("m_screenshotBtn")->isEnabled());
    Press("m_screenshotBtn");
    // The refusal comes before the decoder is asked, although the folder has been created by then.
    EXPECT_EQ(static_cast<int>(channel.calls.size()), calls);
    EXPECT_TRUE(QDir(deep).exists());
    // Restores the short folder, so the next refusal can only come from the unknown device.
    SetFormats(0, 0);

    // The played device has been deleted: no file and no message.
    {
        // The scope releases the lock before the buttons are pressed.
        std::lock_guard<std::recursive_mutex> lock(CAppContext::GetInstance()->WndLock());
        Record(3).nDevID = 99;
    }
    Press("m_screenshotBtn");
    Press("m_saveBtn");
    // The count still dates from before the long path, so it covers all three presses since then.
    EXPECT_EQ(static_cast<int>(channel.calls.size()), calls);
    EXPECT_FALSE(Record(3).bRecording);
    EXPECT_FALSE(Button("m_saveBtn")->isChecked());
    EXPECT_TRUE(bench.prompts.empty());
}

TEST_F(CellButtonsTest, TheAudioButtonSwitchesTheCellsSoundAndShowsItsVolume)
{
    PlayLocal(4, 0);
    // A local file plays with sound.
    EXPECT_TRUE(Record(4).bSoundOn);
    EXPECT_EQ(channels[4].Count(QStringLiteral("PlaySound")), 1);
    EXPECT_TRUE(Button("m_audioBtn")->isChecked());
    dlg->slot_VoiceChange(4, 6);
    // The volume step is multiplied by 6553 for the decoder, so step 6 becomes 39318.
    EXPECT_EQ(channels[4].volume, 6 * 6553);

    struct Row {
        const char* what;
        bool talking;
        bool soundOn;
        int playSounds;
        int stops;
    };
    // Starting the file may already have stopped sounds, so the rows count from here.
    const int stops = channels.soundStops;
    // Switching on stops all sound before playing, so both directions add one stop while only "on"
    // adds a PlaySound. During a talk neither count moves.
    const Row rows[] = {
        {"off", false, false, 1, stops + 1},
        {"on", false, true, 2, stops + 2},
        {"off again", false, false, 2, stops + 3},
        {"on while a talk runs: refused", true, false, 2, stops + 3},
    };
    for (const Row& row : rows) {
        // A non-zero device id means a talk is running.
        CAppContext::GetInstance()->m_nTalkingDevice = row.talking ? 2 : 0;
        Press("m_audioBtn");
        EXPECT_EQ(Record(4).bSoundOn, row.soundOn) << row.what;
        EXPECT_EQ(Button("m_audioBtn")->isChecked(), row.soundOn) << row.what;
        EXPECT_EQ(channels[4].Count(QStringLiteral("PlaySound")), row.playSounds) << row.what;
        EXPECT_EQ(channels.soundStops, row.stops) << row.what;
        if (row.soundOn) {
            // The volume chosen before the sound went off is still shown when it comes back.
            EXPECT_EQ(VolumeSlider()->value(), 6) << row.what;
        }
    }
}

TEST_F(CellButtonsTest, SoundFollowsTheActiveCellUnlessATalkRuns)
{
    // Each cell has had one PlaySound from its own start when the rows begin, and cell 5 is the
    // active one.
    PlayLocal(4, 0);
    PlayLocal(5, 0);
    struct Row {
        const char* what;
        int activate;  // -1: press the audio button of the active cell
        bool talking;
        bool sound4;
        bool sound5;
        int playSounds4;
        int playSounds5;
        bool button;  // the tool bar's audio button
    };
    // Changing the cell clears the sound flag of the cell left and plays the new cell only if its
    // flag is still set. During a talk the flags stay as they are, which is why cell 5 plays a
    // third time on the way back although nobody pressed its button again.
    const Row rows[] = {
        {"to 4, whose sound was kept", 4, false, true, false, 2, 1, true},
        {"to 5: 4 goes quiet, 5 has none", 5, false, false, false, 2, 1, false},
        {"sound on in 5", -1, false, false, true, 2, 2, true},
        {"to 4 while a talk runs: nothing changes", 4, true, false, true, 2, 2, false},
        {"back to 5 after the talk", 5, false, false, true, 2, 3, true},
        {"to 4 again", 4, false, false, false, 2, 3, false},
    };
    for (const Row& row : rows) {
        CAppContext::GetInstance()->m_nTalkingDevice = row.talking ? 2 : 0;
        if (row.activate >= 0)
            Activate(row.activate);
        else
            Press("m_audioBtn");
        EXPECT_EQ(Record(4).bSoundOn, row.sound4) << row.what;
        EXPECT_EQ(Record(5).bSoundOn, row.sound5) << row.what;
        EXPECT_EQ(channels[4].Count(QStringLiteral("PlaySound")), row.playSounds4) << row.what;
        EXPECT_EQ(channels[5].Count(QStringLiteral("PlaySound")), row.playSounds5) << row.what;
        // The button shows the active cell's flag alone. In the talk row it is released for cell 4
        // while cell 5 still has its flag set.
        EXPECT_EQ(Button("m_audioBtn")->isChecked(), row.button) << row.what;
    }
}

}  // namespace
