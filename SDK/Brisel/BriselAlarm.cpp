/*
 * Turns one alarm record into a message code and a state block for the message callback. The block
 * is cleared first, then either a single channel is marked or the record's state array is copied,
 * depending on the alarm type.
 */
#include "SDK/Brisel/BriselAlarm.h"

#include <cstring>

#include "SDK/Brisel/BriselConstants.h"
#include "SDK/include/AdapterInterface.h"

namespace brisel {

namespace {

// A state above 255 reads as inactive; others give their low byte.
void CopyStates(const int32_t* states, uint8_t* block) {
  for (int i = 0; i < kAlarmRecordStates; ++i) {
    // The test comes before the cast because 300 would otherwise be cut to 44 and read as active.
    block[i] = states[i] > 255 ? 0 : static_cast<uint8_t>(states[i]);
  }
}

}  // namespace

bool TranslateAlarm(const GT_ALARM_RECORD* record, int* code, uint8_t block[32]) {
  std::memset(block, 0, kStateBlockSize);
  if (!record) {
    *code = QELV_MSG_ALARM_INPUT;
    return true;
  }
  switch (record->type) {
    case GTNET_ALARM_INPUT:
      *code = QELV_MSG_ALARM_INPUT;
      // Channel 5 sets block[5]; a channel outside 0 to 31 is still reported, with an all-zero
      // block.
      if (record->channel >= 0 && record->channel < kStateBlockSize) block[record->channel] = 1;
      return true;
    case GTNET_ALARM_DISK_FULL:
      *code = QELV_MSG_DISK_FULL;
      CopyStates(record->diskStates, block);
      return true;
    case GTNET_ALARM_VIDEO_LOSS:
      *code = QELV_MSG_VIDEO_LOSS;
      CopyStates(record->channelStates, block);
      return true;
    case GTNET_ALARM_MOTION:
      *code = QELV_MSG_MOTION;
      CopyStates(record->channelStates, block);
      return true;
    case GTNET_ALARM_VIDEO_COVER:
      *code = QELV_MSG_VIDEO_COVER;
      CopyStates(record->channelStates, block);
      return true;
    default:
      return false;
  }
}

}  // namespace brisel
