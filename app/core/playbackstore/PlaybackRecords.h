#pragma once
// Records that the playback page, the playback handle and the playback module hand each other
// through the playback store: record-search results and the descriptions of playback and download
// sessions by file and by time.
#include "SDK/include/AdapterInterface.h"

#include <QMetaType>

#include <vector>

// The result list of one record search. The records are held by value, so every copy handed out
// stays valid whatever the store does afterwards.
struct RECORD_LIST {
    int nCount = 0;      // records in the list
    int nLastBatch = 0;  // records added by the last batch
    std::vector<KD_Record_Result_Info> records;
    int nReserved0 = 0;
    int nReserved1 = 0;
};

// A playback or download of record files; passed by value in Qt signals.
struct Series_Play_Info_t {
    int nSourceFlag = 0;     // 1: the records come from the local recording index
    int nSessionId = 0;      // the key in the store
    int nDeviceId = 0;
    int nChannel = 0;
    int nWindow = -1;        // the playback window that shows the session
    int nSecondWindow = -1;  // carried along unchanged
    int nRenderSurface = 0;  // window key of the drawing surface
    int nWindowHandle = 0;   // window key of the native window
    int nCurrentFile = 0;    // index in `files` of the file being played
    int nPlayerPort = 0;     // decoder port of a local-file playback
    std::vector<KD_Record_Result_Info> files;
    unsigned char bDirectDownload = 0;  // 1: started by the result table's download action
    unsigned char bFetch = 0;           // 1: fetch the files instead of playing them
};
Q_DECLARE_METATYPE(Series_Play_Info_t)

// A playback or download by time.
struct PLAYBACK_PARAM {
    int nSessionId = 0;
    int nReserved0 = 0;
    int nRangeStart = 0;  // seconds since 1970; downloads start here, the time bar begins here
    int nPlayStart = 0;   // where playback by time runs from; a seek replaces it
    int nRangeEnd = 0;
    int nReserved1 = 0;
    int nDeviceId = 0;
    int nChannel = 0;
    int nWindow = -1;     // window index, replaced by the window number when the session starts
    int nSecondWindow = -1;
    int nRenderSurface = 0;
    int nWindowHandle = 0;
};
Q_DECLARE_METATYPE(PLAYBACK_PARAM)

inline constexpr int kPlaybackFileNameSize = 256;

// A position inside a played file, per window index.
struct PLAYBACK_FILE_INFO {
    int nMode = 0;
    int nIndex = -1;
    char szFileName[kPlaybackFileNameSize] = {};
    unsigned char bFlag = 0;
    int nValue = 0;
};
