/*
 * Injects faults into simulated devices through the simulator's control port and checks how
 * DeviceLink notices and reports them. One process serves the suite, with a device set aside for
 * each kind of fault, so a fault switched on in one test does not disturb the devices of another.
 * A typical test opens a link, sends a control command, then waits for the effect on the link or
 * its stream. The last tests turn to the control port itself: its error answers, and its replies
 * to clients that stop sending early.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

#include "tests/sim/devlink/LinkTestSupport.h"

namespace simtest {
namespace {

using simproto::Status;

// Each device is named after the fault it suffers, which lets a test derive the device from the
// command. Configured differs: it refuses logins from the start through its XML, without any
// command.
class Faults : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sim = new DevsimProcess;
    std::string error;
    std::string xml = "<DevSim>";
    for (const char* name : {"Drop", "Freeze", "Refuse", "Delay", "Reboot", "Stall", "Corrupt"}) {
      xml += DeviceXml(name, "SK");
    }
    xml += DeviceXml("Configured", "GT", "", "<Faults refuseLogin=\"1\"/>") + "</DevSim>";
    ASSERT_TRUE(sim->start(xml, &error)) << error;
  }
  static void TearDownTestSuite() {
    delete sim;
    sim = nullptr;
  }

  // Short keep-alive so loss shows within about a second.
  static devlink::LinkOptions Quick() {
    devlink::LinkOptions o;
    // Pings go out five times within the loss time, so one late answer does not count as a lost
    // device.
    o.keepAliveMs = 200;
    o.lossTimeoutMs = 1000;
    o.requestTimeoutMs = 2000;
    return o;
  }

  static DevsimProcess* sim;
};
DevsimProcess* Faults::sim = nullptr;

// A dropped connection and a device that stops answering are both detected within the loss time.
TEST_F(Faults, LossIsDetectedWithinTheKeepAliveTime) {
  for (const char* fault : {"drop Drop", "freeze Freeze on"}) {
    SCOPED_TRACE(fault);
    // Takes the device name out of the command: "freeze Freeze on" becomes "Freeze on" and then
    // "Freeze". For "drop Drop" no second space is found, and substr with npos keeps the whole
    // rest.
    const std::string device = std::string(fault).substr(std::string(fault).find(' ') + 1, std::string::npos);
    const std::string name = device.substr(0, device.find(' '));
    std::atomic<int> lost{0};
    devlink::DeviceLink link(Quick());
    devlink::LinkHandlers h;
    h.lost = [&] { ++lost; };
    link.setHandlers(h);
    ASSERT_EQ(Open(link, sim->device(name)), Status::kOk);
    // Idle but alive: pings keep the link up well past the loss time.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(lost.load(), 0);
    EXPECT_TRUE(link.isUp());
    // Taken before the command is sent, so the measured time includes the command's own round
    // trip.
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(sim->command(fault), "OK");
    ASSERT_TRUE(WaitFor([&] { return lost.load() > 0; }, 5000));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LE(ms, 3000) << "loss time plus one keep-alive interval, with room for a loaded machine";
    EXPECT_FALSE(link.isUp());
    simproto::DeviceInfo info;
    EXPECT_EQ(link.deviceInfo(&info), Status::kDisconnected);
    link.close();
    // Closing the link by hand after the loss must not report the loss a second time.
    EXPECT_EQ(lost.load(), 1);
  }
  // Freezing lasts until it is switched off, while a drop is over once the connection is gone.
  EXPECT_EQ(sim->command("freeze Freeze off"), "OK");
}

TEST_F(Faults, RefusedLoginsByCommandAndConfiguration) {
  devlink::DeviceLink link;
  simproto::DeviceInfo info;
  ASSERT_EQ(link.connect(sim->device("Configured").ip, sim->device("Configured").port), Status::kOk);
  EXPECT_EQ(link.login("admin", "right", &info), Status::kLoginRefused);
  link.close();
  ASSERT_EQ(sim->command("refuse Refuse on"), "OK");
  ASSERT_EQ(link.connect(sim->device("Refuse").ip, sim->device("Refuse").port), Status::kOk);
  EXPECT_EQ(link.login("admin", "right", &info), Status::kLoginRefused);
  ASSERT_EQ(sim->command("refuse Refuse off"), "OK");
  // A refused login leaves the connection open, so the same link logs in here without connecting
  // again. That gives one failed and one successful login in the device's counters.
  EXPECT_EQ(link.login("admin", "right", &info), Status::kOk);
  EXPECT_NE(sim->command("stats Refuse").find("logins=1 failed=1"), std::string::npos);
}

TEST_F(Faults, DelayedAnswersRunIntoTheRequestDeadline) {
  devlink::DeviceLink link;
  ASSERT_EQ(Open(link, sim->device("Delay")), Status::kOk);
  ASSERT_EQ(sim->command("delay Delay 400"), "OK");
  std::vector<uint8_t> answer;
  // The answer comes after 400 ms: too late for a deadline of 100, early enough for 3000. The link
  // has to stay usable after the timeout, as the second request goes out on it at once.
  EXPECT_EQ(link.request(simproto::MsgType::kDeviceInfo, {}, &answer, 100), Status::kTimeout);
  EXPECT_EQ(link.request(simproto::MsgType::kDeviceInfo, {}, &answer, 3000), Status::kOk);
  // A late stream start still delivers its first frame after the answer.
  StreamRecorder rec;
  simproto::StreamStarted started;
  ASSERT_EQ(link.startLive(0, simproto::StreamKind::kSub, rec.handlers(), &started), Status::kOk);
  ASSERT_TRUE(WaitFor([&] { return rec.frameCount() >= 1; }, 15000));
  {
    std::lock_guard<std::mutex> lock(rec.mu);
    EXPECT_TRUE(rec.frames.front().head.key());
    // Sequence 0 and a key frame together show that nothing was lost between the delayed answer
    // and the first delivered frame.
    EXPECT_EQ(rec.frames.front().head.sequence, 0u);
  }
  ASSERT_EQ(sim->command("delay Delay 0"), "OK");
}

TEST_F(Faults, RebootedDeviceComesBackAndAcceptsLoginsAgain) {
  std::atomic<int> lost{0};
  devlink::DeviceLink link(Quick());
  devlink::LinkHandlers h;
  h.lost = [&] { ++lost; };
  link.setHandlers(h);
  ASSERT_EQ(Open(link, sim->device("Reboot")), Status::kOk);
  ASSERT_EQ(sim->command("reboot Reboot 1"), "OK");
  ASSERT_TRUE(WaitFor([&] { return lost.load() > 0; }, 3000));
  link.close();
  const Endpoint ep = sim->device("Reboot");
  devlink::DeviceLink during(Quick());
  // Has to run while the device is still down, so it comes before the wait for its return and uses
  // a link of its own.
  EXPECT_NE(during.connect(ep.ip, ep.port), Status::kOk) << "unreachable while rebooting";
  // The same link object connects again once it was closed.
  ASSERT_TRUE(WaitFor([&] { return link.connect(ep.ip, ep.port) == Status::kOk || (link.close(), false); }, 5000));
  simproto::DeviceInfo info;
  EXPECT_EQ(link.login("admin", "right", &info), Status::kOk);
  // Neither the failed attempts to reconnect nor the closes in between may count as further
  // losses.
  EXPECT_EQ(lost.load(), 1);
}

TEST_F(Faults, StalledStreamSendsNothingUntilReleased) {
  devlink::DeviceLink link;
  ASSERT_EQ(Open(link, sim->device("Stall")), Status::kOk);
  StreamRecorder rec;
  simproto::StreamStarted started;
  ASSERT_EQ(link.startLive(0, simproto::StreamKind::kSub, rec.handlers(), &started), Status::kOk);
  ASSERT_TRUE(WaitFor([&] { return rec.frameCount() >= 2; }, 15000));
  ASSERT_EQ(sim->command("stall Stall on"), "OK");
  // Frames already on their way may still arrive after the command. The count is taken after this
  // pause, so any growth in the next 400 ms would be new sending.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const size_t stalled = rec.frameCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(rec.frameCount(), stalled);
  EXPECT_TRUE(link.isUp()) << "keep-alive still answered";
  ASSERT_EQ(sim->command("stall Stall off"), "OK");
  EXPECT_TRUE(WaitFor([&] { return rec.frameCount() > stalled; }, 3000));
}

TEST_F(Faults, CorruptStreamDamagesPayloadsNotFraming) {
  devlink::DeviceLink link;
  ASSERT_EQ(Open(link, sim->device("Corrupt")), Status::kOk);
  StreamRecorder rec;
  simproto::StreamStarted started;
  ASSERT_EQ(link.startLive(0, simproto::StreamKind::kSub, rec.handlers(), &started), Status::kOk);
  ASSERT_TRUE(WaitFor([&] { return rec.frameCount() >= 1; }, 15000));
  std::vector<uint8_t> clean;
  {
    std::lock_guard<std::mutex> lock(rec.mu);
    clean = rec.frames.front().data;
  }
  ASSERT_EQ(sim->command("corrupt Corrupt on"), "OK");
  // Gives clean frames sent before the command time to arrive, so that they are counted in the
  // starting index and left out of the search.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  size_t from = rec.frameCount();
  // Asks for a key frame because the clean copy is one; comparing it with another kind of frame
  // would show a difference without any damage.
  ASSERT_EQ(link.requestKeyFrame(started.streamId), Status::kOk);
  ASSERT_TRUE(WaitFor(
      [&] {
        std::lock_guard<std::mutex> lock(rec.mu);
        for (size_t i = from; i < rec.frames.size(); ++i) {
          if (rec.frames[i].head.key()) {
            // The start index is captured by reference and moved to the frame found, which is how
            // the code after the wait knows which one to compare.
            from = i;
            return true;
          }
        }
        return false;
      },
      5000));
  // Held to the end because the reference below points into the recorder's list, which may move
  // its elements when another frame is added.
  std::lock_guard<std::mutex> lock(rec.mu);
  const std::vector<uint8_t>& damaged = rec.frames[from].data;
  // Checked first because the next comparison reads 16 bytes from both buffers. Equal size and an
  // equal start, with a difference somewhere, mean that damage begins after the first 16 bytes.
  ASSERT_EQ(damaged.size(), clean.size());
  EXPECT_TRUE(std::equal(clean.begin(), clean.begin() + 16, damaged.begin()));
  EXPECT_NE(damaged, clean);
}

TEST_F(Faults, ControlPortRejectsBadCommands) {
  // The rows cover an unknown command, an unknown device, a word other than on or off, numbers out
  // of range, channel 0 where counting starts at 1, and a missing device name.
  struct Row {
    const char* line;
    const char* answerStart;
  } rows[] = {
      {"explode Drop", "ERR"},     {"drop Nobody", "ERR no device"}, {"stall Stall maybe", "ERR"},
      {"delay Delay -5", "ERR"},   {"reboot Reboot 99999", "ERR"},   {"alarm Drop motion 0 on", "ERR"},
      {"stats", "ERR"},
  };
  for (const Row& row : rows) {
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(sim->command(row.line).rfind(row.answerStart, 0), 0u) << row.line;
  }
  const std::string list = sim->command("list");
  EXPECT_NE(list.find("Drop SK 127.0.0.1"), std::string::npos) << list;
  EXPECT_EQ(list.substr(list.size() - 2), "OK");
}

// A client that sends its commands and then shuts down its write side (as `nc -N` and `nc -q1` do)
// still gets every answer before the connection closes.
std::string HalfClosedSession(const Endpoint& control, const std::string& input) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return "socket failed";
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(control.port);
  inet_pton(AF_INET, control.ip.c_str(), &addr.sin_addr);
  std::string out;
  // The order matters: the write side is shut down only after the whole input was accepted, which
  // ends the input for the server while answers can still be read. A partial send counts as a
  // failure; an empty input passes with 0 bytes.
  if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
      send(fd, input.data(), input.size(), 0) != static_cast<ssize_t>(input.size()) || shutdown(fd, SHUT_WR) != 0) {
    close(fd);
    return "send failed";
  }
  // Read to the end of the answers: devsim closes once it has answered everything.
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // Zero means five seconds passed with no data and no close. The marker has no newline, so the
    // caller's check for an unterminated tail fails on it.
    if (poll(&p, 1, 5000) <= 0) {
      out += "<timeout>";
      break;
    }
    char buf[4096];
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return out;
}

TEST_F(Faults, ControlPortAnswersAClientThatHalfCloses) {
  // An empty line gets no answer, a carriage return before the newline is accepted, and a last
  // command without a newline is still carried out.
  struct Row {
    std::string input;
    std::vector<const char*> answerStarts;  // one per answer line ending in OK or ERR, in order
  } rows[] = {
      {"list\n", {"OK"}},
      {"stats Drop\n", {"OK logins="}},
      {"stats Drop\nexplode Drop\n\nlist\n", {"OK logins=", "ERR", "OK"}},
      {"stall Stall off\r\nstats Stall\r\n", {"OK", "OK logins="}},
      {"stats Drop\nlist", {"OK logins=", "OK"}},  // the last line lacks its newline
      {"", {}},
      {std::string(2000, 'x'), {}},  // too long for a command: cut off unanswered
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input.substr(0, 40));
    const std::string out = HalfClosedSession(sim->control(), row.input);
    std::vector<std::string> answers;
    size_t from = 0;
    // Collects the status lines and passes over the device lines of "list". Afterwards the index
    // stands behind the last newline, so it equals the output's length only if every line was
    // complete.
    for (size_t nl; (nl = out.find('\n', from)) != std::string::npos; from = nl + 1) {
      const std::string line = out.substr(from, nl - from);
      if (line.rfind("OK", 0) == 0 || line.rfind("ERR", 0) == 0) answers.push_back(line);
    }
    EXPECT_EQ(from, out.size()) << "unterminated tail: " << out;
    ASSERT_EQ(answers.size(), row.answerStarts.size()) << out;
    for (size_t i = 0; i < answers.size(); ++i) EXPECT_EQ(answers[i].rfind(row.answerStarts[i], 0), 0u) << answers[i];
  }
  // Many commands in one burst: each "list" answer (device lines, then "OK") arrives, none lost at the close.
  std::string burst;
  for (int i = 0; i < 300; ++i) burst += "list\n";
  const std::string out = HalfClosedSession(sim->control(), burst);
  size_t oks = 0;
  // Moving on by one character lets the newline that ends one match also begin the next.
  for (size_t at = 0; (at = out.find("\nOK\n", at)) != std::string::npos; ++at) ++oks;
  EXPECT_EQ(oks, 300u);
}

}  // namespace
}  // namespace simtest
