#pragma once
// Shared helpers of the tests that run devsim and talk to it through DeviceLink.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "SDK/include/StreamFrame.h"
#include "sim/devlink/DeviceLink.h"
#include "tests/sim/support/DevsimProcess.h"

namespace simtest {

// Waits (bounded) until `done` holds; the predicate is polled every few milliseconds.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

// A frame as a handler saw it, with a copy of its payload.
struct SeenFrame {
  simproto::MediaFrame head;
  std::vector<uint8_t> data;
};

// Bytes of stream framing in front of a frame's H.264 or audio payload.
inline size_t FramingOf(const SeenFrame& f) {
  if (!(f.head.flags & simproto::kFlagFramed)) return 0;
  kdframe::FrameHeader h;
  if (kdframe::ParseFrameHeader(f.data.data(), f.data.size(), &h) != kdframe::ParseResult::kOk) {
    return f.data.size() + 1;  // makes the caller's bounds check fail
  }
  return h.headerSize;
}

// Collects a stream's frames, positions and end under a lock.
class StreamRecorder {
 public:
  devlink::StreamHandlers handlers() {
    devlink::StreamHandlers h;
    h.frame = [this](const devlink::Frame& f) {
      std::lock_guard<std::mutex> lock(mu);
      frames.push_back(SeenFrame{f.head, std::vector<uint8_t>(f.data, f.data + f.size)});
    };
    h.position = [this](const simproto::PositionEvent& e) {
      std::lock_guard<std::mutex> lock(mu);
      positions.push_back(e);
    };
    h.end = [this](const simproto::StreamEndEvent& e) {
      std::lock_guard<std::mutex> lock(mu);
      ended = true;
      endReason = e.reason;
    };
    return h;
  }
  size_t frameCount() {
    std::lock_guard<std::mutex> lock(mu);
    return frames.size();
  }
  size_t videoCount() {
    std::lock_guard<std::mutex> lock(mu);
    size_t n = 0;
    for (const auto& f : frames) n += f.head.audio() ? 0 : 1;
    return n;
  }
  bool hasEnded() {
    std::lock_guard<std::mutex> lock(mu);
    return ended;
  }

  std::mutex mu;
  std::vector<SeenFrame> frames;
  std::vector<simproto::PositionEvent> positions;
  bool ended = false;
  simproto::EndReason endReason = simproto::EndReason::kError;
};

// Connects and logs in with the test configurations' credentials.
inline simproto::Status Open(devlink::DeviceLink& link, const Endpoint& ep, simproto::DeviceInfo* info = nullptr) {
  const simproto::Status s = link.connect(ep.ip, ep.port);
  if (s != simproto::Status::kOk) return s;
  simproto::DeviceInfo ignored;
  return link.login("admin", "right", info ? info : &ignored);
}

}  // namespace simtest
