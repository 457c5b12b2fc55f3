// Worker threads write the PTZ, search and cache tables while the GUI thread reads them; run
// under the thread sanitizer these show every access taking its table's lock.
#include "app/core/DataCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kRounds = 300;

// One writer runs 300 rounds while this thread keeps calling the getters. Results inside the loop
// are ignored because they depend on timing; only the state after the join is certain.
TEST(DataCenterThreadsTest, ConfigurationThreadWritesWhileTheGuiReads)
{
    CDataCenter center;
    const QString key = QStringLiteral("3:0");
    // Atomic, since both threads touch it without a lock; a plain bool here would be a data race
    // of its own.
    std::atomic<bool> done{false};

    std::thread writer([&] {
        auto presets = std::make_unique<PTZ_PRESET_LIST>();
        std::memset(presets.get(), 0, sizeof *presets);
        auto cruises = std::make_unique<PTZ_CRUISE_LIST>();
        std::memset(cruises.get(), 0, sizeof *cruises);
        auto names = std::make_unique<KD_CHANNELNAME_CFG>();
        std::memset(names.get(), 0, sizeof *names);
        TALK_AUDIO_CAPS caps{};
        caps.Count = 1;
        for (int round = 0; round < kRounds; ++round) {
            presets->Count = 3;
            for (int i = 0; i < 3; ++i)
                presets->Presets[i].PresetNo = static_cast<uint8_t>(round % 7 + i);
            center.SetPresets(key, *presets);
            cruises->Count = 1;
            cruises->Cruises[0].CruiseNo = 1;
            cruises->Cruises[0].PointCount = 2;
            center.SetCruises(key, cruises.get());
            center.DeletePreset(key, &presets->Presets[0]);
            center.RemovePresetFromCruises(key, &presets->Presets[1]);
            PTZ_STATE state;
            state.Activity = round % 5;
            // Activity cycles through 0 to 4, so the reader's copy keeps changing.
            center.SetPtzState(key, state);
            std::snprintf(names->Channels[0].Name, sizeof names->Channels[0].Name, "cam %d", round);
            center.SetChannelNames(3, names.get());
            center.SetTalkAudioCaps(3, &caps);
            // Four keys, "3:0" to "3:3", are rewritten in turn, so the reader's walk meets a table
            // that is still growing in the first rounds.
            center.SetManualRecordState(QStringLiteral("3:%1").arg(round % 4), round % 2);
            KD_SEARCH_DEVICE_INFO found{};
            // Protocol and address repeat together after 60 rounds, the least common multiple of
            // 15 and 20, so later rounds add results that were added before.
            found.ProtocolId = round % 15;
            std::snprintf(found.IpAddress, sizeof found.IpAddress, "10.0.0.%d", round % 20);
            center.AddSearchResult(found);
            // Runs in rounds 0, 50 and so on up to 250, dropping device 3's state while the reader
            // may be asking for it.
            if (round % 50 == 0)
                center.ClearDeviceState(3);
        }
        done = true;
    });

    auto presets = std::make_unique<PTZ_PRESET_LIST>();
    std::vector<PTZ_PRESET> points;
    while (!done) {
        center.HasPresets(key);
        center.GetPresets(key, presets.get());
        center.FindPreset(key, 2);
        center.HasCruises(key);
        PTZ_CRUISE cruise{};
        center.GetCruisePoints(key, 1, &cruise);
        center.GetCruisePointList(key, 1, points);
        PTZ_STATE state;
        center.GetPtzState(key, &state);
        center.GetChannelName(3, 0);
        TALK_AUDIO_FORMAT format{};
        center.GetTalkAudioCap(3, 2, &format);
        uint8_t flag = 0;
        QString manualKey;
        // A return of 0 means an entry was delivered and anything else ends the walk. The body is
        // empty because only the table access matters.
        for (int more = center.FirstManualRecord(&flag, &manualKey); more == 0;
             more = center.NextManualRecord(&flag, &manualKey)) {
        }
        KD_SEARCH_DEVICE_INFO entry{};
        for (int more = center.FirstSearchResult(&entry, 9); more == 0; more = center.NextSearchResult(&entry, 9)) {
        }
    }
    // The writer captures this function's locals by reference, so it must end before they go;
    // destroying a joinable std::thread would also end the program.
    writer.join();
    // The last clearing is in round 250. Round 299 stores presets 5, 6 and 7 and deletes 5, so two
    // remain.
    EXPECT_TRUE(center.HasPresets(key));
}

}  // namespace
