// The requests a simulated device reads off its connection, applied to a device's state as its
// session does: PTZ moves, presets and cruises, configuration blocks of any type and channel,
// alarm outputs, the clock and logins, on a camera and on a decoder. Whatever the values, the
// state answers with a status and stays consistent.
#include "sim/devsim/config/SimConfig.h"
#include "sim/devsim/device/DeviceState.h"
#include "sim/protocol/Messages.h"
#include "sim/protocol/WireCodec.h"
#include "tests/fuzz/support/ChunkedInput.h"
#include "tests/fuzz/support/FuzzTarget.h"

#include <memory>

using namespace simproto;

namespace {

// Four default channels and three alarm outputs bound what a request can name: the alarm output
// check in Apply expects three states here for as long as the configuration keeps that count.
devsim::DeviceConfig Camera()
{
    devsim::DeviceConfig c;
    c.name = "Gate";
    c.password = "secret";
    c.ptz = true;
    c.talk = true;
    c.alarmInputs = 2;
    c.alarmOutputs = 3;
    c.channels.resize(4);
    return c;
}

// Starts from the camera's settings, so both devices share the same login, channels and alarm
// counts, and differ only in the decoder flag and its four outputs.
devsim::DeviceConfig Decoder()
{
    devsim::DeviceConfig c = Camera();
    c.decoder = true;
    c.outputs = 4;
    return c;
}

// Decodes one body as its type says and hands the record to the state. A body that does not decode
// is dropped. Returned statuses are mostly ignored because a refusal is a valid answer; only the
// fuzz::Check calls state what must hold.
void Apply(devsim::DeviceState& state, uint16_t type, const std::vector<uint8_t>& body)
{
    ByteReader r(body);
    switch (static_cast<MsgType>(type)) {
    case MsgType::kLogin: {
        LoginRequest login;
        if (login.read(r))
            (void)state.checkLogin(login.user, login.password);
        break;
    }
    case MsgType::kPtz: {
        PtzRequest request;
        if (request.read(r)) {
            (void)state.position(request.channel);
            (void)state.ptz(request);
        }
        break;
    }
    case MsgType::kPtzState: {
        ChannelRef ref;
        PtzState ptz;
        if (ref.read(r) && state.ptzState(ref.channel, &ptz) == Status::kOk) {
            ByteWriter w;
            ptz.write(w);
            ByteReader back(w.data());
            PtzState again;
            fuzz::Check(again.read(back), "a device's PTZ state reads back");
        }
        break;
    }
    case MsgType::kGetConfig: {
        ConfigRef ref;
        std::vector<uint8_t> block;
        if (ref.read(r))
            (void)state.getConfig(ref.type, ref.channel, &block);
        break;
    }
    case MsgType::kSetConfig: {
        ConfigRef ref;
        if (!ref.read(r))
            break;
        // The block follows the reference in the same body, so the same reader must go on from
        // where ref.read stopped. r.ok() then tells whether the block was read whole before it
        // reaches the state.
        const std::vector<uint8_t> block = r.bytes();
        bool moved = false;
        if (r.ok() && state.setConfig(ref.type, ref.channel, block, &moved) == Status::kOk) {
            std::vector<uint8_t> back;
            fuzz::Check(state.getConfig(ref.type, ref.channel, &back) == Status::kOk, "a block written reads back");
        }
        break;
    }
    case MsgType::kSetTime: {
        const int64_t seconds = r.i64();
        // A short body or a negative time never reaches the clock; zero is still accepted.
        if (r.ok() && seconds >= 0)
            state.setClock(seconds, 1765900000000);
        break;
    }
    case MsgType::kSetAlarmOutput: {
        AlarmOutputRequest request;
        if (request.read(r))
            (void)state.setAlarmOutput(request.index, request.on);
        // Checked even when the request did not decode or was refused, so neither case may change
        // the number of states.
        fuzz::Check(state.alarmOutputs().size() == static_cast<size_t>(state.config().alarmOutputs),
                    "one state per alarm output");
        break;
    }
    case MsgType::kAlarm: {
        // The control port raises alarms with the same fields.
        AlarmEvent event;
        if (event.read(r)) {
            AlarmEvent pushed;
            (void)state.raiseAlarm(event.kind, event.channel, event.active, &pushed);
        }
        break;
    }
    default:
        break;
    }
}

// Uses a reader of its own, so Apply still reads the body from its start. The type is tested
// first: only the two configuration requests begin with a ConfigRef.
bool ReachesDecoder(uint16_t type, const std::vector<uint8_t>& body)
{
    ConfigRef ref;
    ByteReader r(body);
    return (type == static_cast<uint16_t>(MsgType::kGetConfig) || type == static_cast<uint16_t>(MsgType::kSetConfig))
        && ref.read(r) && devsim::DecoderBlocks::isDecoderType(ref.type);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    devsim::DeviceState camera(Camera());
    // A decoder's blocks are large; it is made only for inputs that reach one.
    std::unique_ptr<devsim::DeviceState> decoder;
    MessageAssembler assembler;
    fuzz::ChunkedInput input(data, size);
    const uint8_t* piece = nullptr;
    size_t length = 0;
    MessageHeader header;
    std::vector<uint8_t> body;
    while (input.Next(&piece, &length)) {
        assembler.feed(piece, length);
        // One piece may complete several messages or none, so the assembler is drained before the
        // next piece is fed.
        while (assembler.next(&header, &body)) {
            Apply(camera, header.type, body);
            // The message that creates the decoder is also applied to it, and so is every later
            // message of any type. Messages before it are not replayed, so the decoder starts from
            // its plain configuration.
            if (!decoder && ReachesDecoder(header.type, body))
                decoder = std::make_unique<devsim::DeviceState>(Decoder());
            if (decoder)
                Apply(*decoder, header.type, body);
        }
    }
    return 0;
}
