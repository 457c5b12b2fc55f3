#pragma once
// The least any X11 client does for a live window, the second reference of the live benchmarks:
// per stream a thread of its own decodes (libavcodec, one thread), scales the picture to its
// window (libyuv, bilinear), converts it to 32-bit RGB in a MIT-SHM image and puts it into a
// window of its own over a connection of its own; it waits for the server to have read the last
// put before it writes the image again.
#include "bench/media/LivePipeline.h"

namespace livebench {

// The windows lie where RunWindows places its windows; lateness counts at the put.
Result RunDecodeScalePut(const Clip& clip, int streams, int seconds);

}  // namespace livebench
