#pragma once
// One live stream of a YOKO session: re-packs the stream library's frame records into the
// stream framing, two callbacks per frame, from the first key frame on.
#include "SDK/include/AdapterInterface.h"
#include "SDK/include/FrameRateEstimators.h"
#include "sim/YNC_StreamSDK/YncStreamSdk.h"

class CElvaroStream {
 public:
  CElvaroStream(int handle, int session, StreamDataCallback callback, void* user)
      : m_handle(handle), m_session(session), m_callback(callback), m_user(user) {}

  int Handle() const { return m_handle; }
  int Session() const { return m_session; }
  int FrameRate() const { return m_estimator.Rate(); }

  // Delivers one video frame; other frames before the first key frame are dropped.
  void OnVideoFrame(const YNC_FRAME_RECORD& frame);

 private:
  const int m_handle;
  const int m_session;
  StreamDataCallback m_callback;
  void* m_user;
  kdframe::NinetyKilohertzRateEstimator m_estimator;
  bool m_keyFrameSeen = false;
};
