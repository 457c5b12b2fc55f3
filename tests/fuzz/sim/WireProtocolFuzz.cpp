// The simulator's wire protocol as both sides read it: a byte stream cut anywhere is split into
// messages, and each body is decoded as every record its type may carry. A record that decodes
// must encode back to bytes that decode to the same record.
#include "sim/protocol/Messages.h"
#include "sim/protocol/SimConstants.h"
#include "sim/protocol/WireCodec.h"
#include "tests/fuzz/support/ChunkedInput.h"
#include "tests/fuzz/support/FuzzTarget.h"

using namespace simproto;

namespace {

// The first encoding is compared with the second, not with the input, because a body may have
// bytes after the record. Comparing bytes also means a record needs no equality operator. A body
// that does not decode is simply no record of this type and ends the test quietly.
template <typename Record>
void Decode(const uint8_t* body, size_t size)
{
    ByteReader reader(body, size);
    Record first;
    if (!first.read(reader))
        return;
    ByteWriter once;
    first.write(once);
    ByteReader again(once.data());
    Record second;
    fuzz::Check(second.read(again), "a written record reads back");
    ByteWriter twice;
    second.write(twice);
    fuzz::Check(once.data() == twice.data(), "a record survives writing and reading");
}

// Only the head is a record here; what follows it is payload, so Decode does not fit. The head is
// written alone, and reading it back must use up every byte, or the payload would start at the
// wrong place.
void DecodeMediaFrame(const uint8_t* body, size_t size)
{
    ByteReader reader(body, size);
    MediaFrame frame;
    if (!frame.readHead(reader))
        return;
    // The count is unsigned, so a reader that ran past the end would show up here as a huge
    // number.
    fuzz::Check(reader.remaining() <= size, "the payload lies within the body");
    ByteWriter once;
    frame.writeHead(once);
    ByteReader again(once.data());
    MediaFrame second;
    fuzz::Check(second.readHead(again) && again.remaining() == 0, "a written frame head reads back whole");
}

// The answers a reply may carry, after its status.
void DecodeReply(const uint8_t* body, size_t size)
{
    ByteReader reader(body, size);
    (void)reader.i32();
    if (!reader.ok())
        return;
    // Nothing in a reply tells which request it answers, so the same bytes are tried as each kind
    // of answer, each with a fresh reader from just after the status.
    const uint8_t* answer = reader.rest();
    const size_t left = reader.remaining();
    Decode<DeviceInfo>(answer, left);
    Decode<StreamStarted>(answer, left);
    Decode<PtzState>(answer, left);
    Decode<DdnsAnswer>(answer, left);
    ByteReader records(answer, left);
    const uint32_t count = records.u32();
    // The count comes from the input and may be anything up to 4294967295. The loop therefore also
    // ends at the first entry that does not read, so a short body costs only a few rounds.
    for (uint32_t i = 0; i < count && records.ok(); ++i) {
        RecordEntry entry;
        if (!entry.read(records))
            break;
    }
    ByteReader blocks(answer, left);
    (void)blocks.bytes();
    (void)blocks.i64();
}

// Picks the records to try by type; types that share a body layout share a case. Sequence numbers
// and connection state play no part, so each body is judged on its own.
void DecodeBody(uint16_t type, const uint8_t* body, size_t size)
{
    switch (static_cast<MsgType>(type)) {
    case MsgType::kLogin: Decode<LoginRequest>(body, size); break;
    case MsgType::kStartLive: Decode<StartLiveRequest>(body, size); break;
    case MsgType::kStopStream:
    case MsgType::kKeyFrame: Decode<StreamRef>(body, size); break;
    case MsgType::kPtz: Decode<PtzRequest>(body, size); break;
    case MsgType::kPtzState: Decode<ChannelRef>(body, size); break;
    case MsgType::kGetConfig:
    case MsgType::kSetConfig: {
        Decode<ConfigRef>(body, size);
        NetworkSettings settings;
        // Decode keeps its reader to itself, so the reference is read a second time to reach the
        // block behind it. The block is tried as network settings whatever type the reference
        // names.
        ByteReader reader(body, size);
        ConfigRef ref;
        if (ref.read(reader))
            (void)settings.decode(reader.bytes());
        break;
    }
    case MsgType::kSetAlarmOutput: Decode<AlarmOutputRequest>(body, size); break;
    case MsgType::kStartTalk: Decode<TalkFormat>(body, size); break;
    case MsgType::kRecordSearch: Decode<RecordQuery>(body, size); break;
    case MsgType::kPlayFile:
    case MsgType::kDownload: Decode<PlayFileRequest>(body, size); break;
    case MsgType::kPlayTime: Decode<PlayTimeRequest>(body, size); break;
    case MsgType::kPlaybackControl: Decode<PlaybackControlRequest>(body, size); break;
    case MsgType::kReply: DecodeReply(body, size); break;
    case MsgType::kMediaFrame: DecodeMediaFrame(body, size); break;
    case MsgType::kAlarm: Decode<AlarmEvent>(body, size); break;
    case MsgType::kPosition: Decode<PositionEvent>(body, size); break;
    case MsgType::kStreamEnd: Decode<StreamEndEvent>(body, size); break;
    case MsgType::kSearchAnswer: Decode<SearchAnswer>(body, size); break;
    default: {
        // Bodies of the other types are a string or plain values.
        ByteReader reader(body, size);
        (void)reader.str();
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MessageAssembler assembler;
    fuzz::ChunkedInput input(data, size);
    const uint8_t* piece = nullptr;
    size_t length = 0;
    // fed counts the bytes handed to the assembler and taken those given back as whole messages,
    // headers included.
    size_t fed = 0;
    size_t taken = 0;
    MessageHeader header;
    std::vector<uint8_t> body;
    while (input.Next(&piece, &length)) {
        assembler.feed(piece, length);
        fed += length;
        while (assembler.next(&header, &body)) {
            // Tested before the body is decoded, so a wrong size is reported here and not as a
            // failure of some record.
            fuzz::Check(body.size() == header.length && header.length <= kMaxBodySize, "body as long as its header says");
            taken += kHeaderSize + body.size();
            DecodeBody(header.type, body.data(), body.size());
        }
        // What was fed must equal what was taken plus what still waits: after 100 bytes and one
        // message of 60 with its header, 40 must be buffered. Once the assembler has failed, the
        // sum is no longer required.
        fuzz::Check(assembler.failed() || taken + assembler.buffered() == fed, "no byte lost or invented");
    }
    return 0;
}
