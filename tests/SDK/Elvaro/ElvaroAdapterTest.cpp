// The adapter object without a device: login records, the loss report, LAN search results from
// a scripted responder on loopback, and the live handles of the adapter's table.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "SDK/Elvaro/ElvaroAdapter.h"
#include "SDK/Elvaro/ElvaroConstants.h"
#include "sim/protocol/Messages.h"
#include "sim/protocol/WireCodec.h"
#include "tests/sim/devlink/LinkTestSupport.h"
#include "tests/sim/support/DevsimProcess.h"

namespace {

// Answers every search probe on a loopback UDP port with a fixed list of devices.
class ScriptedResponder {
 public:
  // The socket is bound with port 0, so the kernel picks a free port and getsockname reads it back
  // for port(). The thread starts last because Serve uses m_fd at once.
  explicit ScriptedResponder(std::vector<simproto::SearchAnswer> answers) : m_answers(std::move(answers)) {
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    socklen_t len = sizeof(a);
    getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { Serve(); });
  }
  // The order matters: the flag ends the loop, join waits until Serve has left it, and only then
  // is the descriptor closed, so the thread never polls a closed or reused number. The 20 ms poll
  // limit bounds how long an idle responder holds up the join.
  ~ScriptedResponder() {
    m_stop = true;
    m_thread.join();
    close(m_fd);
  }
  uint16_t port() const { return m_port; }

 private:
  // The probe's content is not looked at: one arriving datagram sets off one reply datagram per
  // listed answer, in list order, sent to the address it came from. Timeouts and failed receives
  // go back to the loop condition, where m_stop is read again.
  void Serve() {
    uint8_t buf[2048];
    while (!m_stop) {
      pollfd p{m_fd, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      sockaddr_in from{};
      socklen_t len = sizeof(from);
      if (recvfrom(m_fd, buf, sizeof(buf), 0, reinterpret_cast<sockaddr*>(&from), &len) <= 0) continue;
      for (const simproto::SearchAnswer& answer : m_answers) {
        simproto::ByteWriter w;
        answer.write(w);
        const std::vector<uint8_t> msg =
            simproto::EncodeMessage(static_cast<uint16_t>(simproto::MsgType::kSearchAnswer), 0, w.data());
        sendto(m_fd, msg.data(), msg.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
      }
    }
  }

  std::vector<simproto::SearchAnswer> m_answers;
  int m_fd = -1;
  uint16_t m_port = 0;
  // Atomic because the destructor writes it on the test's thread while Serve reads it on the
  // responder's.
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

// Only address and MAC differ between answers. Port 8000 is deliberately unlike the 554 that the
// search test expects, so a port copied from the answer would show up there.
simproto::SearchAnswer Answer(const std::string& ip, const std::string& mac) {
  simproto::SearchAnswer a;
  a.name = "cam";
  a.family = simproto::Family::kYoko;
  a.ip = ip;
  a.port = 8000;
  a.mac = mac;
  return a;
}

TEST(ElvaroAdapter, LoginPreparesASessionWithoutContactingTheDevice) {
  CElvaroAdapter* adapter = CElvaroAdapter::GetInstance();
  ASSERT_TRUE(adapter->InitSDK(7));
  // The two values are markers set before the call; finding them unchanged afterwards shows that
  // the login fills in some fields and leaves these two alone.
  LOGIN_DEVICE_INFO info{};
  info.DigitChannel = 9;
  info.CfgLoginFlag = 1;
  // Nothing listens on this address: the login still succeeds.
  const int login = adapter->LoginDevice("127.0.0.1", 1, "admin", "pw", &info);
  EXPECT_GT(login, 0);
  EXPECT_EQ(info.TotalChannel, 1);
  EXPECT_EQ(info.AlarmChannel, 1);
  EXPECT_EQ(info.AlarmOutChannel, 1);
  EXPECT_EQ(info.AudioChannel, 1);
  EXPECT_EQ(info.DevType, 2);
  EXPECT_EQ(info.DigitChannel, 9) << "fields the adapter does not write stay as passed";
  EXPECT_EQ(info.CfgLoginFlag, 1);
  EXPECT_EQ(adapter->Logout(login), 1);
  // Logout reports 1 even for 0, which is no login at all, so its result cannot be used to tell
  // whether a login existed.
  EXPECT_EQ(adapter->Logout(0), 1);
}

// It needs no lock, unlike a receiver fed by a live stream: the test calls OnStatus itself and
// reads the fields right after it returns.
struct Lost {
  int login = 0;
  std::string address;
  int port = 0;
  void* user = nullptr;
  int calls = 0;
};

void OnLost(int login, const char* address, int port, void* user) {
  Lost* lost = static_cast<Lost*>(user);
  lost->login = login;
  // Assigning to a std::string copies the text, so the later comparison does not depend on how
  // long the caller keeps the pointer valid.
  lost->address = address;
  lost->port = port;
  ++lost->calls;
}

TEST(ElvaroAdapter, OnlyALostConnectionIsReportedWithTheLoginsAddress) {
  CElvaroAdapter* adapter = CElvaroAdapter::GetInstance();
  Lost lost;
  // The callback travels as void*, so the compiler cannot check its signature; OnLost has to match
  // the parameter list the adapter calls it with.
  adapter->SetMessageCallback(QELV_CALLBACK_CONNECTION, reinterpret_cast<void*>(&OnLost), &lost);
  ElvaroLoginRecord record{adapter, "127.0.3.9", 554, 77};
  // Statuses 0 and 2 must pass without a report; only YNC_STATUS_CONNECTION_LOST raises the count.
  CElvaroAdapter::OnStatus(77, 0, &record);
  CElvaroAdapter::OnStatus(77, 2, &record);
  EXPECT_EQ(lost.calls, 0);
  CElvaroAdapter::OnStatus(77, YNC_STATUS_CONNECTION_LOST, &record);
  EXPECT_EQ(lost.calls, 1);
  EXPECT_EQ(lost.login, 77);
  EXPECT_EQ(lost.address, "127.0.3.9");
  EXPECT_EQ(lost.port, 554);
  // Kinds other than 3 are ignored: the callback stays.
  adapter->SetMessageCallback(QELV_CALLBACK_MESSAGE, nullptr, nullptr);
  CElvaroAdapter::OnStatus(77, YNC_STATUS_CONNECTION_LOST, &record);
  EXPECT_EQ(lost.calls, 2);
  // Clearing the callback is also cleanup: the adapter outlives this test, while the user pointer
  // refers to a local variable.
  adapter->SetMessageCallback(QELV_CALLBACK_CONNECTION, nullptr, nullptr);
  CElvaroAdapter::OnStatus(77, YNC_STATUS_CONNECTION_LOST, &record);
  EXPECT_EQ(lost.calls, 2);
}

TEST(ElvaroAdapter, StopOfAnUnknownOrNullLiveHandleReportsNotStopped) {
  CElvaroAdapter* adapter = CElvaroAdapter::GetInstance();
  // 0 is what a failed StartRealPlay returns, so a caller that stops without checking ends up
  // here.
  EXPECT_EQ(adapter->StopRealPlay(0), 0);
  EXPECT_EQ(adapter->StopRealPlay(12345), 0);
}

// When the library fails the stop (here: it no longer knows the session), the caller is told
// the stream did not stop the normal way, and the adapter still lets go of it.
TEST(ElvaroAdapter, StopThatTheLibraryFailsReportsNotStoppedAndReleasesTheStream) {
  simtest::DevsimProcess sim;
  std::string error;
  ASSERT_TRUE(sim.start("<DevSim>" + simtest::DeviceXml("Yoko", "YOKO") + "</DevSim>", &error)) << error;
  CElvaroAdapter* adapter = CElvaroAdapter::GetInstance();
  ASSERT_TRUE(adapter->InitSDK(7));
  LOGIN_DEVICE_INFO info{};
  const int login = adapter->LoginDevice(sim.device("Yoko").ip.c_str(), sim.device("Yoko").port, "admin", "right", &info);
  // The callback counts through the user pointer while the test polls the same variable, hence the
  // atomic. It has to outlive the stream.
  std::atomic<int> calls{0};
  int startError = 0;
  const int live = adapter->StartRealPlay(
      login, 0, 2,
      [](int, int, const void*, int, void* user) {
        ++*static_cast<std::atomic<int>*>(user);
        return 0;
      },
      &calls, &startError);
  ASSERT_NE(live, 0) << startError;
  EXPECT_EQ(adapter->StreamCount(), 1u);
  // Waiting for a first callback makes sure the stream is really delivering before its session is
  // taken away.
  ASSERT_TRUE(simtest::WaitFor([&] { return calls > 0; }, 10000));
  // The adapter's login number is passed straight to the library as its session, which lets the
  // test destroy the session without the adapter knowing.
  ASSERT_EQ(YNC_DestroySession(login), 0);
  EXPECT_EQ(adapter->StopRealPlay(live), 0);
  EXPECT_EQ(adapter->StreamCount(), 0u);
  // Both stops return 0, the first because the library failed it, the second because the handle is
  // gone. StreamCount is what tells the two apart.
  EXPECT_EQ(adapter->StopRealPlay(live), 0);
  adapter->Logout(login);
}

TEST(ElvaroAdapter, LiveStartOnAnUnreachableDeviceFailsWithTheDefaultError) {
  CElvaroAdapter* adapter = CElvaroAdapter::GetInstance();
  ASSERT_TRUE(adapter->InitSDK(7));
  LOGIN_DEVICE_INFO info{};
  // This login succeeds although nothing listens on port 1; the connection is first needed by the
  // live start, so the failure shows there.
  const int login = adapter->LoginDevice("127.0.0.1", 1, "admin", "pw", &info);
  int error = 0;
  EXPECT_EQ(adapter->StartRealPlay(login, 0, 1, [](int, int, const void*, int, void*) { return 0; }, nullptr, &error),
            0);
  EXPECT_EQ(error, kQelvErrorStreamOpen);
  // A failed start must not leave an entry in the adapter's table.
  EXPECT_EQ(adapter->StreamCount(), 0u);
  adapter->Logout(login);
}

TEST(ElvaroAdapter, SearchKeepsAtMostOneHundredEntriesWithShortAddresses) {
  std::vector<simproto::SearchAnswer> answers;
  answers.push_back(Answer("127.000.000.00010", "AA:00"));  // 17 characters: skipped
  for (int i = 0; i < 105; ++i) answers.push_back(Answer("127.0.2." + std::to_string(i + 1), "AA:" + std::to_string(i)));
  ScriptedResponder responder(answers);
  setenv("TAVREN_SIM_SEARCH_PORT", std::to_string(responder.port()).c_str(), 1);

  CElvaroAdapter* adapter = CElvaroAdapter::GetInstance();
  ASSERT_TRUE(adapter->InitSDK(7));
  // Five spare entries, zeroed by the vector, let the test look at index 100 and see that it was
  // left untouched.
  std::vector<KD_SEARCH_DEVICE_INFO> entries(kQelvMaxSearchEntries + 5);
  int count = 0;
  ASSERT_TRUE(adapter->SearchDevice(entries.data(), &count, 600));
  // The responder's port is gone after this test, so later searches must not find it in the
  // environment.
  unsetenv("TAVREN_SIM_SEARCH_PORT");
  EXPECT_EQ(count, 100);
  for (int i = 0; i < count; ++i) {
    const KD_SEARCH_DEVICE_INFO& e = entries[static_cast<size_t>(i)];
    EXPECT_LT(std::strlen(e.IpAddress), 17u);
    EXPECT_EQ(std::string(e.UserName), "admin");
    EXPECT_EQ(std::string(e.Password), "qorty");
    EXPECT_EQ(e.Port, 554) << "the adapter's default port, not the device's";
    EXPECT_EQ(e.DevType, 2);
    EXPECT_EQ(e.ProtocolId, 7);
  }
  EXPECT_EQ(std::string(entries[0].IpAddress), "127.0.2.1");
  EXPECT_EQ(std::string(entries[0].Mac), "AA:0");
  EXPECT_EQ(entries[100].IpAddress[0], '\0') << "nothing is written past the entries stored";
}

// Elvaro.ini beside the module that holds the adapter (here the test program) overrides what
// found devices are offered.
TEST(ElvaroAdapter, SearchOffersTheSettingsCredentialsAndPort) {
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&CElvaroAdapter::GetInstance), &info), 0);
  const std::string module = info.dli_fname;
  // If the path has no slash, rfind gives npos, adding 1 wraps to 0, and the name stays relative
  // to the working directory.
  const std::string ini = module.substr(0, module.rfind('/') + 1) + "Elvaro.ini";
  {
    std::ofstream out(ini);
    out << "[Search]\nDefaultUser=viewer\nDefaultPassword=s3cret\nDefaultPort=8554\n";
  }
  // Releasing first forces a new instance, as one left by an earlier test would have been set up
  // without this file. The file is removed right after GetInstance, so the settings have to be
  // read by then and not at InitSDK or at the search.
  CElvaroAdapter::ReleaseInstance();
  CElvaroAdapter* adapter = CElvaroAdapter::GetInstance();
  std::remove(ini.c_str());
  ASSERT_TRUE(adapter->InitSDK(7));
  ScriptedResponder responder({Answer("127.0.2.1", "AA:01")});
  setenv("TAVREN_SIM_SEARCH_PORT", std::to_string(responder.port()).c_str(), 1);
  std::vector<KD_SEARCH_DEVICE_INFO> entries(kQelvMaxSearchEntries);
  int count = 0;
  ASSERT_TRUE(adapter->SearchDevice(entries.data(), &count, 400));
  unsetenv("TAVREN_SIM_SEARCH_PORT");
  // The instance holding the viewer settings is dropped before the checks, so that later tests
  // start again with the defaults.
  CElvaroAdapter::ReleaseInstance();
  ASSERT_EQ(count, 1);
  EXPECT_EQ(std::string(entries[0].UserName), "viewer");
  EXPECT_EQ(std::string(entries[0].Password), "s3cret");
  EXPECT_EQ(entries[0].Port, 8554);
}

}  // namespace
