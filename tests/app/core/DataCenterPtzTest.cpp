/*
 * Exercises the PTZ records that CDataCenter files under a text key such as "12:0": presets,
 * cruises made of preset points, and a state. Small builders turn literals into the fixed-size
 * records the calls take, and readers copy stored data back into vectors, so that a whole result
 * is compared at once. Tests and table rows each start with a new CDataCenter, so nothing carries
 * over between cases. Within one case the order of calls matters, because later calls are judged
 * by how they change what earlier ones stored.
 */
#include "app/core/DataCenter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The number is narrowed to one byte, so 261 would come out as 5. Tests that need a number beyond
// a byte pass it straight to the lookup instead of building a record with it.
PTZ_PRESET Preset(int number, const char* name = "", uint8_t param1 = 0, uint8_t param2 = 0)
{
    PTZ_PRESET preset{};
    preset.PresetNo = static_cast<uint8_t>(number);
    preset.Param1 = param1;
    preset.Param2 = param2;
    // At most size - 1 bytes are written, so the last byte keeps the zero from the initialisation
    // and a long name stays terminated.
    std::strncpy(preset.Name, name, sizeof preset.Name - 1);
    return preset;
}

// The caller owns the returned list and must not pass more presets than the Presets array can
// hold, since every one is copied.
std::unique_ptr<PTZ_PRESET_LIST> PresetList(const std::vector<PTZ_PRESET>& presets)
{
    auto list = std::make_unique<PTZ_PRESET_LIST>();
    std::memset(list.get(), 0, sizeof *list);
    list->Count = static_cast<int32_t>(presets.size());
    for (size_t i = 0; i < presets.size(); ++i)
        list->Presets[i] = presets[i];
    return list;
}

// Numbers and names of the stored presets, in stored order.
std::vector<std::pair<int, std::string>> Stored(CDataCenter& center, const QString& key)
{
    auto list = std::make_unique<PTZ_PRESET_LIST>();
    std::memset(list.get(), 0, sizeof *list);
    std::vector<std::pair<int, std::string>> out;
    // A failed read and a stored but empty list both give an empty vector. Tests that must tell
    // them apart also ask HasPresets.
    if (!center.GetPresets(key, list.get()))
        return out;
    for (int i = 0; i < list->Count; ++i)
        out.emplace_back(list->Presets[i].PresetNo, list->Presets[i].Name);
    return out;
}

PTZ_CRUISE_POINT Point(int cruise, int preset)
{
    PTZ_CRUISE_POINT point{};
    point.CruiseNo = static_cast<uint16_t>(cruise);
    point.Point.PresetNo = static_cast<uint8_t>(preset);
    return point;
}

// The return value is not used. The record starts zeroed, so if the call writes nothing,
// PointCount stays 0 and the result is empty, the same as for a cruise without points.
std::vector<int> CruisePresets(CDataCenter& center, const QString& key, int cruise)
{
    PTZ_CRUISE out{};
    center.GetCruisePoints(key, cruise, &out);
    std::vector<int> numbers;
    for (int i = 0; i < out.PointCount; ++i)
        numbers.push_back(out.Points[i].PresetNo);
    return numbers;
}

const QString kKey = QStringLiteral("12:0");

TEST(PtzRecordsTest, SetPresetsMergesIntoStoredList)
{
    using Stored_t = std::vector<std::pair<int, std::string>>;
    struct Row {
        const char* name;
        std::vector<std::vector<PTZ_PRESET>> lists;  // handed to SetPresets in turn
        Stored_t expected;
    };
    // In the first row the second list renames preset 2 at its old position, appends 4 and leaves
    // 1 and 3 alone although it does not mention them. The last row shows that an empty list is
    // not merged as "no change": it empties what is stored.
    const std::vector<Row> rows = {
        {"newer list adds and overwrites in place",
         {{Preset(1, "a"), Preset(2, "b"), Preset(3, "c")}, {Preset(2, "B"), Preset(4, "d")}},
         {{1, "a"}, {2, "B"}, {3, "c"}, {4, "d"}}},
        {"a number twice in one list keeps one entry", {{Preset(7, "x"), Preset(7, "y")}}, {{7, "y"}}},
        {"empty list drops earlier presets", {{Preset(1, "a")}, {}}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CDataCenter center;
        for (const auto& presets : row.lists)
            center.SetPresets(kKey, *PresetList(presets));
        // This holds for the row that ends with no presets too: the key stays known once a list
        // has been set for it.
        EXPECT_TRUE(center.HasPresets(kKey));
        EXPECT_EQ(Stored(center, kKey), row.expected);
    }
}

TEST(PtzRecordsTest, PresetEditsAndLookups)
{
    CDataCenter center;
    EXPECT_FALSE(center.HasPresets(kKey));
    EXPECT_FALSE(center.FindPreset(kKey, 1).has_value());
    // The list starts with a Count of 1, so a failed GetPresets that reset or filled its output
    // would show up.
    auto untouched = PresetList({Preset(9)});
    EXPECT_FALSE(center.GetPresets(kKey, untouched.get()));
    EXPECT_EQ(untouched->Count, 1);

    const PTZ_PRESET gate = Preset(5, "Gate", 3, 4);
    center.AddPreset(kKey, &gate);
    const PTZ_PRESET other = Preset(6, "Door");
    center.AddPreset(kKey, &other);

    auto found = center.FindPreset(kKey, 5);
    ASSERT_TRUE(found.has_value());
    // Comparing all bytes covers the parameters and the unused tail of the name as well as the
    // number.
    EXPECT_EQ(0, std::memcmp(&*found, &gate, sizeof gate));
    // Numbers beyond one byte never match a stored preset, not even by wrapping.
    EXPECT_FALSE(center.FindPreset(kKey, 256 + 5).has_value());
    // Cut to a byte, 261 would equal the stored 5, while -1 would become 255, which is not stored
    // here.
    EXPECT_FALSE(center.FindPreset(kKey, -1).has_value());
    // Keys compare as whole texts.
    EXPECT_FALSE(center.HasPresets(QStringLiteral("12:00")));
    // "1:20" has the same digits as "12:0" with the colon moved, so a key built by joining the
    // digits would confuse the two.
    EXPECT_FALSE(center.HasPresets(QStringLiteral("1:20")));

    // An update finds the preset by number and takes over only the two parameters; the stored name
    // survives a different one in the request.
    const PTZ_PRESET update = Preset(5, "ignored", 30, 40);
    center.UpdatePreset(kKey, &update);
    found = center.FindPreset(kKey, 5);
    EXPECT_EQ(found->Param1, 30);
    EXPECT_EQ(found->Param2, 40);
    EXPECT_STREQ(found->Name, "Gate");

    // The record passed in still has the parameters 3 and 4 while the stored one now has 30 and
    // 40, so the deletion must match by number and not by the whole record.
    center.DeletePreset(kKey, &gate);
    EXPECT_FALSE(center.FindPreset(kKey, 5).has_value());
    EXPECT_EQ(Stored(center, kKey), (std::vector<std::pair<int, std::string>>{{6, "Door"}}));
    center.DeletePreset(kKey, &other);
    // Deleting the last preset leaves the key with an empty list. ClearPresets below is what makes
    // the key unknown again.
    EXPECT_TRUE(center.HasPresets(kKey));

    center.ClearPresets();
    EXPECT_FALSE(center.HasPresets(kKey));
}

TEST(PtzRecordsTest, SetCruisesReplacesTheKeysCruises)
{
    struct CruiseRow {
        int number;
        std::vector<int> presets;
    };
    struct Row {
        const char* name;
        // Kept apart from the number of cruises filled in, so a row can claim fewer or more than
        // the list really carries.
        int count;
        std::vector<CruiseRow> cruises;
        bool hasKey;
        std::vector<std::pair<int, std::vector<int>>> expected;  // cruise -> presets
    };
    std::vector<int> seventy;
    for (int i = 0; i < 70; ++i)
        seventy.push_back(i + 1);
    std::vector<int> sixtyFour(seventy.begin(), seventy.begin() + 64);
    // With count 0 the filled slot is ignored but the key exists afterwards, whereas count 1 with
    // a pointless cruise leaves no key at all. In the first row, cruise 3 was not in the list and
    // must read as empty.
    const std::vector<Row> rows = {
        {"two cruises", 2, {{1, {5, 6}}, {2, {7}}}, true, {{1, {5, 6}}, {2, {7}}, {3, {}}}},
        {"count 0 keeps the key", 0, {{1, {5}}}, true, {{1, {}}}},
        {"cruises without points leave no key", 1, {{1, {}}}, false, {}},
        {"count above the list is cut to 32", 1000, {{1, {5}}}, true, {{1, {5}}}},
        {"a cruise of 70 points gives 64", 1, {{4, seventy}}, true, {{4, sixtyFour}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CDataCenter center;
        // Cruise 9 is stored first so that the later checks can tell replacing from merging, and
        // so that the "no key" row has a key to lose.
        const PTZ_CRUISE_POINT old = Point(9, 99);
        center.AddCruisePoint(kKey, &old);
        auto list = std::make_unique<PTZ_CRUISE_LIST>();
        std::memset(list.get(), 0, sizeof *list);
        list->Count = row.count;
        for (size_t c = 0; c < row.cruises.size(); ++c) {
            PTZ_CRUISE& cruise = list->Cruises[c];
            cruise.CruiseNo = static_cast<uint8_t>(row.cruises[c].number);
            // The count byte may claim more than the 64 points the record holds.
            cruise.PointCount = static_cast<uint8_t>(row.cruises[c].presets.size());
            // PointCount may say 70, but writing stops at 64 to stay inside the Points array.
            for (size_t p = 0; p < row.cruises[c].presets.size() && p < 64; ++p)
                cruise.Points[p].PresetNo = static_cast<uint8_t>(row.cruises[c].presets[p]);
        }
        center.SetCruises(kKey, list.get());
        EXPECT_EQ(center.HasCruises(kKey), row.hasKey);
        EXPECT_TRUE(CruisePresets(center, kKey, 9).empty());
        for (const auto& cruise : row.expected)
            EXPECT_EQ(CruisePresets(center, kKey, cruise.first), cruise.second) << cruise.first;
    }
}

TEST(PtzRecordsTest, CruisePointEdits)
{
    struct Row {
        const char* name;
        int deletePreset;
        // -1 selects deletion by preset number; from 0 up it is a position in the cruise. Index 2
        // turns 5, 6, 5, 7 into 5, 6, 7 even though the request names preset 9, and index 4 is one
        // past the last point.
        int index;
        std::vector<int> expected;
    };
    // Cruise 1 holds the presets 5, 6, 5, 7.
    const std::vector<Row> rows = {
        {"by preset removes the first match only", 5, -1, {6, 5, 7}},
        {"by index ignores the preset number", 9, 2, {5, 6, 7}},
        {"index past the end removes nothing", 5, 4, {5, 6, 5, 7}},
        {"preset not in the cruise removes nothing", 8, -1, {5, 6, 5, 7}},
        {"other negative index removes nothing", 5, -2, {5, 6, 5, 7}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CDataCenter center;
        // Points are appended in call order and a preset may occur twice, which is what separates
        // the first match from the later one.
        for (int preset : {5, 6, 5, 7}) {
            const PTZ_CRUISE_POINT point = Point(1, preset);
            center.AddCruisePoint(kKey, &point);
        }
        const PTZ_CRUISE_POINT request = Point(1, row.deletePreset);
        center.DeleteCruisePoint(kKey, &request, row.index);
        EXPECT_EQ(CruisePresets(center, kKey, 1), row.expected);
    }
}

TEST(PtzRecordsTest, DeletingAPresetLeavesEveryCruise)
{
    CDataCenter center;
    for (auto [cruise, preset] : std::vector<std::pair<int, int>>{{1, 5}, {1, 6}, {1, 5}, {2, 5}, {3, 7}}) {
        const PTZ_CRUISE_POINT point = Point(cruise, preset);
        center.AddCruisePoint(kKey, &point);
    }
    // The same cruise and preset numbers under another key must survive the removal below.
    const PTZ_CRUISE_POINT elsewhere = Point(1, 5);
    center.AddCruisePoint(QStringLiteral("12:1"), &elsewhere);

    const PTZ_PRESET five = Preset(5);
    center.RemovePresetFromCruises(kKey, &five);
    // Both points with preset 5 are gone, unlike DeleteCruisePoint with index -1, which stops
    // after the first.
    EXPECT_EQ(CruisePresets(center, kKey, 1), std::vector<int>{6});
    // The list starts with an entry so that clearing it is visible. The call returns 0 for an
    // emptied cruise and for an absent one; only the emptied one clears the list.
    std::vector<PTZ_PRESET> points{Preset(1)};
    // The emptied cruise stays.
    EXPECT_EQ(center.GetCruisePointList(kKey, 2, points), 0);
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(CruisePresets(center, QStringLiteral("12:1"), 1), std::vector<int>{5});

    EXPECT_EQ(center.GetCruisePointList(kKey, 3, points), 1);
    EXPECT_EQ(points.at(0).PresetNo, 7);
    // An absent cruise leaves the caller's list alone.
    EXPECT_EQ(center.GetCruisePointList(kKey, 8, points), 0);
    EXPECT_EQ(points.size(), 1u);

    center.DeleteCruise(kKey, 3);
    EXPECT_TRUE(CruisePresets(center, kKey, 3).empty());
    // Cruises 1 and 2 are still filed, the latter without points, so the key remains until
    // DeleteCruises drops it.
    EXPECT_TRUE(center.HasCruises(kKey));
    center.DeleteCruises(kKey);
    EXPECT_FALSE(center.HasCruises(kKey));
    center.ClearCruises();
    EXPECT_FALSE(center.HasCruises(QStringLiteral("12:1")));
}

TEST(PtzRecordsTest, PtzState)
{
    CDataCenter center;
    PTZ_STATE state;
    // A marker value, to show that a failed read does not write to the caller's state.
    state.Activity = 7;
    EXPECT_EQ(center.GetPtzState(kKey, &state), -1);
    EXPECT_EQ(state.Activity, 7);
    PTZ_STATE set;
    set.Activity = 2;
    set.DevID = 12;
    // Setting a state needs no earlier entry for the key; 0 means success and -1 from the getter
    // means nothing is stored.
    EXPECT_EQ(center.SetPtzState(kKey, set), 0);
    EXPECT_EQ(center.GetPtzState(kKey, &state), 0);
    EXPECT_EQ(state.Activity, 2);
    EXPECT_EQ(state.DevID, 12);
    EXPECT_EQ(center.GetPtzState(QStringLiteral("1:20"), &state), -1);
}

}  // namespace
