/*
 * Holds the presets, cruises and PTZ states of channels in memory, each kind in a map by text key
 * with a mutex of its own. A key with nothing under it differs from a missing key: the channel has
 * been asked and has none, which HasPresets and HasCruises report as true. The mutexes are not
 * recursive, so SetPresets and SetCruises must not hold one while they call the functions for
 * single entries, which lock for themselves.
 */
#include "app/core/DataCenter.h"
#include "app/core/DataCenterConstants.h"

#include <algorithm>

namespace {

// Builds the test by preset number that serves both stored presets and cruise points. The number
// is captured by value, so the test stays valid after this function returns.
auto SameNumber(uint8_t presetNo)
{
    return [presetNo](const PTZ_PRESET& stored) { return stored.PresetNo == presetNo; };
}

}  // namespace

std::optional<PTZ_PRESET> CDataCenter::FindPreset(const QString& key, int presetNo)
{
    // Checked before the cast to uint8_t, which alone would turn 257 into 1 and find another
    // preset.
    if (presetNo < 0 || presetNo > dc::kMaxPresetNumber)
        return std::nullopt;
    std::lock_guard<std::mutex> lock(m_presetLock);
    auto found = m_presets.find(key);
    if (found == m_presets.end())
        return std::nullopt;
    const auto& presets = found->second;
    auto preset = std::find_if(presets.begin(), presets.end(), SameNumber(static_cast<uint8_t>(presetNo)));
    if (preset == presets.end())
        return std::nullopt;
    return *preset;
}

// A key without presets gives true and a Count of 0; an unknown key gives false and leaves the
// list untouched. Entries beyond Count keep their former contents.
bool CDataCenter::GetPresets(const QString& key, PTZ_PRESET_LIST* list)
{
    std::lock_guard<std::mutex> lock(m_presetLock);
    auto found = m_presets.find(key);
    if (found == m_presets.end() || list == nullptr)
        return false;
    const auto& presets = found->second;
    list->Count = static_cast<int32_t>(presets.size());
    std::copy(presets.begin(), presets.end(), list->Presets);
    return true;
}

// The caller must hold m_presetLock. A number occurs once per key: adding 1, 2 and then 1 again
// replaces the first entry and keeps its place.
void CDataCenter::AddPresetLocked(const QString& key, const PTZ_PRESET& preset)
{
    auto& presets = m_presets[key];
    auto stored = std::find_if(presets.begin(), presets.end(), SameNumber(preset.PresetNo));
    if (stored != presets.end())
        *stored = preset;
    else
        presets.push_back(preset);
}

void CDataCenter::SetPresets(const QString& key, const PTZ_PRESET_LIST& list)
{
    // Caps the caller's count at kMaxPresets. Zero or a negative count empties the key, while
    // entries are merged by number into those already stored.
    const int count = std::min(list.Count, static_cast<int32_t>(dc::kMaxPresets));
    if (count <= 0) {
        // The key stays present with an empty list.
        std::lock_guard<std::mutex> lock(m_presetLock);
        m_presets[key].clear();
        return;
    }
    // AddPreset takes m_presetLock itself, so holding it around this loop would deadlock.
    for (int i = 0; i < count; ++i)
        AddPreset(key, &list.Presets[i]);
}

void CDataCenter::AddPreset(const QString& key, const PTZ_PRESET* preset)
{
    if (preset == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_presetLock);
    AddPresetLocked(key, *preset);
}

// Changes only Param1 and Param2 of a stored preset. Unlike AddPreset, it ignores an unknown
// number.
void CDataCenter::UpdatePreset(const QString& key, const PTZ_PRESET* preset)
{
    if (preset == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_presetLock);
    auto found = m_presets.find(key);
    if (found == m_presets.end())
        return;
    auto& presets = found->second;
    auto stored = std::find_if(presets.begin(), presets.end(), SameNumber(preset->PresetNo));
    if (stored == presets.end())
        return;
    stored->Param1 = preset->Param1;
    stored->Param2 = preset->Param2;
}

// The key stays when its last preset goes, so HasPresets still returns true. Cruises that use the
// preset are handled by RemovePresetFromCruises.
void CDataCenter::DeletePreset(const QString& key, const PTZ_PRESET* preset)
{
    if (preset == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_presetLock);
    auto found = m_presets.find(key);
    if (found == m_presets.end())
        return;
    auto& presets = found->second;
    auto stored = std::find_if(presets.begin(), presets.end(), SameNumber(preset->PresetNo));
    if (stored != presets.end())
        presets.erase(stored);
}

bool CDataCenter::HasPresets(const QString& key)
{
    std::lock_guard<std::mutex> lock(m_presetLock);
    return m_presets.count(key) != 0;
}

void CDataCenter::ClearPresets()
{
    std::lock_guard<std::mutex> lock(m_presetLock);
    m_presets.clear();
}

// Appends without looking for duplicates, so a cruise can visit a preset more than once. The key
// and the cruise are created on first use.
void CDataCenter::AddCruisePoint(const QString& key, const PTZ_CRUISE_POINT* point)
{
    if (point == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_cruiseLock);
    m_cruises[key][point->CruiseNo].push_back(point->Point);
}

void CDataCenter::SetCruises(const QString& key, const PTZ_CRUISE_LIST* list)
{
    // AddCruisePoint only appends, so without this, setting the same list twice would double its
    // points. A null list therefore just forgets the channel.
    DeleteCruises(key);
    if (list == nullptr)
        return;
    const int count = std::min(list->Count, static_cast<int32_t>(dc::kMaxCruises));
    if (count <= 0) {
        // A list without cruises still marks the channel as asked.
        std::lock_guard<std::mutex> lock(m_cruiseLock);
        m_cruises[key];
        return;
    }
    for (int c = 0; c < count; ++c) {
        const PTZ_CRUISE& cruise = list->Cruises[c];
        // The count comes from the caller's list and is capped so that the loop reads no more than
        // kMaxCruisePoints entries.
        const int points = std::min(static_cast<int>(cruise.PointCount), dc::kMaxCruisePoints);
        PTZ_CRUISE_POINT request{};
        request.CruiseNo = cruise.CruiseNo;
        for (int p = 0; p < points; ++p) {
            request.Point = cruise.Points[p];
            AddCruisePoint(key, &request);
        }
    }
}

// Appends from cruise->PointCount on, so the caller sets it to 0 to get this cruise alone. With
// PointCount 3, two stored points go to positions 3 and 4; points beyond kMaxCruisePoints are left
// out.
void CDataCenter::GetCruisePoints(const QString& key, int cruiseNo, PTZ_CRUISE* cruise)
{
    if (cruise == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_cruiseLock);
    auto found = m_cruises.find(key);
    if (found == m_cruises.end())
        return;
    auto points = found->second.find(static_cast<uint16_t>(cruiseNo));
    if (points == found->second.end())
        return;
    for (const PTZ_PRESET& point : points->second) {
        if (cruise->PointCount >= dc::kMaxCruisePoints)
            break;
        cruise->Points[cruise->PointCount++] = point;
    }
}

// Replaces the caller's vector when the cruise is found. Otherwise it returns 0 and leaves the old
// contents, so go by the return value.
int CDataCenter::GetCruisePointList(const QString& key, int cruiseNo, std::vector<PTZ_PRESET>& points)
{
    std::lock_guard<std::mutex> lock(m_cruiseLock);
    auto found = m_cruises.find(key);
    if (found == m_cruises.end())
        return 0;
    auto cruise = found->second.find(static_cast<uint16_t>(cruiseNo));
    if (cruise == found->second.end())
        return 0;
    points = cruise->second;
    return static_cast<int>(points.size());
}

// The index is a position from 0, or kCruisePointByPreset to remove the first point with the given
// preset number. Any other index outside the list is ignored.
void CDataCenter::DeleteCruisePoint(const QString& key, const PTZ_CRUISE_POINT* point, int index)
{
    if (point == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_cruiseLock);
    auto found = m_cruises.find(key);
    if (found == m_cruises.end())
        return;
    auto cruise = found->second.find(point->CruiseNo);
    if (cruise == found->second.end())
        return;
    auto& points = cruise->second;
    if (index == dc::kCruisePointByPreset) {
        auto first = std::find_if(points.begin(), points.end(), SameNumber(point->Point.PresetNo));
        if (first != points.end())
            points.erase(first);
    } else if (index >= 0 && static_cast<size_t>(index) < points.size()) {
        points.erase(points.begin() + index);
    }
}

// Removes the preset at every place in every cruise of the key: points 1, 2, 1 without preset 1
// leave 2. A cruise emptied this way stays stored.
void CDataCenter::RemovePresetFromCruises(const QString& key, const PTZ_PRESET* preset)
{
    if (preset == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_cruiseLock);
    auto found = m_cruises.find(key);
    if (found == m_cruises.end())
        return;
    for (auto& cruise : found->second) {
        auto& points = cruise.second;
        points.erase(std::remove_if(points.begin(), points.end(), SameNumber(preset->PresetNo)), points.end());
    }
}

// Keeps the key even when the last cruise goes, whereas DeleteCruises makes HasCruises false
// again.
void CDataCenter::DeleteCruise(const QString& key, int cruiseNo)
{
    std::lock_guard<std::mutex> lock(m_cruiseLock);
    auto found = m_cruises.find(key);
    if (found != m_cruises.end())
        found->second.erase(static_cast<uint16_t>(cruiseNo));
}

void CDataCenter::DeleteCruises(const QString& key)
{
    std::lock_guard<std::mutex> lock(m_cruiseLock);
    m_cruises.erase(key);
}

bool CDataCenter::HasCruises(const QString& key)
{
    std::lock_guard<std::mutex> lock(m_cruiseLock);
    return m_cruises.count(key) != 0;
}

void CDataCenter::ClearCruises()
{
    std::lock_guard<std::mutex> lock(m_cruiseLock);
    m_cruises.clear();
}

// With a null state this only tells whether one is stored: 0 for yes, -1 for no.
int CDataCenter::GetPtzState(const QString& key, PTZ_STATE* state)
{
    std::lock_guard<std::mutex> lock(m_ptzStateLock);
    auto found = m_ptzStates.find(key);
    if (found == m_ptzStates.end())
        return -1;
    if (state != nullptr)
        *state = found->second;
    return 0;
}

int CDataCenter::SetPtzState(const QString& key, PTZ_STATE state)
{
    std::lock_guard<std::mutex> lock(m_ptzStateLock);
    m_ptzStates[key] = state;
    return 0;
}
