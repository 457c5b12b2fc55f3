#pragma once
// The remote-configuration library: a widget inside the host's page that shows a device's
// settings, read and written through the host's two callbacks. Its pages: channel counts
// (command 0), channel names (1), network (41) and talk formats (2, read only).
#include <QRect>
#include <QString>

#define FERRUN_EXPORT __attribute__((visibility("default")))

class QWidget;

// The host's callbacks; `user` is the value the host registered. 0 success, -1 failure.
using FerrunGetConfig = int (*)(int command, int channel, void* input, void* output, unsigned long user, int extra);
using FerrunSetConfig = int (*)(int command, int channel, void* data, unsigned long user, int extra);

FERRUN_EXPORT bool Configure_Language(QString languageFile);
FERRUN_EXPORT bool Configure_Init(QWidget* host);
FERRUN_EXPORT bool Configure_SetCallbackFunc(void* getConfig, void* setConfig, unsigned long user);
// Reads every page of the current device again.
FERRUN_EXPORT bool Configure_Refresh();
FERRUN_EXPORT bool Configure_MoveWindow(QRect* geometry, bool show);
FERRUN_EXPORT bool Configure_UnInit();

namespace ferrun {

// Block sizes of the commands the pages use.
inline constexpr int kCountsCommand = 0;
inline constexpr int kCountsSize = 36;
inline constexpr int kNamesCommand = 1;
inline constexpr int kNamesSize = 4224;
inline constexpr int kNameEntrySize = 132;
inline constexpr int kNameTextSize = 128;
inline constexpr int kNameEntries = 32;
inline constexpr int kTalkCommand = 2;
inline constexpr int kTalkSize = 1092;
inline constexpr int kTalkFormatSize = 16;
inline constexpr int kNetCommand = 41;
inline constexpr int kNetSize = 112;
inline constexpr int kNetIpOffset = 0;
inline constexpr int kNetMaskOffset = 20;
inline constexpr int kNetGatewayOffset = 40;
inline constexpr int kNetTextSize = 16;
inline constexpr int kNetPortOffset = 92;

// The library's widget while it is initialised (tests), else null.
FERRUN_EXPORT QWidget* Widget();

}  // namespace ferrun
