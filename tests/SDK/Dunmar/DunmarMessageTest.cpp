/*
 * Feeds library messages straight into the adapter's static callback and checks what reaches the
 * registered program callback. The adapter travels as the user pointer of OnMessage, while the
 * vector travels as the user pointer of Record. The adapter is a single shared instance, so the
 * test removes its callback and releases the instance at the end.
 */
#include "SDK/Dunmar/DunmarAdapter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Seen {
  int login;
  int code;
  int length;
};

void Record(int login, int code, const void*, int length, void* user) {
  static_cast<std::vector<Seen>*>(user)->push_back({login, code, length});
}

TEST(DunmarMessageTest, LibraryMessagesAreMappedAndCut) {
  CDunmarAdapter* adapter = CDunmarAdapter::GetInstance();
  std::vector<Seen> seen;
  adapter->SetMessageCallback(QELV_CALLBACK_MESSAGE, reinterpret_cast<void*>(&Record), &seen);
  // Backs the longest length in the table, 100, with real memory.
  const char buffer[100] = {1};
  struct Case {
    int libraryCode;
    int length;
    bool passed;
    int code;
    int passedLength;
  };
  const Case cases[] = {
      {8449, 32, true, 0, 32}, {8450, 100, true, 1, 32}, {8451, 8, true, 3, 8},   {8452, 32, true, 2, 32},
      {8454, 32, true, 4, 32}, {8455, 32, true, 5, 32},  {8453, 32, false, 0, 0}, {8472, 32, false, 0, 0},
  };
  for (const Case& c : cases) {
    seen.clear();
    // The return value is 1 for dropped codes too, so only the recorded calls show whether a
    // message was passed on. A length of 100 arrives as 32, while 8 stays 8.
    EXPECT_EQ(CDunmarAdapter::OnMessage(c.libraryCode, 9, buffer, c.length, "127.0.0.1", 37777, adapter), 1);
    ASSERT_EQ(seen.size(), c.passed ? 1u : 0u) << c.libraryCode;
    if (!c.passed) continue;
    EXPECT_EQ(seen[0].login, 9);
    EXPECT_EQ(seen[0].code, c.code);
    EXPECT_EQ(seen[0].length, c.passedLength);
  }
  // Other callback kinds are ignored; a removed callback gets nothing.
  adapter->SetMessageCallback(10, reinterpret_cast<void*>(&Record), nullptr);
  adapter->SetMessageCallback(QELV_CALLBACK_MESSAGE, nullptr, nullptr);
  seen.clear();
  CDunmarAdapter::OnMessage(8449, 9, buffer, 32, "127.0.0.1", 37777, adapter);
  EXPECT_TRUE(seen.empty());
  CDunmarAdapter::ReleaseInstance();
}

}  // namespace
