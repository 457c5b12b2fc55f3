/*
 * Checks the loader against a plug-in that exports only part of the interface, so that both
 * outcomes of a call can be seen. Names that are found are called with the given arguments, and
 * names that are not give the failure value of that call. A table pairs missing exports with
 * lambdas that call their wrappers. The last test shows that a refused load leaves the loader
 * empty but still callable.
 */
#include "tests/SDK/AdapterLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

// The folder has to be absolute, since Load refuses a bare file name, as the last test shows.
std::string PartialAdapterPath() { return std::string(SDK_TEST_PLUGIN_DIR) + "/libsdk_partial_adapter.so"; }

TEST(AdapterLoaderTest, ExportsThatExistAreCalled) {
  CAdapterLoader loader;
  std::string error;
  ASSERT_TRUE(loader.Load(PartialAdapterPath(), &error)) << error;
  EXPECT_TRUE(loader.InitSDK(11));
  // Two different answers from one export show that the plug-in itself was asked: the failure
  // value could explain this false, but not the true above.
  EXPECT_FALSE(loader.InitSDK(3));
  LOGIN_DEVICE_INFO info{};
  // The result is one more than the port passed, so it cannot be mistaken for the failure value 0.
  EXPECT_EQ(loader.LoginDevice("127.0.0.1", 37777, "admin", "x", &info, 0), 37778);
  EXPECT_EQ(info.TotalChannel, 4);
  int calls = 0;
  // The lambda captures nothing, so it converts to a plain function pointer; the counter reaches
  // it through the user pointer.
  EXPECT_EQ(loader.QueryRecordFile(
                nullptr, [](const KD_Record_Result_Info*, int, void* user) { ++*static_cast<int*>(user); }, &calls),
            0);
  EXPECT_EQ(calls, 1);
}

TEST(AdapterLoaderTest, MissingExportsGiveTheirFailureValues) {
  CAdapterLoader loader;
  ASSERT_TRUE(loader.Load(PartialAdapterPath()));
  int error = 0;
  KD_SEARCH_DEVICE_INFO entries[1]{};
  int count = 0;
  struct Case {
    const char* name;
    std::function<int()> call;
    int failure;
  };
  // The arguments are only fillers, since a missing export is not called with them. Wrappers that
  // return bool are converted to int, so false is compared as 0.
  const Case cases[] = {
      {"Qelv_Logout", [&] { return loader.Logout(1); }, 0},
      {"Qelv_StartRealPlay", [&] { return loader.StartRealPlay(1, 0, 1, nullptr, nullptr, &error); }, 0},
      {"Qelv_StopRealPlay", [&] { return loader.StopRealPlay(1, 1, 0); }, 0},
      {"Qelv_StartTalk", [&] { return loader.StartTalk(1, nullptr, nullptr, nullptr); }, 0},
      {"Qelv_StopTalk", [&] { return int(loader.StopTalk(1)); }, 0},
      {"Qelv_SendTalkData", [&] { return loader.SendTalkData(1, "", 0); }, 0},
      {"Qelv_GetDevConfig", [&] { return int(loader.GetDevConfig(1, 1, -1, nullptr, 1000)); }, 0},
      {"Qelv_SetDevConfig", [&] { return int(loader.SetDevConfig(1, 41, -1, nullptr, 1)); }, 0},
      {"Qelv_MakeKeyFrame", [&] { return int(loader.MakeKeyFrame(1, 0, 0)); }, 0},
      {"Qelv_SendPtzCtrl", [&] { return int(loader.SendPtzCtrl(1, 0, 0, nullptr, 0, 0)); }, 0},
      {"Qelv_PlaybackByRecordFile", [&] { return loader.PlaybackByRecordFile(1, 0, nullptr, nullptr, nullptr, nullptr); }, 0},
      {"Qelv_DownLoadByRecordFile", [&] { return loader.DownLoadByRecordFile(1, 0, nullptr, "", nullptr, nullptr); }, 0},
      {"Qelv_PlaybackByTime", [&] { return loader.PlaybackByTime(1, 0, 0, 1, nullptr, nullptr, nullptr); }, 0},
      {"Qelv_PlaybackControl", [&] { return int(loader.PlaybackControl(1, 1, 1)); }, 0},
      {"Qelv_PausePlayback", [&] { return int(loader.PausePlayback(1, true)); }, 0},
      {"Qelv_StopPlayback", [&] { return int(loader.StopPlayback(1)); }, 0},
      {"Qelv_StopDownLoad", [&] { return int(loader.StopDownLoad(1)); }, 0},
      {"Qelv_SeekPlayBack", [&] { return int(loader.SeekPlayBack(1, -1, 0)); }, 0},
      {"Qelv_SearchDevice", [&] { return int(loader.SearchDevice(entries, &count, 10)); }, 0},
      {"Qelv_SynDeviceTime", [&] { return int(loader.SynDeviceTime(1)); }, 0},
      {"Qelv_IoControl", [&] { return int(loader.IoControl(1, 0, nullptr, 4)); }, 0},
      {"QELV_InitP2PServerAddress", [&] { return int(loader.InitP2PServerAddress("", 0, "", "", 0)); }, 0},
      {"QELV_SetConfigOverNet", [&] { return loader.SetConfigOverNet(nullptr, 10000); }, -1},
      {"QELV_AudioEnableSend", [&] { return loader.AudioEnableSend(1, true); }, 0},
      {"QELV_DownLoadByTime", [&] { return loader.DownLoadByTime(1, 0, 0, 1, "", nullptr, nullptr); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Checked first, so that the value below is known to come from the missing name and not from
    // an export that failed by itself.
    EXPECT_FALSE(loader.HasExport(c.name));
    EXPECT_EQ(c.call(), c.failure);
  }
  // The record query fails with -1 too.
  CAdapterLoader unloaded;
  // The plug-in does export the query, so a loader that never loaded anything is used to reach its
  // failure value.
  EXPECT_EQ(unloaded.QueryRecordFile(nullptr, nullptr, nullptr), -1);
  // Void exports that are missing are skipped without effect.
  loader.SetMessageCallback(0, nullptr, nullptr);
  loader.UnInitSDK();
  // StartRealPlay was given this variable's address; with the export missing, nothing wrote to it.
  EXPECT_EQ(error, 0);
}

TEST(AdapterLoaderTest, RefusesRelativeAndMissingPaths) {
  CAdapterLoader loader;
  std::string error;
  EXPECT_FALSE(loader.Load("libsdk_partial_adapter.so", &error));
  EXPECT_FALSE(loader.Load("/nonexistent/libNothing.so", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(loader.IsLoaded());
  // The same call answered true in the first test, so false here comes from having no library.
  EXPECT_FALSE(loader.InitSDK(11));
}

}  // namespace
