// A test-only adapter plug-in that passes logins and configuration reads and writes straight to
// devsim over the device link: configuration 1 to the channel names, 41 to the network settings,
// every other known configuration to the device's blocks. The shipped adapters answer neither
// the decoder configurations nor a channel-name write; this one lets tests reach devsim with them.
#include "SDK/include/AdapterInterface.h"
#include "sim/devlink/DeviceLink.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using simproto::Status;

// The logged-in links by handle. Numbering starts at 1 because a login returns 0 for failure.
// Links are shared pointers, so a call still working on one keeps it alive when a logout removes
// it from the map.
struct Links {
    std::mutex mutex;
    std::map<int, std::shared_ptr<devlink::DeviceLink>> byHandle;
    int next = 1;
};

// Built on the first call, which C++ makes thread-safe, and shared by the exports below.
Links& State()
{
    static Links links;
    return links;
}

// The caller's loss callback. Held while it runs, so none runs once it was taken away.
struct LossCallback {
    std::mutex mutex;
    ConnectionCallback callback = nullptr;
    void* user = nullptr;
};

LossCallback& Loss()
{
    static LossCallback loss;
    return loss;
}

// Runs on whichever thread the link reports the loss from. The mutex stays locked during the
// callback and is not recursive, so the callback must not register or remove a callback itself.
void ReportLoss(int login, const std::string& address, int port)
{
    LossCallback& loss = Loss();
    std::lock_guard<std::mutex> lock(loss.mutex);
    if (loss.callback != nullptr)
        loss.callback(login, address.c_str(), port, loss.user);
}

// Copies the pointer under the lock and lets the lock go before the caller talks to the device, so
// one slow request does not hold up other logins. An unknown handle gives null.
std::shared_ptr<devlink::DeviceLink> LinkOf(int login)
{
    Links& links = State();
    std::lock_guard<std::mutex> lock(links.mutex);
    auto found = links.byHandle.find(login);
    return found == links.byHandle.end() ? nullptr : found->second;
}

// Sizes of the raw blocks passed through as they are; other types are refused.
size_t BlockSize(int command)
{
    // The size decides how many bytes a read writes to the caller's buffer and how many a write
    // takes from it, so the buffer must be at least this large. 0 marks a refused type.
    switch (command) {
    case QELV_CFG_DECODER_SCREEN:
        return 2624;
    case QELV_CFG_STREAM:
        return 224;
    case QELV_CFG_DECODER_TOUR:
        return 678660;
    case QELV_CFG_STREAM_EX:
        return 52;
    default:
        return 0;
    }
}

// Stops at the first zero byte or at the end of the field, so a completely filled field without a
// terminator is still read within its bounds.
template <size_t N>
std::string FieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// Cuts the text to leave room for the terminator and clears the rest: a 32-byte field takes at
// most 31 bytes of text.
template <size_t N>
void PutField(char (&field)[N], const std::string& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// The device type a decoder logs in with.
constexpr int32_t kDecoderDevType = 4;

// A configuration read that waits as long as the caller asked (the link's own deadline for 0).
Status ReadBlock(devlink::DeviceLink& link, uint32_t type, int channel, int waitMs, std::vector<uint8_t>* block)
{
    // The request is put together by hand because the wait has to be passed along, which the
    // getConfig calls in this file do not do.
    simproto::ByteWriter request;
    simproto::ConfigRef{type, channel}.write(request);
    std::vector<uint8_t> answer;
    const Status s = link.request(simproto::MsgType::kGetConfig, request.data(), &answer, waitMs);
    if (s != Status::kOk)
        return s;
    simproto::ByteReader reader(answer);
    std::vector<uint8_t> bytes = reader.bytes();
    // The caller's block is replaced only after the answer has been parsed, so it keeps its old
    // content on failure.
    if (!reader.ok())
        return Status::kBadRequest;
    *block = std::move(bytes);
    return Status::kOk;
}

// Asks for the channel count first, then reads one name per request. If a later channel fails, the
// result is false and the names read so far stay in the structure.
bool ReadNames(devlink::DeviceLink& link, KD_CHANNELNAME_CFG* names)
{
    simproto::DeviceInfo info;
    if (link.deviceInfo(&info) != Status::kOk)
        return false;
    std::memset(names, 0, sizeof *names);
    // The smaller of the two counts keeps the loop inside the device's channels and the
    // structure's table. Entries beyond it stay zeroed.
    for (int channel = 0; channel < std::min(info.videoChannels, kQelvChannelNameEntries); ++channel) {
        std::vector<uint8_t> text;
        if (link.getConfig(simproto::kConfigChannelName, channel, &text) != Status::kOk)
            return false;
        names->Channels[channel].Index = channel;
        PutField(names->Channels[channel].Name, std::string(text.begin(), text.end()));
    }
    return true;
}

// Writes one channel per request and stops at the first failure. If channel 3 fails, channels 0 to
// 2 already have their new names.
bool WriteNames(devlink::DeviceLink& link, const KD_CHANNELNAME_CFG* names)
{
    simproto::DeviceInfo info;
    if (link.deviceInfo(&info) != Status::kOk)
        return false;
    for (int channel = 0; channel < std::min(info.videoChannels, kQelvChannelNameEntries); ++channel) {
        const std::string text = FieldText(names->Channels[channel].Name);
        if (link.setConfig(simproto::kConfigChannelName, channel, std::vector<uint8_t>(text.begin(), text.end())) !=
            Status::kOk)
            return false;
    }
    return true;
}

// Touches the caller's structure only after the device has answered, and marks it with ReadOk once
// the settings are in.
bool ReadNetwork(devlink::DeviceLink& link, KD_NET_CONFIGURE* net)
{
    simproto::NetworkSettings settings;
    if (link.getNetwork(&settings) != Status::kOk)
        return false;
    std::memset(net, 0, sizeof *net);
    PutField(net->IpAddress, settings.ip);
    PutField(net->SubnetMask, settings.mask);
    PutField(net->Gateway, settings.gateway);
    PutField(net->Extra, settings.extra);
    net->Port = settings.port;
    net->Port2 = settings.secondPort;
    net->ReadOk = 1;
    return true;
}

// Sends all six settings together, so a caller changing one must fill in the others too, for
// example from a read. Ports have to fit 16 bits, as the cast keeps only the low ones.
bool WriteNetwork(devlink::DeviceLink& link, const KD_NET_CONFIGURE* net)
{
    simproto::NetworkSettings settings;
    settings.ip = FieldText(net->IpAddress);
    settings.mask = FieldText(net->SubnetMask);
    settings.gateway = FieldText(net->Gateway);
    settings.extra = FieldText(net->Extra);
    settings.port = static_cast<uint16_t>(net->Port);
    settings.secondPort = static_cast<uint16_t>(net->Port2);
    return link.setNetwork(settings) == Status::kOk;
}

}  // namespace

QELV_EXPORT bool Qelv_InitSDK(int) { return true; }

// Takes the links out under the lock and closes them after releasing it. Handle numbering goes on,
// so a later login does not reuse an old handle.
QELV_EXPORT void Qelv_UnInitSDK()
{
    Links& links = State();
    std::map<int, std::shared_ptr<devlink::DeviceLink>> closing;
    {
        std::lock_guard<std::mutex> lock(links.mutex);
        closing.swap(links.byHandle);
    }
    for (auto& entry : closing)
        entry.second->close();
}

// Returns a new handle, or 0 for bad arguments, a failed connection or a refused login. The link
// enters the map only after the login succeeded, so a failed one leaves nothing to log out.
QELV_EXPORT int Qelv_LoginDevice(const char* address, int port, const char* user, const char* password,
                                 LOGIN_DEVICE_INFO* info, int)
{
    if (address == nullptr || user == nullptr || password == nullptr || port <= 0 || port > 65535)
        return 0;
    Links& links = State();
    int handle = 0;
    {
        std::lock_guard<std::mutex> lock(links.mutex);
        // The number is taken before connecting because the loss handler needs it. A failed login
        // uses its number up: if the first attempt fails, the next one gets 2.
        handle = links.next++;
    }
    auto link = std::make_shared<devlink::DeviceLink>();
    devlink::LinkHandlers handlers;
    // The address is copied into the handler, which can run long after the caller's string is
    // gone.
    handlers.lost = [handle, at = std::string(address), port] { ReportLoss(handle, at, port); };
    link->setHandlers(std::move(handlers));
    simproto::DeviceInfo device;
    if (link->connect(address, static_cast<uint16_t>(port)) != Status::kOk ||
        link->login(user, password, &device) != Status::kOk)
        return 0;
    if (info != nullptr) {
        info->TotalChannel = device.videoChannels;
        info->AlarmChannel = device.alarmInputs;
        info->AlarmOutChannel = device.alarmOutputs;
        info->AudioChannel = device.audioChannels;
        info->TalkChannel = device.talk ? 1 : 0;
        info->DevType = device.typeCode;
        // A decoder's outputs are its digital channels; its tour block opens with their count.
        std::vector<uint8_t> tour;
        // A tour block that cannot be read, or is shorter than four bytes, does not fail the
        // login. DigitChannel then keeps the value the caller put there.
        if (device.typeCode == kDecoderDevType &&
            link->getConfig(QELV_CFG_DECODER_TOUR, -1, &tour) == Status::kOk && tour.size() >= sizeof(int32_t))
            std::memcpy(&info->DigitChannel, tour.data(), sizeof(int32_t));
    }
    std::lock_guard<std::mutex> lock(links.mutex);
    links.byHandle[handle] = link;
    return handle;
}

// Only the loss of a connection is reported; the decoder sends no alarms.
QELV_EXPORT void Qelv_SetMessageCallback(int kind, void* callback, void* user)
{
    if (kind != QELV_CALLBACK_CONNECTION)
        return;
    LossCallback& loss = Loss();
    std::lock_guard<std::mutex> lock(loss.mutex);
    // Callback and user pointer change under one lock, so a loss never pairs a new function with
    // an old user. Passing null takes the callback away.
    loss.callback = reinterpret_cast<ConnectionCallback>(callback);
    loss.user = user;
}

// Removes the handle first, so a second logout returns 0 and new configuration calls no longer
// find the link.
QELV_EXPORT int Qelv_Logout(int login)
{
    std::shared_ptr<devlink::DeviceLink> link;
    {
        Links& links = State();
        std::lock_guard<std::mutex> lock(links.mutex);
        auto found = links.byHandle.find(login);
        if (found == links.byHandle.end())
            return 0;
        link = found->second;
        links.byHandle.erase(found);
    }
    // The logout goes out while the connection is still open, and without the map's lock.
    link->logout();
    link->close();
    return 1;
}

// Channel names and network settings are translated into their structures; the other known types
// are copied as raw bytes. The channel and the wait apply only to the raw blocks.
QELV_EXPORT bool Qelv_GetDevConfig(int login, int command, int channel, void*, void* buffer, int waitMs, int, bool)
{
    const auto link = LinkOf(login);
    if (link == nullptr || buffer == nullptr)
        return false;
    if (command == QELV_CFG_CHANNEL_NAME)
        return ReadNames(*link, static_cast<KD_CHANNELNAME_CFG*>(buffer));
    if (command == QELV_CFG_NET)
        return ReadNetwork(*link, static_cast<KD_NET_CONFIGURE*>(buffer));
    const size_t size = BlockSize(command);
    std::vector<uint8_t> block;
    if (size == 0 || ReadBlock(*link, static_cast<uint32_t>(command), channel, waitMs, &block) != Status::kOk)
        return false;
    // A short answer leaves zeros behind it and a longer one is cut to the known size. On failure
    // the buffer has not been touched.
    std::memset(buffer, 0, size);
    std::memcpy(buffer, block.data(), std::min(size, block.size()));
    return true;
}

// Mirrors the read: two translated types, and raw blocks whose length comes from BlockSize because
// the interface passes none.
QELV_EXPORT bool Qelv_SetDevConfig(int login, int command, int channel, const void* buffer, int, bool)
{
    const auto link = LinkOf(login);
    if (link == nullptr || buffer == nullptr)
        return false;
    if (command == QELV_CFG_CHANNEL_NAME)
        return WriteNames(*link, static_cast<const KD_CHANNELNAME_CFG*>(buffer));
    if (command == QELV_CFG_NET)
        return WriteNetwork(*link, static_cast<const KD_NET_CONFIGURE*>(buffer));
    const size_t size = BlockSize(command);
    if (size == 0)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    return link->setConfig(static_cast<uint32_t>(command), channel, std::vector<uint8_t>(bytes, bytes + size)) ==
           Status::kOk;
}
