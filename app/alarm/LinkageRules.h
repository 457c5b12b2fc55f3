#pragma once
// The decisions of the alarm linkage page and the alarm source list that need no screen: the
// alarm types of a source, entry and cell texts, the free alarm window, the stay-time check, the
// TV-wall cell read back, and the recording times a save writes.
#include "app/store/AlarmLinkRule.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace linkage {

// (language key, alarm type) of the types a source of `channelType` offers, in combo order.
std::vector<std::pair<const char*, int>> AlarmTypesOf(int channelType);

// A whole decimal number as the page reads its texts; none for anything else.
std::optional<int> ReadNumber(const QString& text);

// Null when the stay time may be used, else the language key of the message to show.
const char* StayTimeError(const QString& text);

// The lowest alarm window 0-8 that no policy of the rule uses; none when all nine are taken.
std::optional<int> FreeWindow(CAlarmLinkRule& rule);

// "Name:n" of the source list's entries; `channelText` is the translated channel word.
QString SourceEntryText(const QString& deviceName, const QString& channelText, int channel);

// The channel entries of the add dialog: the video channels, then the alarm inputs; each with
// its channel type.
std::vector<std::pair<QString, int>> ChannelEntries(int videoChannels, int alarmInputs, const QString& videoWord,
                                                    const QString& inputWord);
// The channel, counted within its type, of channel-combo entry `index`.
int ChannelOfEntry(int index, int channelType, int videoChannels);

// A TV-wall cell read back: the decoder's name and the output entry (output + 1); none unless
// the text splits at ':' into exactly two parts.
std::optional<std::pair<QString, int>> SplitWallText(const QString& text);

// Writes the flags into the rule and, with recording on, the times (-1 for a combo without a
// current entry). False, with the flags already written, when recording lacks a time.
struct RULE_FLAGS {
    bool capture = false;
    bool emap = false;
    bool sound = false;
    bool record = false;
};
bool ApplyRuleFlags(CAlarmLinkRule& rule, const RULE_FLAGS& flags, int before, int after);

// The entry of `texts` that reads as `value`, -1 when none does.
int IndexOfValue(const QStringList& texts, int value);

}  // namespace linkage
