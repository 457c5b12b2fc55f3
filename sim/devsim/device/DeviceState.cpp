/*
 * Holds the decisions and memory of a simulated device without touching a socket. Requests are
 * checked against the configuration, applied to per-channel vectors or stored blocks, and answered
 * with a Status. The constructor sizes the PTZ vectors and channel names to the configured
 * channels, so one test against channelCount() guards them all. The public faults and counters are
 * shared with callers, and some methods here read or update them too.
 */
#include "sim/devsim/device/DeviceState.h"

#include <algorithm>

#include "sim/devlink/LinkSocket.h"
#include "sim/protocol/SimConstants.h"

namespace devsim {

using simproto::AlarmKind;
using simproto::PtzCommand;
using simproto::Status;

DeviceState::DeviceState(DeviceConfig config) : config_(std::move(config)) {
  // config_ already owns the moved configuration, so everything below reads from it and not from
  // the parameter.
  const size_t n = config_.channels.size();
  heads_.resize(n);
  presets_.resize(n);
  cruises_.resize(n);
  for (const ChannelConfig& c : config_.channels) channelNames_.push_back(c.name);
  network_.ip = config_.ip;
  network_.mask = "255.0.0.0";
  network_.gateway = "127.0.0.1";
  network_.port = config_.port;
  alarmOutputs_.assign(static_cast<size_t>(config_.alarmOutputs), 0);
  // One row per alarm kind, each kAlarmStateBytes long whatever the channel count; raiseAlarm()
  // copies whole rows into events.
  alarmStates_.assign(simproto::kAlarmKindCount, std::vector<uint8_t>(simproto::kAlarmStateBytes, 0));
  // The configured faults are only starting values. Later code reads the copy in faults, which can
  // change while the device runs.
  faults.refuseLogin = config_.faults.refuseLogin;
  faults.delayMs = config_.faults.delayMs;
  faults.stall = config_.faults.stall;
  faults.corrupt = config_.faults.corrupt;
  faults.diskFull = config_.faults.diskFull;
  if (config_.decoder) decoder_ = std::make_unique<DecoderBlocks>(config_.outputs);
}

simproto::DeviceInfo DeviceState::info() const {
  simproto::DeviceInfo i;
  i.name = config_.name;
  i.family = config_.family;
  i.typeCode = config_.typeCode;
  i.serial = config_.serial;
  i.mac = config_.mac;
  i.videoChannels = channelCount();
  i.alarmInputs = config_.alarmInputs;
  i.alarmOutputs = config_.alarmOutputs;
  i.audioChannels = config_.audioChannels;
  i.talk = config_.talk;
  i.ptz = config_.ptz;
  // Taken from the live fault and not the configuration, so a disk-full alarm raised later shows
  // up here.
  i.diskFull = faults.diskFull;
  return i;
}

Status DeviceState::checkLogin(const std::string& user, const std::string& password) {
  // Tested before the credentials, so even the right password gets kLoginRefused, and the attempt
  // counts as failed.
  if (faults.refuseLogin) {
    ++counters.failedLogins;
    return Status::kLoginRefused;
  }
  if (user != config_.user || password != config_.password) {
    ++counters.failedLogins;
    return Status::kBadPassword;
  }
  ++counters.logins;
  return Status::kOk;
}

Status DeviceState::ptz(const simproto::PtzRequest& r) {
  if (!config_.ptz) return Status::kUnsupported;
  if (r.channel < 0 || r.channel >= channelCount()) return Status::kNotFound;
  // Counted before the command is examined, so stops and requests refused below count as well.
  ++counters.ptzCommands;
  simproto::PtzPosition& head = heads_[static_cast<size_t>(r.channel)];
  // Speeds outside 1 to 8 are pulled to the nearest end: 0 moves like 1, and 20 like 8.
  const int step = std::clamp(r.speed, 1, 8) * simproto::kPtzStepPerSpeed;
  // Only the eight direction commands leave the switch and reach the movement code below. Up is
  // negative tilt and left is negative pan. With pan 5 and a step of 10, left gives ((5 - 10) %
  // 360 + 360) % 360 = 355; the added turn is needed because % keeps the minus sign.
  int dx = 0, dy = 0;
  switch (r.command) {
    case PtzCommand::kStop: return Status::kOk;
    case PtzCommand::kUp: dy = -1; break;
    case PtzCommand::kDown: dy = 1; break;
    case PtzCommand::kLeft: dx = -1; break;
    case PtzCommand::kRight: dx = 1; break;
    case PtzCommand::kUpLeft: dx = -1; dy = -1; break;
    case PtzCommand::kUpRight: dx = 1; dy = -1; break;
    case PtzCommand::kDownLeft: dx = -1; dy = 1; break;
    case PtzCommand::kDownRight: dx = 1; dy = 1; break;
    case PtzCommand::kZoomIn: head.zoom = std::min(head.zoom + step, 100); return Status::kOk;
    case PtzCommand::kZoomOut: head.zoom = std::max(head.zoom - step, 0); return Status::kOk;
    case PtzCommand::kFocusNear:
    case PtzCommand::kFocusFar:
    case PtzCommand::kIrisOpen:
    case PtzCommand::kIrisClose: return Status::kOk;  // no visible effect on the synthetic picture
    case PtzCommand::kPresetSet:
    case PtzCommand::kPresetGoto:
    case PtzCommand::kPresetClear: {
      // Presets are numbered from 1, so 0 is refused for all three commands.
      if (r.preset < 1 || r.preset > simproto::kPtzMaxPreset) return Status::kBadRequest;
      auto& presets = presets_[static_cast<size_t>(r.channel)];
      if (r.command == PtzCommand::kPresetSet) {
        presets[r.preset] = head;
      } else if (r.command == PtzCommand::kPresetClear) {
        // Clearing a free slot succeeds: some libraries send every clear twice.
        presets.erase(r.preset);
        return Status::kOk;
      } else {
        auto it = presets.find(r.preset);
        // Going to a slot that was never set leaves the head where it is.
        if (it == presets.end()) return Status::kNotFound;
        head = it->second;
      }
      return Status::kOk;
    }
    case PtzCommand::kCruiseAdd:
    case PtzCommand::kCruiseDelete:
    case PtzCommand::kCruiseClear: return cruise(r);
    case PtzCommand::kCount: return Status::kBadRequest;
  }
  // Pan wraps around a full turn; tilt stops at the ends.
  head.pan = ((head.pan + dx * step) % 360 + 360) % 360;
  // From tilt 85, a step of 10 downwards ends at 90, not 95.
  head.tilt = std::clamp(head.tilt + dy * step, -90, 90);
  return Status::kOk;
}

Status DeviceState::cruise(const simproto::PtzRequest& r) {
  // ptz() has already checked the channel, which is used as an index below. Cruises, like presets,
  // are numbered from 1.
  if (r.cruise < 1 || r.cruise > simproto::kPtzMaxCruise) return Status::kBadRequest;
  auto& cruises = cruises_[static_cast<size_t>(r.channel)];
  if (r.command == PtzCommand::kCruiseClear) {
    // Clearing an empty cruise succeeds, as libraries send the clear twice.
    cruises.erase(r.cruise);
    return Status::kOk;
  }
  // Checked only after the clear has been handled, since a clear names no particular point and may
  // carry any preset number.
  if (r.preset < 1 || r.preset > simproto::kPtzMaxPreset) return Status::kBadRequest;
  auto found = cruises.find(r.cruise);
  if (r.command == PtzCommand::kCruiseDelete) {
    // Every point of the preset leaves; the repeat of a delete finds none and succeeds.
    if (found == cruises.end()) return Status::kOk;
    std::vector<int32_t>& points = found->second;
    points.erase(std::remove(points.begin(), points.end(), r.preset), points.end());
    // An emptied cruise is removed from the map, so ptzState() does not list a cruise without
    // points.
    if (points.empty()) cruises.erase(found);
    return Status::kOk;
  }
  // The index operator creates the cruise when its first point is added, which is why both number
  // checks come earlier.
  std::vector<int32_t>& points = cruises[r.cruise];
  // A preset is a point of a cruise at most once: the repeat of an add changes nothing.
  if (std::find(points.begin(), points.end(), r.preset) != points.end()) return Status::kOk;
  // Tested after the duplicate search, so repeating a point that is already in a full cruise still
  // succeeds.
  if (static_cast<int>(points.size()) >= simproto::kPtzMaxCruisePoints) return Status::kBadRequest;
  points.push_back(r.preset);
  return Status::kOk;
}

Status DeviceState::ptzState(int channel, simproto::PtzState* state) const {
  if (!config_.ptz) return Status::kUnsupported;
  if (channel < 0 || channel >= channelCount()) return Status::kNotFound;
  state->position = heads_[static_cast<size_t>(channel)];
  // The maps are copied in key order, so presets and cruises are reported by ascending number.
  state->presets.assign(presets_[static_cast<size_t>(channel)].begin(), presets_[static_cast<size_t>(channel)].end());
  const auto& cruises = cruises_[static_cast<size_t>(channel)];
  state->cruises.assign(cruises.begin(), cruises.end());
  return Status::kOk;
}

simproto::PtzPosition DeviceState::position(int channel) const {
  // An unknown channel yields a default position instead of an error, so callers that need to tell
  // the difference must check the channel themselves.
  if (channel < 0 || channel >= channelCount()) return {};
  return heads_[static_cast<size_t>(channel)];
}

std::string DeviceState::channelName(int channel) const {
  if (channel < 0 || channel >= channelCount()) return std::string();
  return channelNames_[static_cast<size_t>(channel)];
}

Status DeviceState::getConfig(uint32_t type, int channel, std::vector<uint8_t>* block) const {
  // The network settings belong to the whole device, so the channel is ignored for them.
  if (type == simproto::kConfigNetwork) {
    *block = network_.encode();
    return Status::kOk;
  }
  if (type == simproto::kConfigChannelName) {
    if (channel < 0 || channel >= channelCount()) return Status::kNotFound;
    const std::string& n = channelNames_[static_cast<size_t>(channel)];
    block->assign(n.begin(), n.end());
    return Status::kOk;
  }
  // Without a decoder these two types fall through and are treated like any other stored block.
  if (decoder_ && DecoderBlocks::isDecoderType(type)) return decoder_->get(type, channel, block);
  // Other blocks exist only once setConfig() has stored them under the same type and channel.
  auto it = blocks_.find({type, channel});
  if (it == blocks_.end()) return Status::kNotFound;
  *block = it->second;
  return Status::kOk;
}

Status DeviceState::setConfig(uint32_t type, int channel, const std::vector<uint8_t>& block, bool* networkChanged) {
  *networkChanged = false;
  if (type == simproto::kConfigNetwork) {
    // Decoding into a local copy leaves the current settings untouched when the block is refused.
    // Port 0 is refused as well, because keepBoundPort() takes it to mean that no port has been
    // chosen yet.
    simproto::NetworkSettings n;
    if (!n.decode(block) || n.port == 0) return Status::kBadRequest;
    // A simulated device never leaves loopback: anything else would route traffic off the host.
    if (!devlink::IsLoopbackAddress(n.ip)) return Status::kBadRequest;
    *networkChanged = n.ip != network_.ip || n.port != network_.port;
    // All settings are stored, but a change of mask or gateway alone does not set networkChanged,
    // so it calls for no move.
    network_ = n;
    return Status::kOk;
  }
  if (type == simproto::kConfigChannelName) {
    if (channel < 0 || channel >= channelCount()) return Status::kNotFound;
    // The limit counts bytes, not characters; an empty name is accepted.
    if (block.size() > 127) return Status::kBadRequest;
    channelNames_[static_cast<size_t>(channel)].assign(block.begin(), block.end());
    return Status::kOk;
  }
  if (decoder_ && DecoderBlocks::isDecoderType(type)) return decoder_->set(type, channel, block);
  // Blocks of other types are kept as they come, up to 1048576 bytes each. Neither their content
  // nor their channel is interpreted.
  if (block.size() > 1024 * 1024) return Status::kBadRequest;
  blocks_[{type, channel}] = block;
  return Status::kOk;
}

Status DeviceState::setAlarmOutput(int index, bool on) {
  if (index < 0 || index >= static_cast<int>(alarmOutputs_.size())) return Status::kNotFound;
  alarmOutputs_[static_cast<size_t>(index)] = on ? 1 : 0;
  return Status::kOk;
}

bool DeviceState::raiseAlarm(AlarmKind kind, int channel, bool active, simproto::AlarmEvent* event) {
  const bool disk = kind == AlarmKind::kDiskFull || kind == AlarmKind::kDiskError;
  // For a sensor alarm the channel number means an alarm input, so it is limited by the inputs and
  // not by the video channels.
  const int limit = kind == AlarmKind::kSensor ? config_.alarmInputs : channelCount();
  if (!disk && (channel < 0 || channel >= limit)) return false;
  // Keeps the fault flag in step with the alarm, so info() reports the same disk state that the
  // event announces.
  if (kind == AlarmKind::kDiskFull) faults.diskFull = active;
  std::vector<uint8_t>& states = alarmStates_[static_cast<size_t>(kind)];
  if (disk) {
    // Disk alarms belong to the whole device: whatever channel was passed, the event carries -1
    // and the state sits in byte 0.
    channel = -1;
    states[0] = active ? 1 : 0;
  } else if (channel < simproto::kAlarmStateBytes) {
    // A channel beyond the row still raises its event but has no byte to record it.
    states[static_cast<size_t>(channel)] = active ? 1 : 0;
  }
  event->kind = kind;
  event->channel = channel;
  event->active = active;
  // The whole row goes out, so the event also shows which other channels of this kind are still
  // active.
  std::copy(states.begin(), states.end(), event->states);
  return true;
}

}  // namespace devsim
