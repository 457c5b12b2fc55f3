// Configuration reads and writes: channel names (1), talk formats (2), network settings (41).
#include <cstring>
#include <memory>
#include <string>

#include "SDK/Dunmar/DunmarAdapter.h"
#include "SDK/Dunmar/DunmarConstants.h"
#include "SDK/Dunmar/DunmarMaps.h"

namespace {

// Fills every entry of the record, whichever channel was asked for. When the device read fails the
// record is left untouched.
bool ReadChannelNames(int login, int channel, KD_CHANNELNAME_CFG* out) {
  auto block = std::make_unique<SK_CHANNEL_BLOCK>();
  std::memset(block.get(), 0, sizeof(*block));
  int returned = 0;
  if (!SKNET_GetDevConfig(login, SKNET_CFG_DEVICE, channel, block.get(), sizeof(*block), &returned,
                          dunmar::kChannelReadMs)) {
    return false;
  }
  for (int i = 0; i < kQelvChannelNameEntries; ++i) {
    const char* name = block->channels[i].name;
    // A name may fill its whole field with no terminating zero, so the length is bounded by the
    // field size.
    const int length = static_cast<int>(strnlen(name, sizeof(block->channels[i].name)));
    // UTF-8 text can be longer than the device's own encoding, hence the extra room: a name of 10
    // bytes gets a buffer of 22.
    std::string utf8(static_cast<size_t>(length) * 2 + 2, '\0');
    const int n = dunmar::AnsiToUtf8(name, length, &utf8[0], static_cast<int>(utf8.size()));
    // The text is cut to one byte below the limit, leaving room for a terminating zero; clearing
    // the field before the copy supplies it and removes what an earlier, longer name left behind.
    const std::string cut = dunmar::CutUtf8(utf8.substr(0, static_cast<size_t>(n)), kQelvChannelNameBytes - 1);
    out->Channels[i].Index = i;
    std::memset(out->Channels[i].Name, 0, sizeof(out->Channels[i].Name));
    std::memcpy(out->Channels[i].Name, cut.data(), cut.size());
  }
  return true;
}

// The caller's record is cleared only after the device has answered, so a failed read leaves it as
// it was.
bool ReadTalkFormats(int login, TALK_AUDIO_CAPS* out) {
  auto list = std::make_unique<SK_TALK_FORMAT_LIST>();
  std::memset(list.get(), 0, sizeof(*list));
  int returned = 0;
  if (!SKNET_QueryDevState(login, SKNET_STATE_TALK_FORMATS, list.get(), sizeof(*list), &returned,
                           dunmar::kTalkFormatReadMs)) {
    return false;
  }
  std::memset(out, 0, sizeof(*out));
  // This is the number the device reported, not the number of entries copied below, so it can be
  // larger than the filled part of Formats.
  out->Count = list->count;
  // Entries are copied up to what both records hold.
  int copied = list->count < kQelvMaxTalkFormats ? list->count : kQelvMaxTalkFormats;
  // The first limit protects the target array, this one the source array; both are needed because
  // their sizes are set independently.
  if (copied > kSkMaxTalkFormats) copied = kSkMaxTalkFormats;
  for (int i = 0; i < copied; ++i) {
    out->Formats[i].AudioType = list->formats[i].type;
    out->Formats[i].BitsPerSample = list->formats[i].bitsPerSample;
    out->Formats[i].SampleRate = list->formats[i].sampleRate;
  }
  return true;
}

// Reads the network block; false when the read failed. `complete` tells whether it had its size.
bool ReadNetworkBlock(int login, SK_NET_BLOCK* block, bool* complete) {
  // Clearing first means that a short answer leaves zeros, not stray memory, in the rest of the
  // block.
  std::memset(block, 0, sizeof(*block));
  int returned = 0;
  const bool ok = SKNET_GetDevConfig(login, SKNET_CFG_NETWORK, 0, block, sizeof(*block), &returned,
                                     dunmar::kNetworkReadMs) != 0;
  *complete = ok && returned == static_cast<int>(sizeof(*block));
  return ok;
}

}  // namespace

// The command decides which record `buffer` must point to, and its size is not checked, so the
// caller has to pass the matching type. A null buffer or an unknown command returns false.
bool CDunmarAdapter::GetDevConfig(int login, int command, int channel, void* buffer) {
  if (!buffer) return false;
  switch (command) {
    case QELV_CFG_CHANNEL_NAME:
      return ReadChannelNames(login, channel, static_cast<KD_CHANNELNAME_CFG*>(buffer));
    case QELV_CFG_TALK_CAPS:
      return ReadTalkFormats(login, static_cast<TALK_AUDIO_CAPS*>(buffer));
    case QELV_CFG_NET: {
      auto* out = static_cast<KD_NET_CONFIGURE*>(buffer);
      auto block = std::make_unique<SK_NET_BLOCK>();
      bool complete = false;
      // The return value can be ignored because `complete` is true only if the read also
      // succeeded.
      ReadNetworkBlock(login, block.get(), &complete);
      std::memset(out, 0, sizeof(*out));
      // A block of the wrong size is no answer: the record stays cleared and the read failed.
      if (!complete) return false;
      std::memcpy(out->IpAddress, block->ip, 16);
      std::memcpy(out->SubnetMask, block->mask, 16);
      std::memcpy(out->Gateway, block->gateway, 16);
      std::memcpy(out->Extra, block->extra, 32);
      out->Port = block->port;
      out->Port2 = block->secondPort;
      // Set last and only after a complete read, so a caller can tell a real answer from the
      // cleared record.
      out->ReadOk = 1;
      return true;
    }
    default:
      return false;
  }
}

// Changes network settings by read, modify and write: the current block is fetched, the caller's
// fields are laid over it, and the whole block is sent back. Anything not copied from the caller
// thus keeps the device's value. Other commands are refused.
bool CDunmarAdapter::SetDevConfig(int login, int command, int, const void* buffer, int flag) {
  if (command != QELV_CFG_NET || !buffer) return false;
  const auto* in = static_cast<const KD_NET_CONFIGURE*>(buffer);
  auto block = std::make_unique<SK_NET_BLOCK>();
  bool complete = false;
  // Nothing is written without a complete current block to change.
  if (!ReadNetworkBlock(login, block.get(), &complete) || !complete) return false;
  std::memcpy(block->ip, in->IpAddress, 16);
  block->port = static_cast<uint16_t>(in->Port);
  // With flag 1 and a non-zero port only the address and main port change: flag 1 with Port 8000
  // keeps mask, gateway, extra data and second port as read. Flag 0, or a Port of 0, takes all of
  // them from the caller, so the caller's record must then be filled in completely.
  if (!(flag == 1 && in->Port != 0)) {
    std::memcpy(block->mask, in->SubnetMask, 16);
    std::memcpy(block->gateway, in->Gateway, 16);
    std::memcpy(block->extra, in->Extra, 32);
    block->secondPort = static_cast<uint16_t>(in->Port2);
  }
  return SKNET_SetDevConfig(login, SKNET_CFG_NETWORK, 0, block.get(), sizeof(*block), dunmar::kNetworkWriteMs) != 0;
}
