#pragma once
// One live stream of a YOKO session: re-packs the stream library's frame records into the
// stream framing, two callbacks per frame, from the first key frame on.
#include "SDK/include/AdapterInterface.h"
#include "SDK/include/FrameRateEstimators.h"
#include "sim/YNC_StreamSDK/YncStreamSdk.h"

class CElvaroStream {
 public:
  // handle: the live handle every callback names.
  CElvaroStream(int handle, StreamDataCallback callback, void* user)
      : m_handle(handle), m_callback(callback), m_user(user) {}

  int Handle() const { return m_handle; }

  // Delivers one video frame; other frames before the first key frame are dropped.
  void OnVideoFrame(const YNC_FRAME_RECORD& frame);

 private:
  const int m_handle;
  StreamDataCallback m_callback;
  void* m_user;
  kdframe::NinetyKilohertzRateEstimator m_estimator;
  bool m_keyFrameSeen = false;
};
