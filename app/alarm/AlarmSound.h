#pragma once
// Plays the alarm sound file once. The seam lets tests count plays without an audio device.
#include <QString>

#include <functional>

namespace alarms {

using SoundPlayer = std::function<void(const QString& path)>;
// The player behind the seam: a sound effect that plays the file once; none when unset.
SoundPlayer DefaultSoundPlayer();
// "<Resources>/sound/alarmsound.wav" beside the program's folder; "/sound/alarmsound.wav"
// without a Resources folder.
QString AlarmSoundPath(const QString& programFolder);

}  // namespace alarms
