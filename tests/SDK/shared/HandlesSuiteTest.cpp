// What each adapter answers for handles it never gave out, and for the exports the program asks
// for that no adapter has.
#include <gtest/gtest.h>

#include <mutex>

#include "tests/SDK/shared/AdapterSuite.h"
#include "tests/SDK/shared/StreamRecord.h"

namespace adaptersuite {
namespace {

class HandlesSuite : public AdapterSuite {};

struct QueryRecord {
  std::mutex mu;
  int calls = 0;
  int count = 0;
  static void Result(const KD_Record_Result_Info*, int count, void* user) {
    auto* q = static_cast<QueryRecord*>(user);
    std::lock_guard<std::mutex> lock(q->mu);
    ++q->calls;
    q->count = count;
  }
  int Calls() {
    std::lock_guard<std::mutex> lock(mu);
    return calls;
  }
};

TEST_P(HandlesSuite, UnknownHandlesGiveFailureValues) {
  StreamRecord record;
  int error = kErrorUntouched;
  EXPECT_EQ(adapter->StartRealPlay(kUnknownHandle, 0, kQelvMainStream, &StreamRecord::Data, &record, &error), 0);
  EXPECT_EQ(error, Row().unknownLoginStartError);
  EXPECT_EQ(adapter->StopRealPlay(kUnknownHandle, kUnknownHandle, 0), 0);
  EXPECT_EQ(adapter->Logout(kUnknownHandle), Row().unknownLogoutResult);
  EXPECT_FALSE(adapter->StopTalk(kUnknownHandle));
  EXPECT_EQ(adapter->StopPlayback(kUnknownHandle), Row().unknownStopPlaybackResult);
  EXPECT_FALSE(adapter->StopDownLoad(kUnknownHandle));
  EXPECT_FALSE(adapter->PausePlayback(kUnknownHandle, true));
  EXPECT_FALSE(adapter->SeekPlayBack(kUnknownHandle, -1, 0));
  EXPECT_EQ(adapter->PlaybackControl(kUnknownHandle, 1, 1), Row().unknownPlaybackControlResult);

  // A record query for an unknown login: refused, or accepted and answered once with -1.
  KD_Record_Query_Info query{};
  query.LoginHandle = kUnknownHandle;
  query.EndTime = static_cast<int>(time(nullptr));
  query.StartTime = query.EndTime - 3600;
  query.MaxCount = 10;
  QueryRecord result;
  if (Row().unknownLoginQuery == UnknownLoginQuery::kRefused) {
    EXPECT_EQ(adapter->QueryRecordFile(&query, &QueryRecord::Result, &result), -1);
  } else {
    EXPECT_EQ(adapter->QueryRecordFile(&query, &QueryRecord::Result, &result), 0);
    EXPECT_TRUE(WaitFor([&] { return result.Calls() > 0; }, 10000));
  }
  Pause(200);
  {
    std::lock_guard<std::mutex> lock(result.mu);
    EXPECT_EQ(result.calls, Row().unknownLoginQuery == UnknownLoginQuery::kRefused ? 0 : 1);
    if (result.calls > 0) {
      EXPECT_EQ(result.count, -1);
    }
  }
  EXPECT_EQ(record.Count(), 0u) << "no stream data for a start that failed";
}

TEST_P(HandlesSuite, ExportsTheInterfaceAndNotTheThreeNamesNoAdapterHas) {
  for (const char* name : kQelvExportNames) EXPECT_TRUE(adapter->HasExport(name)) << name;
  for (const char* name : {"QELV_SetConfigOverNet", "QELV_AudioEnableSend", "QELV_DownLoadByTime"}) {
    EXPECT_FALSE(adapter->HasExport(name)) << name;
  }
  // The program's failure values for them: 0 and 1 count as success for the network change, so
  // a missing one gives -1; the others give 0.
  KD_CONFIG_NET_COMMON net{};
  EXPECT_EQ(adapter->SetConfigOverNet(&net, 10000), -1);
  EXPECT_EQ(adapter->AudioEnableSend(1, true), 0);
  EXPECT_EQ(adapter->DownLoadByTime(kUnknownHandle, 0, 0, 60, "/nonexistent/clip", nullptr, nullptr), 0);
}

INSTANTIATE_TEST_SUITE_P(Adapters, HandlesSuite, ::testing::ValuesIn(AdapterRows()),
                         [](const ::testing::TestParamInfo<AdapterRow>& info) { return info.param.name; });

}  // namespace
}  // namespace adaptersuite
