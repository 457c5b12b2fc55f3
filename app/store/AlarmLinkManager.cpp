/*
 * Holds alarm link sources and per-type alarm settings in two maps and converts both to and from
 * XML. LoadFile parses the document first, then empties the sources and lets ReadXml fill them
 * through AddSource and AddAlarmSet; SaveFile goes the other way through WriteXml. Both directions
 * walk the same table of element names. The manager owns what is in its maps, so pointers it hands
 * out last only until the entry is replaced, removed or cleared. FirstSource and NextSource share
 * one cursor, which RemoveSource and ClearSources keep valid.
 */
#include "app/store/AlarmLinkManager.h"

#include "app/core/util/FixedText.h"
#include "app/store/XmlFileIo.h"

#include <cstring>
#include <tinyxml.h>

namespace {

// Element names of the alarm types, in the order they are written and read.
const struct {
    // Key for the rules of a source and for the alarm sets. A rule or set whose type is not in
    // this table has no element name and is not written.
    int16_t type;
    // Matched letter for letter when reading, so "MotionDetecet" has to keep this spelling: with
    // another one, the motion entries of existing files would be passed over without an error.
    const char* element;
} kAlarmElements[] = {
    {kLinkMotion, "MotionDetecet"},
    {kLinkVideoLost, "VideoLost"},
    {kLinkAlarmSensor, "AlarmSensor"},
    {kLinkVideoShelter, "VideoShelter"},
};

// Reads required numbers in order into 32-bit slots; false at the first one missing.
bool ReadAll(const TiXmlElement* element, std::initializer_list<std::pair<const char*, int32_t*>> fields)
{
    // Slots before the missing number are already filled when this fails, so callers pass local
    // variables and use them only after true.
    for (const auto& [name, slot] : fields) {
        if (!store::ReadNumber(element, name, *slot))
            return false;
    }
    return true;
}

// Fills a rule from its element. The six numbers of the rule itself are assigned only once all are
// present, but policies are added one by one, so a bad Policy element leaves the rule with those
// read before it.
int ReadRule(const TiXmlElement* element, CAlarmLinkRule* rule)
{
    int32_t record = 0, before = 0, after = 0, emap = 0, capture = 0, sound = 0;
    if (!ReadAll(element, {{"AlarmRecord", &record}, {"TimeBefore", &before}, {"TimeAfter", &after},
                           {"Emap", &emap}, {"Capture", &capture}, {"Sound", &sound}}))
        return store::kNoNumber;
    rule->AlarmRecord = static_cast<int16_t>(record);
    rule->TimeBefore = static_cast<int16_t>(before);
    rule->TimeAfter = static_cast<int16_t>(after);
    rule->Emap = static_cast<int16_t>(emap);
    rule->Capture = static_cast<int16_t>(capture);
    rule->Sound = static_cast<int16_t>(sound);
    for (const TiXmlElement* child = element->FirstChildElement("Policy"); child != nullptr;
         child = child->NextSiblingElement("Policy")) {
        int32_t devId = 0, channel = 0, window = 0, prepoint = 0, stay = 0, decoder = 0, decoderChannel = 0;
        if (!ReadAll(child, {{"DevID", &devId}, {"Channel", &channel}, {"window", &window},
                             {"Prepoint", &prepoint}, {"stayTime", &stay}, {"Decoder", &decoder},
                             {"DecoderChanner", &decoderChannel}}))
            return store::kNoNumber;
        ALARM_LINK_POLICY policy;
        policy.DevID = devId;
        policy.Channel = static_cast<int16_t>(channel);
        policy.window = static_cast<int16_t>(window);
        policy.Prepoint = static_cast<int16_t>(prepoint);
        policy.stayTime = stay;
        policy.Decoder = decoder;
        policy.DecoderChanner = static_cast<int16_t>(decoderChannel);
        // No check for a repeated camera: two Policy elements with the same DevID and Channel both
        // end up in the rule.
        rule->AddPolicy(policy);
    }
    return store::kOk;
}

// The rule is not const because walking its policies moves the cursor inside it. Saving therefore
// disturbs a walk over the same rule that is still under way elsewhere.
void WriteRule(TiXmlElement* parent, const char* name, CAlarmLinkRule* rule)
{
    auto* element = new TiXmlElement(name);
    store::SetSigned(element, "AlarmRecord", rule->AlarmRecord);
    store::SetSigned(element, "TimeBefore", rule->TimeBefore);
    store::SetSigned(element, "TimeAfter", rule->TimeAfter);
    store::SetSigned(element, "Emap", rule->Emap);
    store::SetSigned(element, "Capture", rule->Capture);
    store::SetSigned(element, "Sound", rule->Sound);
    ALARM_LINK_POLICY policy;
    // An empty rule gives a refusal at once, so its element is written with the six attributes and
    // no Policy child.
    for (int r = rule->FirstPolicy(policy); r == store::kOk; r = rule->NextPolicy(policy)) {
        auto* child = new TiXmlElement("Policy");
        // Ids are passed on as unsigned numbers, so a DevID of -1 would go out as 4294967295.
        store::SetUnsigned(child, "DevID", static_cast<uint32_t>(policy.DevID));
        store::SetSigned(child, "Channel", policy.Channel);
        store::SetSigned(child, "window", policy.window);
        store::SetSigned(child, "Prepoint", policy.Prepoint);
        store::SetSigned(child, "stayTime", policy.stayTime);
        store::SetUnsigned(child, "Decoder", static_cast<uint32_t>(policy.Decoder));
        store::SetSigned(child, "DecoderChanner", policy.DecoderChanner);
        element->LinkEndChild(child);
    }
    // LinkEndChild takes over the node without copying it, so the element must not be deleted
    // here; the document frees the whole tree.
    parent->LinkEndChild(element);
}

}  // namespace

int CAlarmLinkManager::LoadFile(const char* path)
{
    if (path == nullptr)
        return store::kNoPath;
    TiXmlDocument doc;
    if (!store::LoadDocument(doc, path))
        return store::KeepBrokenFile(path, store::kFileError);
    // Comes after the parse so that an unreadable file costs nothing. The alarm sets are
    // deliberately not cleared along with the sources: a type absent from the file keeps its
    // current settings.
    ClearSources();
    return store::KeepBrokenFile(path, ReadXml(doc));
}

int CAlarmLinkManager::SaveFile(const char* path) const
{
    if (path == nullptr)
        return store::kNoPath;
    TiXmlDocument doc;
    WriteXml(doc);
    return store::SaveDocument(doc, path) ? store::kOk : store::kFileError;
}

// Adds to what is already held and clears nothing, so called directly it merges a document into
// the store. It stops at the first missing number and keeps everything added up to then.
int CAlarmLinkManager::ReadXml(const TiXmlDocument& doc)
{
    const TiXmlElement* root = doc.FirstChildElement("AlarmLink");
    if (root == nullptr)
        return store::kNoRoot;
    for (const TiXmlElement* device = root->FirstChildElement("AlarmDevice"); device != nullptr;
         device = device->NextSiblingElement("AlarmDevice")) {
        int32_t devId = 0, channel = 0, channelType = 0;
        if (!ReadAll(device, {{"DevID", &devId}, {"Channel", &channel}, {"ChannelType", &channelType}}))
            return store::kNoNumber;
        // The source is in the map before its rules are read, so it stays there, with the rules
        // read so far, if one of them fails. A second AlarmDevice with the same three numbers
        // replaces the first, rules included.
        CAlarmLinkSource* source =
            AddSource(devId, static_cast<int16_t>(channel), static_cast<int16_t>(channelType));
        for (const auto& kind : kAlarmElements) {
            const TiXmlElement* element = device->FirstChildElement(kind.element);
            // A missing kind is normal and means that the source has no rule for it. Once the
            // element is there, its numbers are required.
            if (element == nullptr)
                continue;
            const int result = ReadRule(element, source->AddRule(kind.type));
            if (result != store::kOk)
                return result;
        }
    }
    if (const TiXmlElement* sets = root->FirstChildElement("AlarmSet")) {
        for (const auto& kind : kAlarmElements) {
            const TiXmlElement* element = sets->FirstChildElement(kind.element);
            if (element == nullptr)
                continue;
            int32_t enable = 0, sound = 0, capture = 0;
            if (!ReadAll(element, {{"Enable", &enable}, {"Sound", &sound}, {"Capture", &capture}}))
                return store::kNoNumber;
            // Added only after the numbers were read, so an incomplete element leaves the earlier
            // settings of that type untouched.
            ALARM_SET_INFO* set = AddAlarmSet(kind.type);
            set->Enable = static_cast<int16_t>(enable);
            set->Sound = static_cast<int16_t>(sound);
            set->Capture = static_cast<int16_t>(capture);
            // The one optional attribute. Without it the path stays empty, because AddAlarmSet
            // returns a zeroed record.
            if (const char* soundPath = element->Attribute("SoundPath"))
                CopyFixedText(set->SoundPath, soundPath);
        }
    }
    return store::kOk;
}

int CAlarmLinkManager::WriteXml(TiXmlDocument& doc) const
{
    store::StartDocument(doc);
    auto* root = new TiXmlElement("AlarmLink");
    doc.LinkEndChild(root);
    auto* sets = new TiXmlElement("AlarmSet");
    // Walks the name table and not the map, which gives the file a fixed order. The AlarmSet
    // element is written even when it has no children.
    for (const auto& kind : kAlarmElements) {
        const ALARM_SET_INFO* set = FindAlarmSet(kind.type);
        if (set == nullptr)
            continue;
        auto* element = new TiXmlElement(kind.element);
        store::SetSigned(element, "Enable", set->Enable);
        store::SetSigned(element, "Sound", set->Sound);
        store::SetSigned(element, "Capture", set->Capture);
        element->SetAttribute("SoundPath", FixedTextString(set->SoundPath).c_str());
        sets->LinkEndChild(element);
    }
    root->LinkEndChild(sets);
    // Follows the text order of the keys, so device 10 comes before device 2.
    for (const auto& [key, source] : m_sources) {
        auto* device = new TiXmlElement("AlarmDevice");
        store::SetUnsigned(device, "DevID", static_cast<uint32_t>(source->GetDevID()));
        store::SetSigned(device, "Channel", source->GetChannel());
        store::SetSigned(device, "ChannelType", source->GetChannelType());
        for (const auto& kind : kAlarmElements) {
            if (CAlarmLinkRule* rule = source->FindRule(kind.type))
                WriteRule(device, kind.element, rule);
        }
        root->LinkEndChild(device);
    }
    return store::kOk;
}

// The caller owns the copy. It shares no sources or sets with this manager, so either can be
// changed or deleted alone.
CAlarmLinkManager* CAlarmLinkManager::Clone() const
{
    auto* copy = new CAlarmLinkManager;
    if (copy->CopyFrom(this) != store::kOk) {
        delete copy;
        return nullptr;
    }
    return copy;
}

int CAlarmLinkManager::CopyFrom(const CAlarmLinkManager* other)
{
    if (other == nullptr)
        return store::kRefused;
    // Without this check, the clearing below would empty the very maps that are to be copied.
    if (other == this)
        return store::kOk;
    ClearSources();
    ClearAlarmSets();
    for (const auto& [key, source] : other->m_sources) {
        std::unique_ptr<CAlarmLinkSource> copy(source->Clone());
        // Store reads the key from the object, so a null clone must not reach it.
        if (copy)
            Store(std::move(copy));
    }
    for (const auto& [type, set] : other->m_alarmSets)
        m_alarmSets[type] = std::make_unique<ALARM_SET_INFO>(*set);
    return store::kOk;
}

CAlarmLinkSource* CAlarmLinkManager::FindSource(int32_t devId, int16_t channel, int16_t channelType) const
{
    const auto it = m_sources.find(CAlarmLinkSource::MakeKey(devId, channel, channelType));
    return it == m_sources.end() ? nullptr : it->second.get();
}

bool CAlarmLinkManager::HasSource(int32_t devId, int16_t channel, int16_t channelType) const
{
    return FindSource(devId, channel, channelType) != nullptr;
}

// Creates an empty source and replaces one with the same key instead of merging with it. The old
// object is deleted along with its rules, and pointers to it become invalid.
CAlarmLinkSource* CAlarmLinkManager::AddSource(int32_t devId, int16_t channel, int16_t channelType)
{
    auto source = std::make_unique<CAlarmLinkSource>(devId, channel, channelType);
    // Taken before the move, which leaves the unique_ptr empty.
    CAlarmLinkSource* held = source.get();
    Store(std::move(source));
    return held;
}

void CAlarmLinkManager::InsertSource(CAlarmLinkSource* source)
{
    if (source != nullptr)
        Store(std::unique_ptr<CAlarmLinkSource>(source));
}

void CAlarmLinkManager::Store(std::unique_ptr<CAlarmLinkSource> source)
{
    const std::string key = source->Key();
    // Adding to a map or replacing a value leaves its iterators valid, so m_cursor needs no care
    // here. A source added during a walk is still visited if its key sorts at or after the
    // cursor's position.
    m_sources[key] = std::move(source);
}

int CAlarmLinkManager::RemoveSource(int32_t devId, int16_t channel, int16_t channelType)
{
    const auto it = m_sources.find(CAlarmLinkSource::MakeKey(devId, channel, channelType));
    if (it == m_sources.end())
        return store::kRefused;
    // Compared before the erase, which makes an iterator to the removed entry invalid. With
    // sources A, B and C, FirstSource returns A and leaves the cursor on B: removing B moves it to
    // C, while removing A leaves it on B.
    const bool underCursor = m_cursor == it;
    const auto next = m_sources.erase(it);
    if (underCursor)
        m_cursor = next;
    return store::kOk;
}

void CAlarmLinkManager::ClearSources()
{
    m_sources.clear();
    // Clearing invalidates an iterator to any entry, so the cursor goes to the end, where
    // NextSource returns null.
    m_cursor = m_sources.end();
}

CAlarmLinkSource* CAlarmLinkManager::FirstSource()
{
    m_cursor = m_sources.begin();
    return NextSource();
}

// The cursor stands on the source to return next, not on the one returned last, so a caller may
// remove the source it has just received and go on. There is one cursor per manager, so walks
// cannot be nested.
CAlarmLinkSource* CAlarmLinkManager::NextSource()
{
    if (m_cursor == m_sources.end())
        return nullptr;
    CAlarmLinkSource* source = m_cursor->second.get();
    ++m_cursor;
    return source;
}

// Gives a type a fresh record and drops the one it had. The record is zeroed, so fields the caller
// does not set read as 0 and SoundPath as empty text.
ALARM_SET_INFO* CAlarmLinkManager::AddAlarmSet(int32_t alarmType)
{
    auto set = std::make_unique<ALARM_SET_INFO>();
    std::memset(set.get(), 0, sizeof(ALARM_SET_INFO));
    set->AlarmType = static_cast<int16_t>(alarmType);
    ALARM_SET_INFO* held = set.get();
    m_alarmSets[alarmType] = std::move(set);
    return held;
}

ALARM_SET_INFO* CAlarmLinkManager::FindAlarmSet(int32_t alarmType) const
{
    const auto it = m_alarmSets.find(alarmType);
    return it == m_alarmSets.end() ? nullptr : it->second.get();
}

int CAlarmLinkManager::RemoveAlarmSet(int32_t alarmType)
{
    return m_alarmSets.erase(alarmType) > 0 ? store::kOk : store::kRefused;
}

void CAlarmLinkManager::ClearAlarmSets()
{
    m_alarmSets.clear();
}
