#pragma once
// Numbers and names the electronic maps fix: the map file, the hot-point key, the blink, the
// scene margin and the overview. Code and tests use the same names.

namespace emap {

// The document of a user's maps, in the "maps" folder of the user folder.
inline constexpr const char* kMapsFolder = "maps";
inline constexpr const char* kMapFile = "map.info";

// Element and attribute names of the map file.
inline constexpr const char* kRootTag = "EMAPDATA";
inline constexpr const char* kGlobalIdTag = "GlobalID";
inline constexpr const char* kSourcesTag = "IMGINFO";
inline constexpr const char* kSourceTag = "IMG";
inline constexpr const char* kMapsTag = "MAPINFO";
inline constexpr const char* kSceneTag = "SCENE";
inline constexpr const char* kDeviceTag = "IDEV";
inline constexpr const char* kLinkTag = "IIMG";

// Map-source ids start above this value in a new document.
inline constexpr int kFirstGlobalId = 10000;

// Hot-point key: id * kKeyIdFactor + channelType * kKeyTypeFactor + channel. Ids stay below
// kKeyIdLimit and channels below kKeyTypeFactor so that keys are unique and fit in an int.
inline constexpr int kKeyIdFactor = 1024;
inline constexpr int kKeyTypeFactor = 512;
inline constexpr int kKeyIdLimit = 2097152;

// Hot-point kinds (the IDEV "channelType" for the first two).
inline constexpr int kKindAlarmInput = 0;
inline constexpr int kKindVideo = 1;
inline constexpr int kKindMapLink = 2;

// Blinking hot points swap their text colour at this period.
inline constexpr int kBlinkIntervalMs = 400;

// A map extends this far beyond every edge of its picture.
inline constexpr int kSceneMargin = 500;

// Zoom steps of the map view: the scale is kZoomBase ^ (step - kZoomStart).
inline constexpr int kZoomMin = 1;
inline constexpr int kZoomMax = 100;
inline constexpr int kZoomStart = 50;
inline constexpr double kZoomBase = 1.125;
// One press of an arrow moves the centre this far in scene units.
inline constexpr int kPanStep = 50;

// The overview in the view's corner: width, reset height, folded size.
inline constexpr int kThumbWidth = 200;
inline constexpr int kThumbHeight = 150;
inline constexpr int kThumbFolded = 15;

}  // namespace emap
