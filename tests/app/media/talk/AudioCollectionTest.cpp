// The Qt microphone source on a machine without audio input, and its sink.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <vector>

#include "app/media/talk/AudioCollection.h"
#include "app/media/talk/MyIODevice.h"
#include "tests/app/media/MediaTestApp.h"

namespace {

// Checks that the capture object fails to open and still closes cleanly without an audio input,
// from the GUI thread and from a worker, and that the sink device hands written bytes to a
// callback. Captured travels as the callback's user pointer, so it must outlive the time the
// callback is set. Collect appends bytes and counts calls apart, which shows both content and
// number of blocks.
struct Captured {
  std::vector<char> bytes;
  int calls = 0;
};

void Collect(char* block, int length, void* user) {
  auto* captured = static_cast<Captured*>(user);
  captured->bytes.insert(captured->bytes.end(), block, block + length);
  ++captured->calls;
}

TEST(AudioCollection, WithoutInputItStaysClosedOnTheGuiThreadWithoutWaitingForItself) {
  CAudioCollection collection;
  Captured captured;
  EXPECT_FALSE(collection.OpenAudioRecord(&Collect, 16, 8000, 960, 0, &captured));
  EXPECT_FALSE(collection.IsOpen());
  EXPECT_TRUE(collection.CloseAudioRecord());
}

TEST(AudioCollection, RequestsFromAnotherThreadRunOnTheGuiThread) {
  CAudioCollection collection;
  Captured captured;
  // Starts at -1, neither answer, so a request that never ran differs from a refused one.
  std::atomic<int> result{-1};
  std::atomic<bool> closed{false};
  QThread* worker = QThread::create([&] {
    result = collection.OpenAudioRecord(&Collect, 16, 8000, 960, 0, &captured) ? 1 : 0;
    closed = collection.CloseAudioRecord();
  });
  worker->start();
  // The worker waits for this thread's event loop to answer.
  while (!worker->isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // The thread object belongs to the caller, and a QThread must not be destroyed while it still
  // runs, hence the wait before the delete.
  worker->wait();
  delete worker;
  EXPECT_EQ(result.load(), 0);
  EXPECT_TRUE(closed.load());
}

TEST(AudioCollection, TheProcessWideObjectIsMadeOnceAndReleased) {
  CAudioCollection* first = CAudioCollection::GetInstance();
  EXPECT_EQ(CAudioCollection::GetInstance(), first);
  CAudioCollection::ReleaseInstance();
}

TEST(MyIODevice, WrittenBlocksGoToTheCallbackAndNothingReadsBack) {
  QMyIODevice device;
  ASSERT_TRUE(device.open(QIODevice::ReadWrite | QIODevice::Truncate));
  Captured captured;
  EXPECT_EQ(device.write("abc", 3), 3);  // no callback yet: dropped, still all written
  device.SetCallback(&Collect, &captured);
  EXPECT_EQ(device.write("defg", 4), 4);
  char buffer[8];
  EXPECT_EQ(device.read(buffer, sizeof buffer), 0);
  device.SetCallback(nullptr, nullptr);
  EXPECT_EQ(device.write("h", 1), 1);
  // Of three writes only "defg" came while a callback was set.
  EXPECT_EQ(captured.calls, 1);
  EXPECT_EQ(std::string(captured.bytes.begin(), captured.bytes.end()), "defg");
}

}  // namespace
