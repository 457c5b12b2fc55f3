#include "tests/SDK/shared/AdapterRows.h"

#include "SDK/include/AdapterInterface.h"

namespace adaptersuite {

namespace {

// GT devices: logins and streams get slot handles; the library's framed data passes unchanged.
AdapterRow Brisel() {
  AdapterRow r;
  r.name = "Brisel";
  r.family = "GT";
  r.protocolId = 9;
  r.contact = LoginContact::kAtLogin;
  r.channels = ChannelCount::kFixedOne;
  r.logoutResult = 0;  // logout answers 0 whether or not the handle was known
  r.unknownLogoutResult = 0;
  r.readsChannelNames = false;
  r.readsTalkFormats = false;
  r.streamTypeZero = StreamTypeZero::kMainStream;
  r.streamsPerLogin = StreamsPerLogin::kMany;
  r.delivery = FrameDelivery::kWholeFrame;
  r.dataTypes = DataTypes::kByFrameKind;  // the library's own types, which follow the frame kind
  r.timeWord = TimeWord::kPackedLocalTime;
  r.unknownLoginStartError = kErrorUntouched;
  r.stopStoppedLiveResult = 0;
  r.unknownStopPlaybackResult = false;
  r.unknownPlaybackControlResult = false;
  r.unknownLoginQuery = UnknownLoginQuery::kAcceptedThenFails;
  r.loss = LossReport::kWhileLoggedIn;
  r.alarms = AlarmDelivery::kWhileLoggedIn;
  r.alarmBlock = AlarmBlock::kChannelStates;
  r.searchName = SearchName::kEmpty;
  r.offeredPassword = "";  // no default password for found GT devices
  r.searchPort = 0;
  return r;
}

// KLW devices: every export finds its device by login; the H.264 units are re-assembled into
// whole framed frames typed with the stream type.
AdapterRow Corvane() {
  AdapterRow r;
  r.name = "Corvane";
  r.family = "KLW";
  r.protocolId = 10;
  r.contact = LoginContact::kAtLogin;
  r.channels = ChannelCount::kFromDevice;
  r.logoutResult = 1;
  r.unknownLogoutResult = 1;
  r.readsChannelNames = false;
  r.readsTalkFormats = false;
  r.streamTypeZero = StreamTypeZero::kMainStream;
  r.streamsPerLogin = StreamsPerLogin::kMany;
  r.delivery = FrameDelivery::kWholeFrame;
  r.dataTypes = DataTypes::kStreamType;
  r.timeWord = TimeWord::kMillisecondsLow32;
  r.unknownLoginStartError = kErrorUntouched;
  r.stopStoppedLiveResult = 1;  // the stop is looked up by login, not by stream
  r.unknownStopPlaybackResult = true;  // the playback stop needs no device lookup
  r.unknownPlaybackControlResult = false;
  r.unknownLoginQuery = UnknownLoginQuery::kRefused;
  r.loss = LossReport::kWhileLoggedIn;
  r.alarms = AlarmDelivery::kWhileStreaming;  // they come on an alarm stream opened with each live stream
  r.alarmBlock = AlarmBlock::kFirstByteOnly;
  r.searchName = SearchName::kDeviceName;
  r.offeredPassword = "qorty";
  r.searchPort = 0;
  return r;
}

// SK devices: the stream parser's frames are re-packed and delivered header first.
AdapterRow Dunmar() {
  AdapterRow r;
  r.name = "Dunmar";
  r.family = "SK";
  r.protocolId = 11;  // also the fixed id the adapter stamps into found devices
  r.contact = LoginContact::kAtLogin;
  r.channels = ChannelCount::kFromDevice;
  r.logoutResult = 1;
  r.unknownLogoutResult = 0;
  r.readsChannelNames = true;
  r.readsTalkFormats = true;
  r.streamTypeZero = StreamTypeZero::kMainStream;
  r.streamsPerLogin = StreamsPerLogin::kMany;
  r.delivery = FrameDelivery::kHeaderThenPayload;
  r.dataTypes = DataTypes::kByFrameKind;
  r.timeWord = TimeWord::kPackedLocalTime;
  r.unknownLoginStartError = kErrorUntouched;
  r.stopStoppedLiveResult = 0;
  r.unknownStopPlaybackResult = false;
  r.unknownPlaybackControlResult = true;  // speed control answers true whatever it is given
  r.unknownLoginQuery = UnknownLoginQuery::kAcceptedThenFails;
  r.loss = LossReport::kWhileLoggedIn;
  r.alarms = AlarmDelivery::kWhileLoggedIn;
  r.alarmBlock = AlarmBlock::kChannelStates;
  r.searchName = SearchName::kDeviceName;
  r.offeredPassword = "qorty";
  r.searchPort = 0;
  return r;
}

// YOKO devices: a login prepares a session; the device is first contacted by the live start.
AdapterRow Elvaro() {
  AdapterRow r;
  r.name = "Elvaro";
  r.family = "YOKO";
  r.protocolId = 7;
  r.contact = LoginContact::kAtStreamStart;
  r.channels = ChannelCount::kFixedOne;
  r.wrongPasswordStreamError = kQelvErrorStreamRefused;
  r.logoutResult = 1;
  r.unknownLogoutResult = 1;
  r.readsChannelNames = false;
  r.readsTalkFormats = false;
  r.streamTypeZero = StreamTypeZero::kSubStream;  // every type but 1 opens the sub stream
  r.streamsPerLogin = StreamsPerLogin::kOneReplacing;
  r.delivery = FrameDelivery::kHeaderThenPayload;
  r.dataTypes = DataTypes::kByFrameKind;
  r.timeWord = TimeWord::kPackedLocalTime;
  r.unknownLoginStartError = kQelvErrorStreamOpen;  // the start runs on a session that cannot open
  r.stopStoppedLiveResult = 0;
  r.unknownStopPlaybackResult = false;
  r.unknownPlaybackControlResult = false;
  r.unknownLoginQuery = UnknownLoginQuery::kRefused;
  r.loss = LossReport::kWhileStreaming;
  r.alarms = AlarmDelivery::kNone;  // the adapter ignores message callbacks of kind 0
  r.searchName = SearchName::kEmpty;
  r.offeredPassword = "qorty";
  r.searchPort = 554;  // the adapter's default port for found devices
  return r;
}

}  // namespace

const std::vector<AdapterRow>& AdapterRows() {
  static const std::vector<AdapterRow> rows = {Brisel(), Corvane(), Dunmar(), Elvaro()};
  return rows;
}

}  // namespace adaptersuite
