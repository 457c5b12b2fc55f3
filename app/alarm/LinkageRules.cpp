/*
 * Holds the rules of the linkage set-up as free functions without widgets: which alarm types a
 * channel has, how typed numbers are read, which window is free and how list entries map to
 * channels. ReadNumber is the common base for text input; its callers decide what a failed reading
 * means. ChannelEntries and ChannelOfEntry belong together, as the second undoes the order laid
 * down by the first.
 */
#include "app/alarm/LinkageRules.h"

#include "app/alarm/AlarmConstants.h"

#include <array>

namespace linkage {

std::vector<std::pair<const char*, int>> AlarmTypesOf(int channelType)
{
    if (channelType == kLinkVideoChannel)
        return {{"Alarm.Motion", kLinkMotion}, {"Alarm.Shelter", kLinkVideoShelter}, {"Alarm.Lost", kLinkVideoLost}};
    return {{"Alarm.AlarmSensor", kLinkAlarmSensor}};
}

std::optional<int> ReadNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // Empty text, letters and values too large for an int all end here, so a caller can tell them
    // from a typed 0.
    if (!ok)
        return std::nullopt;
    return value;
}

const char* StayTimeError(const QString& text)
{
    if (text.isEmpty())
        return "Tip.Stay time can't be empty!";
    // Text that is no number counts as 0, which lies below the minimum and so gets the range
    // message: "abc" is answered like "5".
    const int stay = ReadNumber(text).value_or(0);
    if (stay < kStayMin || stay > kStayMax)
        return "Tip.The stay time should be between 10 seconds and 12 hours!";
    return nullptr;
}

std::optional<int> FreeWindow(CAlarmLinkRule& rule)
{
    std::array<bool, alarms::kAlarmWindows> used{};
    ALARM_LINK_POLICY policy;
    for (int more = rule.FirstPolicy(policy); more == 0; more = rule.NextPolicy(policy)) {
        // A stored window outside the grid takes none of its windows.
        if (policy.window >= 0 && policy.window < alarms::kAlarmWindows)
            used[static_cast<size_t>(policy.window)] = true;
    }
    // The lowest free window wins: with 0, 1 and 3 taken the result is 2. Several policies on one
    // window take it once, and a full grid gives no value.
    for (int w = 0; w < alarms::kAlarmWindows; ++w) {
        if (!used[static_cast<size_t>(w)])
            return w;
    }
    return std::nullopt;
}

QString SourceEntryText(const QString& deviceName, const QString& channelText, int channel)
{
    return QStringLiteral("%1:%2%3").arg(deviceName, channelText).arg(channel + 1);
}

std::vector<std::pair<QString, int>> ChannelEntries(int videoChannels, int alarmInputs, const QString& videoWord,
                                                    const QString& inputWord)
{
    std::vector<std::pair<QString, int>> entries;
    // Video channels come first and alarm inputs after them, each numbered from 1; ChannelOfEntry
    // relies on this order.
    for (int k = 1; k <= videoChannels; ++k)
        entries.emplace_back(QStringLiteral("%1%2").arg(videoWord).arg(k), kLinkVideoChannel);
    for (int k = 1; k <= alarmInputs; ++k)
        entries.emplace_back(QStringLiteral("%1%2").arg(inputWord).arg(k), kLinkAlarmInput);
    return entries;
}

int ChannelOfEntry(int index, int channelType, int videoChannels)
{
    // With 4 video channels, entry 5 is the second alarm input and gives channel 1. The count must
    // be the one the list was built with.
    return channelType == kLinkVideoChannel ? index : index - videoChannels;
}

std::optional<std::pair<QString, int>> SplitWallText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    // Exactly one colon is required: "Wall:3" gives "Wall" and 3, "Wall:x" gives "Wall" and 0, and
    // "A:B:3" gives nothing.
    if (parts.size() != 2)
        return std::nullopt;
    return std::make_pair(parts.at(0), ReadNumber(parts.at(1)).value_or(0));
}

bool ApplyRuleFlags(CAlarmLinkRule& rule, const RULE_FLAGS& flags, int before, int after)
{
    rule.Capture = flags.capture ? 1 : 0;
    rule.Emap = flags.emap ? 1 : 0;
    rule.Sound = flags.sound ? 1 : 0;
    rule.AlarmRecord = flags.record ? 1 : 0;
    // Without recording the times are not checked and the rule keeps its earlier ones.
    if (!flags.record)
        return true;
    // By now the four flags are already in the rule; only the times stay unchanged when this
    // returns false.
    if (before < 0 || after < 0)
        return false;
    rule.TimeBefore = static_cast<int16_t>(before);
    rule.TimeAfter = static_cast<int16_t>(after);
    return true;
}

int IndexOfValue(const QStringList& texts, int value)
{
    for (int i = 0; i < texts.size(); ++i) {
        // An entry that is no number compares unequal to each value, so it is passed over; of
        // equal entries the first is returned.
        if (ReadNumber(texts.at(i)) == value)
            return i;
    }
    return -1;
}

}  // namespace linkage
