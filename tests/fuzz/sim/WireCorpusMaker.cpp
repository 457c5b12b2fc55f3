// Writes the seed corpora of the wire-input fuzz targets, made by the code's own encoders: real
// H.264 from libavcodec, the stream framing's writers, the simulator protocol's records, the
// SK container writer and the command texts. Run it again after a format changes:
//   fuzz_wire_corpus_maker <source>/tests/fuzz/corpus
// Every stream seed starts with the chunking byte the targets read first (see ChunkedInput.h).
#include "SDK/include/StreamFrame.h"
#include "siblings/Halcor3/include/Halcor3Commands.h"
#include "sim/Ustrel/UstrelContainer.h"
#include "sim/gtnetsdk/GtNetSdk.h"
#include "sim/protocol/Messages.h"
#include "sim/protocol/WireCodec.h"
#include "tests/player/support/TestStream.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// Set by main before the first maker runs; Write puts each seed's folder below it.
fs::path g_root;

// create_directories makes missing parents and accepts a folder that exists, so a maker can write
// several seeds to one folder.
void Write(const std::string& folder, const std::string& name, const Bytes& bytes)
{
    const fs::path dir = g_root / folder;
    fs::create_directories(dir);
    playtest::WriteFile((dir / name).string(), bytes);
}

void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// Puts the chunking byte in front and leaves the stream as it is: WithCut(3, stream) gives the
// byte 3, then the stream. Seeds for targets that take no chunking byte are written without this
// call.
Bytes WithCut(uint8_t cut, const Bytes& stream)
{
    Bytes out{cut};
    Append(out, stream);
    return out;
}

// Writes the low byte first on any host: 0x1234 becomes 34 12.
void PutU16(Bytes& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Low half first, so the whole value is little-endian: 93600 is 0x00016DA0 and becomes A0 6D 01
// 00.
void PutU32(Bytes& out, uint32_t v)
{
    PutU16(out, static_cast<uint16_t>(v));
    PutU16(out, static_cast<uint16_t>(v >> 16));
}

// Encoded on the first call and kept for the whole run, so every maker shares the same frames and
// the returned reference stays valid. The 64 and 48 are repeated by hand in the headers the makers
// write, and must change together with them.
const std::vector<playtest::EncodedFrame>& Frames()
{
    static const auto frames = playtest::EncodeH264(64, 48, 4, 3, 5);
    return frames;
}

void PlayerStream()
{
    const uint32_t time = playtest::TimeWord(2026, 12, 17, 10, 30, 0);
    const Bytes stream = playtest::FramedStream(Frames(), 64, 48, 25, time);
    Bytes withAudio = stream;
    Append(withAudio, playtest::FramedAudio(kdframe::kTalkCodecAlaw, Bytes(160, 0xD5)));
    Write("player-stream", "h264-with-audio", WithCut(0, withAudio));
    Write("player-stream", "h264-small-pieces", WithCut(3, stream));
    // Garbage before a frame, a header with an impossible length, a frame cut short by the next.
    Bytes edges = {0x17, 0x00, 0x00, 0x01};
    uint8_t header[kdframe::kOtherFrameHeaderSize];
    // This length is 15 below the 32-bit maximum, so a reader that adds 16 or more to it wraps
    // round to a small number.
    kdframe::WriteOtherFrameHeader(header, 0xFFFFFFF0u);
    edges.insert(edges.end(), header, header + sizeof header);
    // The header announces 40 bytes but only 12 follow before the next frame starts, so taking the
    // length at its word would run into that frame.
    kdframe::WriteOtherFrameHeader(header, 40);
    edges.insert(edges.end(), header, header + sizeof header);
    Append(edges, Bytes(12, 0x41));
    Append(edges, playtest::Framed(Frames()[0], 64, 48, 25, time));
    Write("player-stream", "edges", WithCut(1, edges));
}

// One message of the simulator protocol.
Bytes Message(simproto::MsgType type, uint32_t seq, const simproto::ByteWriter& body)
{
    return simproto::EncodeMessage(static_cast<uint16_t>(type), seq, body.data());
}

// Works for any record with a write(ByteWriter&) that can be called on a const object. The writer
// is returned rather than its bytes, so a caller can append more, as the configuration requests do
// with their block.
template <typename Record>
simproto::ByteWriter Body(const Record& record)
{
    simproto::ByteWriter w;
    record.write(w);
    return w;
}

// A reply is a 32-bit status, here 0 for success, then the answer. The answer goes in raw, with no
// length of its own, because a reader takes everything after the status as the answer.
simproto::ByteWriter Reply(const simproto::ByteWriter& answer)
{
    simproto::ByteWriter w;
    w.i32(0);
    w.raw(answer.data().data(), answer.data().size());
    return w;
}

// Writes four seeds: two of requests, one of replies and one of messages the device sends unasked.
// Requests are numbered 1 to 14 across both seeds, replies count from 1 again, and pushed messages
// carry 0 because they answer no request.
void SimWire()
{
    using namespace simproto;
    Bytes requests;
    LoginRequest login;
    login.user = "admin";
    login.password = "12345";
    Append(requests, Message(MsgType::kLogin, 1, Body(login)));
    StartLiveRequest live;
    live.channel = 1;
    live.stream = StreamKind::kSub;
    Append(requests, Message(MsgType::kStartLive, 2, Body(live)));
    PtzRequest ptz;
    ptz.command = PtzCommand::kPresetGoto;
    ptz.preset = 3;
    Append(requests, Message(MsgType::kPtz, 3, Body(ptz)));
    RecordQuery query;
    query.start = 1765900000;
    query.end = 1765990000;
    Append(requests, Message(MsgType::kRecordSearch, 4, Body(query)));
    ConfigRef config;
    config.type = kConfigNetwork;
    // The reference must come first and the block after it through bytes(), since the reader takes
    // them in that order with ref.read and then bytes().
    ByteWriter setConfig = Body(config);
    NetworkSettings network;
    network.ip = "127.0.3.4";
    network.mask = "255.0.0.0";
    network.port = 5050;
    setConfig.bytes(network.encode());
    Append(requests, Message(MsgType::kSetConfig, 5, setConfig));
    PlaybackControlRequest control;
    control.op = PlaybackOp::kSpeed;
    control.value = 200;
    Append(requests, Message(MsgType::kPlaybackControl, 6, Body(control)));
    Write("sim-wire", "requests", WithCut(0, requests));

    // The device controls: names, alarm outputs, the clock, cruises, PTZ state, a decoder's screen.
    Bytes controls;
    ConfigRef name;
    name.type = kConfigChannelName;
    name.channel = 2;
    ByteWriter setName = Body(name);
    setName.bytes(Bytes{'Y', 'a', 'r', 'd'});
    Append(controls, Message(MsgType::kSetConfig, 7, setName));
    Append(controls, Message(MsgType::kGetConfig, 8, Body(name)));
    AlarmOutputRequest output;
    output.index = 2;
    output.on = true;
    Append(controls, Message(MsgType::kSetAlarmOutput, 9, Body(output)));
    ByteWriter clock;
    clock.i64(1765900000);
    Append(controls, Message(MsgType::kSetTime, 10, clock));
    PtzRequest cruise;
    cruise.command = PtzCommand::kPresetSet;
    cruise.preset = 4;
    Append(controls, Message(MsgType::kPtz, 11, Body(cruise)));
    // The same record is reused, so preset 4 from the message before is still set: message 12 adds
    // preset 4 to cruise 1. Sending the preset first means the cruise names one that has been
    // stored.
    cruise.command = PtzCommand::kCruiseAdd;
    cruise.cruise = 1;
    Append(controls, Message(MsgType::kPtz, 12, Body(cruise)));
    ChannelRef channel;
    Append(controls, Message(MsgType::kPtzState, 13, Body(channel)));
    ConfigRef screen;
    screen.type = 5;  // a decoder's screen division block
    ByteWriter setScreen = Body(screen);
    setScreen.bytes(Bytes(2624, 0));
    Append(controls, Message(MsgType::kSetConfig, 14, setScreen));
    Write("sim-wire", "device-controls", WithCut(0, controls));

    Bytes answers;
    DeviceInfo device;
    device.name = "Lobby";
    device.family = Family::kKlw;
    device.serial = "SN-0001";
    device.videoChannels = 4;
    device.alarmInputs = 2;
    Append(answers, Message(MsgType::kReply, 1, Reply(Body(device))));
    StreamStarted started;
    started.streamId = 9;
    started.width = 704;
    started.height = 576;
    started.fps = 25;
    Append(answers, Message(MsgType::kReply, 2, Reply(Body(started))));
    PtzState state;
    state.presets = {{3, PtzPosition{10, -5, 2}}};
    // Cruise 1 lists 3 twice, so the seed covers a repeated entry as well as a plain one.
    state.cruises = {{1, {3, 3}}};
    Append(answers, Message(MsgType::kReply, 3, Reply(Body(state))));
    ByteWriter records;
    // The count comes before the entries and must match how many are written, here one.
    records.u32(1);
    RecordEntry entry;
    entry.name = "ch01_20261217.rec";
    entry.start = 1765900000;
    // The recording lasts 3600 seconds, one hour; both times are in seconds, unlike the media
    // frame's timestamp below, which is in milliseconds.
    entry.end = 1765903600;
    entry.size = 1 << 20;
    entry.write(records);
    Append(answers, Message(MsgType::kReply, 4, Reply(records)));
    Write("sim-wire", "answers", WithCut(5, answers));

    Bytes pushed;
    MediaFrame frame;
    frame.streamId = 9;
    frame.flags = kFlagKey | kFlagFramed;
    frame.fps = 25;
    frame.width = 64;
    frame.height = 48;
    frame.timestampMs = 1765900000000ull;
    ByteWriter media;
    // Only the head is encoded as a record. The payload follows raw without a length, so its size
    // is whatever the message body has left after the head.
    frame.writeHead(media);
    media.raw(Frames()[0].bytes.data(), Frames()[0].bytes.size());
    Append(pushed, Message(MsgType::kMediaFrame, 0, media));
    AlarmEvent alarm;
    alarm.kind = AlarmKind::kMotion;
    alarm.channel = 2;
    // The state set is the one at the event's own channel, 2, so the two fields agree.
    alarm.states[2] = 1;
    Append(pushed, Message(MsgType::kAlarm, 0, Body(alarm)));
    PositionEvent position;
    position.streamId = 9;
    position.total = 1000;
    position.done = 250;
    Append(pushed, Message(MsgType::kPosition, 0, Body(position)));
    SearchAnswer search;
    search.name = "Gate";
    search.ip = "127.0.2.9";
    search.port = 8000;
    Append(pushed, Message(MsgType::kSearchAnswer, 0, Body(search)));
    Write("sim-wire", "pushed", WithCut(2, pushed));
}

// These seeds have no chunking byte: the first four bytes are the sequence number the query waits
// for.
void DdnsAnswers()
{
    using namespace simproto;
    // The query's sequence number, then what the service sends back.
    DdnsAnswer answer;
    answer.address = "127.0.4.2";
    answer.port = 8000;
    answer.httpPort = 80;
    answer.mediaPort = 8001;
    Bytes found;
    // The query waits for number 2, so the reply numbered 1 has to be passed over before the
    // second is taken, although both hold the same address.
    PutU32(found, 2);
    Append(found, Message(MsgType::kReply, 1, Reply(Body(answer))));  // late reply to an earlier query
    Append(found, Message(MsgType::kReply, 2, Reply(Body(answer))));
    Write("ddns-answer", "found-after-late-reply", found);
    Bytes missing;
    PutU32(missing, 1);
    // A failed reply is the status alone, so this body ends after four bytes and no DdnsAnswer
    // follows.
    ByteWriter notFound;
    notFound.i32(static_cast<int32_t>(Status::kNotFound));
    Append(missing, Message(MsgType::kReply, 1, notFound));
    Write("ddns-answer", "not-found", missing);
}

// Command texts are copied without their terminating null and with nothing put between them. The
// two seeds hold the same bytes and differ only in how they are cut into pieces.
void BackupLines()
{
    Bytes all;
    for (const char* text : halcor::kCommandTexts)
        all.insert(all.end(), text, text + std::strlen(text));
    Write("backup-lines", "every-command", WithCut(0, all));
    Write("backup-lines", "split-commands", WithCut(2, all));
    // Covers both line endings, and puts a line of 70 characters that is no command between two
    // others, to see whether reading recovers after it.
    const std::string odd = std::string("qprocess::pause") + "\r\n" + std::string(70, 'x') + "\nqprocess::start\n";
    Write("backup-lines", "odd-lines", WithCut(0, Bytes(odd.begin(), odd.end())));
}

void CorvaneUnits()
{
    // Picture size, then access units as the device sends them (Annex B, SPS PPS IDR first).
    Bytes units;
    // The picture size is written once, ahead of all units; each unit then has its own 16-bit
    // length. A unit must stay below 65536 bytes for that length to be right, which pictures of 64
    // by 48 easily do.
    PutU16(units, 64);
    PutU16(units, 48);
    for (const auto& frame : Frames()) {
        PutU16(units, static_cast<uint16_t>(frame.bytes.size()));
        Append(units, frame.bytes);
    }
    Write("corvane-units", "h264-access-units", units);
}

void DunmarContainer()
{
    Bytes stream;
    for (const auto& frame : Frames()) {
        ustrel::ContainerFrame head;
        head.kind = 1;
        // A key frame is written as 0 and any other as 1, the reverse of the flag in
        // ElvaroRecords.
        head.videoKind = frame.key ? 0 : 1;
        head.year = 2026;
        head.month = 12;
        head.day = 17;
        head.frameRate = 25;
        head.width = 64;
        head.height = 48;
        ustrel::AppendFrame(head, frame.bytes.data(), static_cast<uint32_t>(frame.bytes.size()), &stream);
    }
    ustrel::ContainerFrame audio;
    audio.kind = 2;
    audio.audioCode = ustrel::kAudioAlaw;
    audio.audioBits = 16;
    audio.sampleRate = 8000;
    // A-law takes one byte per sample, so 160 bytes at 8000 samples a second are 20 ms of sound.
    const Bytes samples(160, 0xD5);
    ustrel::AppendFrame(audio, samples.data(), static_cast<uint32_t>(samples.size()), &stream);
    Write("dunmar-container", "video-and-audio", WithCut(0, stream));
    Write("dunmar-container", "small-pieces", WithCut(7, stream));
    // An audio block longer than the audio header's 16-bit length can tell, then a frame.
    Bytes longAudio;
    // 70000 does not fit in 16 bits: cut to that width it reads as 4464, so a reader that believes
    // the header would stop far inside the block. The frame after it shows whether the true end
    // was found.
    const Bytes many(70000, 0xD5);
    ustrel::AppendFrame(audio, many.data(), static_cast<uint32_t>(many.size()), &longAudio);
    const auto& last = Frames().back();
    ustrel::ContainerFrame other;
    other.videoKind = 1;
    ustrel::AppendFrame(other, last.bytes.data(), static_cast<uint32_t>(last.bytes.size()), &longAudio);
    Write("dunmar-container", "audio-longer-than-its-header", WithCut(0, longAudio));
}

void ElvaroRecords()
{
    Bytes records;
    uint32_t ticks = 90000;
    for (const auto& frame : Frames()) {
        // Each record repeats the picture size and the time, so it can be read without the ones
        // before it. The order of these writes is the format; moving one shifts every field after
        // it.
        records.push_back(frame.key ? 1 : 0);
        PutU16(records, 64);
        PutU16(records, 48);
        PutU16(records, 2026);
        for (uint8_t v : {12, 17, 10, 30})
            records.push_back(v);
        PutU32(records, 12500000);
        // The counter is raised before it is written, so the first record carries 93600 and the
        // second 97200.
        PutU32(records, ticks += 3600);
        PutU16(records, static_cast<uint16_t>(frame.bytes.size()));
        Append(records, frame.bytes);
    }
    Write("elvaro-records", "h264-records", records);
}

void BriselAlarms()
{
    Bytes records;
    for (int32_t type : {GTNET_ALARM_INPUT, GTNET_ALARM_MOTION, GTNET_ALARM_DISK_FULL, GTNET_ALARM_VIDEO_LOSS,
                         GTNET_ALARM_VIDEO_COVER, GTNET_ALARM_DISK_ERROR}) {
        GT_ALARM_RECORD record;
        // The record is copied out as raw memory below, so it is cleared first: fields not set
        // here, and padding, would otherwise put stray bytes into the seed.
        std::memset(&record, 0, sizeof record);
        record.type = type;
        record.channel = 3;
        record.channelStates[1] = 1;
        record.channelStates[2] = 300;
        record.diskStates[0] = 1;
        // The bytes have the struct's own layout and the host's byte order, so a change to
        // GT_ALARM_RECORD makes the seed stale until it is written again.
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
        records.insert(records.end(), bytes, bytes + sizeof record);
    }
    Write("brisel-alarms", "each-kind", records);
}

void BusMessages()
{
    // Per message: type, length (16 bits), seconds on, action, block bytes.
    Bytes messages;
    // The length is passed apart from the block so that the two can disagree: -4 is stored as FC
    // FF with no block bytes after it. The seconds are a step from the message before, not a time
    // of day.
    auto add = [&messages](uint8_t type, int16_t length, uint8_t seconds, uint8_t action, const Bytes& block) {
        messages.push_back(type);
        PutU16(messages, static_cast<uint16_t>(length));
        messages.push_back(seconds);
        messages.push_back(action);
        Append(messages, block);
    };
    // Two entries are on, 0 and 5, with idle ones between them, so a block carries more than one
    // alarm.
    Bytes on(32, 0);
    on[0] = 1;
    on[5] = 1;
    add(1, 32, 0, 0, on);      // motion starts
    add(1, 32, 3, 0, Bytes(32, 0));  // ends too young: stays
    add(0, 32, 1, 0, on);      // alarm input
    add(3, 32, 12, 1, on);     // video loss, then a status pass past the dwell
    add(4, 1, 1, 0, {1});      // disk full
    add(4, 1, 1, 0, {0});
    add(5, 300, 1, 0xFF, Bytes(300, 1));  // longer than a block, then a reset
    add(2, -4, 1, 1, {});      // negative length
    Write("bus-device-messages", "alarm-sequence", messages);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    // Must come before the makers, which all write below this folder. They do not depend on each
    // other's output, so their order is free.
    g_root = argv[1];
    PlayerStream();
    SimWire();
    DdnsAnswers();
    BackupLines();
    CorvaneUnits();
    DunmarContainer();
    ElvaroRecords();
    BriselAlarms();
    BusMessages();
    return 0;
}
