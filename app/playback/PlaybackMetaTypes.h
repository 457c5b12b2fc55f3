#pragma once
// The records the playback window's signals carry by value.
#include "app/core/playbackstore/PlaybackRecords.h"

#include <QMetaType>

Q_DECLARE_METATYPE(RECORD_LIST)

// Registers them for queued connections; safe to call more than once.
inline void RegisterPlaybackMetaTypes()
{
    qRegisterMetaType<RECORD_LIST>("RECORD_LIST");
    qRegisterMetaType<Series_Play_Info_t>("Series_Play_Info_t");
    qRegisterMetaType<PLAYBACK_PARAM>("PLAYBACK_PARAM");
}
