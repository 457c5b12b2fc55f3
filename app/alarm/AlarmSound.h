#pragma once
// Plays the alarm sound file once. The seam lets tests count plays without an audio device.
#include <QString>

class QObject;

#include <functional>

namespace alarms {

using SoundPlayer = std::function<void(const QString& path)>;
// The player behind the seam: one sound effect, made a child of `owner` at the first play, plays
// the file once; the next alarm plays it again from its start. An effect that loads but never
// starts (no audio device) is so reused, not left behind by every alarm.
SoundPlayer DefaultSoundPlayer(QObject* owner);
// "<Resources>/sound/alarmsound.wav" beside the program's folder; "/sound/alarmsound.wav"
// without a Resources folder.
QString AlarmSoundPath(const QString& programFolder);

}  // namespace alarms
