#pragma once

// Names and values of the SDK list file and the SDK manager.

// The list file's name inside the SDK folder, and that folder relative to the program's folder.
inline constexpr const char* kSdkListFileName = "SDKInfo.xml";
inline constexpr const char* kSdkFolderFromProgram = "/../SDK";
// Text attributes of the list keep at most this many bytes; a path or folder that is longer
// makes its entry unusable rather than naming a cut file.
inline constexpr int kSdkTextMaxBytes = 255;
// Parse result when the list lacks NetSDK or PlaySDK.
inline constexpr int kSdkListIncomplete = -201;
// A decode entry of -1: no player of its own, the caller picks one.
inline constexpr int kSdkNoDecoder = -1;
// Prompt shown once when any entry of the list was unusable.
inline constexpr const char* kSdkLoadErrorKey = "System.An error is accured on loading SDK!";
inline constexpr const char* kSdkPromptTitleKey = "System.Prompt";
