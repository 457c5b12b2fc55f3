// The display number Xvfb writes may come in pieces; the reader waits for the newline.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/VirtualDisplay.h"

namespace {

struct Row {
  std::vector<std::string> writes;
  bool closeAfter;
  int expected;
};

TEST(VirtualDisplay, ReadsTheNumberUpToTheNewline) {
  const Row rows[] = {
      {{"12\n"}, false, 12},
      {{"7", "\n"}, false, 7},  // two writes, as the server does it
      {{"1", "0", "3", "\n"}, false, 103},
      {{"5"}, true, -1},        // closed before the newline
      {{"x\n"}, false, -1},
      {{"\n"}, false, -1},
      {{}, false, -1},          // nothing within the timeout
  };
  for (const Row& row : rows) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    for (const std::string& w : row.writes) ASSERT_EQ(write(fds[1], w.data(), w.size()), static_cast<ssize_t>(w.size()));
    if (row.closeAfter) close(fds[1]);
    EXPECT_EQ(testsupport::ReadDisplayNumber(fds[0], 50), row.expected) << row.writes.size();
    // The writer side stays open until the reader is done: nothing the reader left unread breaks it.
    if (!row.closeAfter) close(fds[1]);
    close(fds[0]);
  }
}

TEST(VirtualDisplay, StartsAServerThatStaysUp) {
  testsupport::VirtualDisplay display;
  if (display.name().empty()) GTEST_SKIP() << "Xvfb could not be started";
  EXPECT_EQ(display.name()[0], ':');
}

}  // namespace
