// Decoders (267-271): the sources of the decoder's outputs (configuration 49) and their screen
// division (configuration 5), over the decoder's login handle. The link writes the source's
// credentials into the block because the decoder pulls the stream itself; they are never logged.
#include "app/bus/configure/ConfigureMdl.h"

#include "app/bus/configure/BlockFields.h"
#include "app/bus/configure/ConfigureConstants.h"
#include "app/bus/configure/ConfigureDevice.h"
#include "app/sdk/NetSdkInterface.h"

#include <cstring>
#include <functional>
#include <vector>

using namespace configure;

namespace {

// Guards the offset arithmetic and the mask shifts below; valid outputs are 0 to 31.
bool IsOutput(int index) { return index >= 0 && index < kDecoderOutputs; }

// Output 2 starts at 4 + 2 * 21208 = 42420. The output must have passed IsOutput.
size_t EntryStart(int output) { return kTourHeaderSize + static_cast<size_t>(output) * kTourEntrySize; }

// The block must have room for kTourBlockSize bytes, even when one output is asked for.
bool ReadTour(CNetSdkInterface* adapter, int handle, int output, void* block)
{
    return adapter->Qelv_GetDevConfig(handle, QELV_CFG_DECODER_TOUR, output, nullptr, block, kConfigReadWaitMs, 0,
                                      false);
}

bool ReadScreen(CNetSdkInterface* adapter, int handle, unsigned char* block)
{
    return adapter->Qelv_GetDevConfig(handle, QELV_CFG_DECODER_SCREEN, kWholeDevice, nullptr, block,
                                      kConfigReadWaitMs, 0, false);
}

// The outputs 0 to count - 1 as bits; a decoder never has more outputs than the mask has bits.
int32_t OutputMask(int count)
{
    // A count of 4 sets bits 0 to 3, which is 15; zero or less gives an empty mask. The second
    // loop bound keeps the shift below 32, beyond which it would be undefined.
    uint32_t mask = 0;
    for (int output = 0; output < count && output < kDecoderOutputs; ++output)
        mask |= 1u << output;
    return static_cast<int32_t>(mask);
}

}  // namespace

// Unlike RunConfig, this uses the ordinary login handle and never parks: a decoder that is not
// logged in fails the request. The work runs before this returns, so its lambdas may capture the
// handler's locals by reference.
int CConfigureMdl::RunDecoder(const MODULE_MSG& msg, int done,
                              const std::function<bool(const CConfigureDevice& decoder, int handle, MODULE_MSG& reply)>& work)
{
    CConfigureDevice decoder(m_env.center, m_env.sdk, msg.DeviceID);
    if (!decoder.IsUsable())
        return kConfigureFailed;
    const int handle = decoder.Record().LoginHandle;
    MODULE_MSG reply;
    // The reply is made before the work so that the work can put its answer in it. When the work
    // fails, the reply is dropped and the error result goes back instead.
    MakeReply(msg, reply, done);
    if (handle == 0 || !work(decoder, handle, reply))
        return kConfigureFailed;
    SendMessage(reply);
    return 0;
}

int CConfigureMdl::HandleGetDecoderTour(const MODULE_MSG& msg)
{
    void* sender = nullptr;
    // Only the upper end is checked, because a negative output is allowed and asks for the block
    // as a whole.
    if (msg.Param5 >= kDecoderOutputs || !ResolveBuffer(m_env.handles, msg.Param3, false, &sender))
        return kConfigureFailed;
    return RunDecoder(msg, kDecoderDone, [&](const CConfigureDevice& decoder, int handle, MODULE_MSG&) {
        CNetSdkInterface* adapter = decoder.Adapter();
        // With a negative output the adapter fills the sender's buffer directly.
        if (!IsOutput(msg.Param5))
            return ReadTour(adapter, handle, msg.Param5, sender);
        // One output: the rest of the sender's block stays as the sender had it.
        std::vector<unsigned char> block(kTourBlockSize, 0);
        if (!ReadTour(adapter, handle, msg.Param5, block.data()))
            return false;
        // The entry goes to the same offset in the sender's buffer as in the full block, so that
        // buffer must be full size even for one output: output 31 ends at byte 678660, the end of
        // the block.
        const size_t start = EntryStart(msg.Param5);
        std::memcpy(static_cast<unsigned char*>(sender) + start, block.data() + start, kTourEntrySize);
        return true;
    });
}

int CConfigureMdl::HandleSetDecoderTour(const MODULE_MSG& msg)
{
    void* sender = nullptr;
    if (msg.Param5 >= kDecoderOutputs || !ResolveBuffer(m_env.handles, msg.Param3, false, &sender))
        return kConfigureFailed;
    return RunDecoder(msg, kDecoderDone, [&](const CConfigureDevice& decoder, int handle, MODULE_MSG&) {
        CNetSdkInterface* adapter = decoder.Adapter();
        // The sender's block goes out as it is, and a negative output is passed on to the adapter.
        return adapter->Qelv_SetDevConfig(handle, QELV_CFG_DECODER_TOUR, msg.Param5, sender, 0, false);
    });
}

// DeviceID names the decoder, Param6 the source device, Param7 the source's channel and Param5 the
// output that shows it.
int CConfigureMdl::HandleLinkDecoder(const MODULE_MSG& msg)
{
    const int output = msg.Param5;
    if (!IsOutput(output))
        return kConfigureFailed;
    // The source is never called, only its address and credentials are read, so it needs no
    // adapter and Exists is the right test.
    CConfigureDevice source(m_env.center, nullptr, msg.Param6);
    if (!source.Exists())
        return kConfigureFailed;
    // The reference points into `source`, which outlives the work because RunDecoder calls it
    // before returning.
    const DEVICE_INFO& camera = source.Record();
    return RunDecoder(msg, kDecoderDone, [&](const CConfigureDevice& decoder, int handle, MODULE_MSG&) {
        CNetSdkInterface* adapter = decoder.Adapter();
        std::vector<unsigned char> block(kTourBlockSize, 0);
        // The current block is read first so that the fields the link does not set go back
        // unchanged.
        if (!ReadTour(adapter, handle, output, block.data()))
            return false;
        unsigned char* entry = block.data() + EntryStart(output);
        PutInt(entry, kTourEnabled, 1);
        for (size_t offset : kTourZeroFields)
            PutInt(entry, offset, 0);
        PutInt(entry, kTourRemoteOn, 1);
        // PutText cuts at the field size and zeroes the rest, so nothing of a longer earlier
        // address remains behind a shorter one.
        PutText(entry, kTourAddress, kTourAddressSize, camera.Adress);
        PutInt(entry, kTourPort, camera.Port);
        PutText(entry, kTourUserName, kTourCredentialSize, camera.UserName);
        PutText(entry, kTourPassWord, kTourCredentialSize, camera.PassWord);
        PutInt(entry, kTourChannel, msg.Param7);
        // The result is kept rather than returned at once, so the password is cleared after a
        // failed write too.
        const bool written = adapter->Qelv_SetDevConfig(handle, QELV_CFG_DECODER_TOUR, output, block.data(), 0, false);
        // The block held the source's password: it leaves no copy in freed memory.
        std::memset(entry + kTourPassWord, 0, kTourCredentialSize);
        return written;
    });
}

int CConfigureMdl::HandleGetScreenDiv(const MODULE_MSG& msg)
{
    return RunDecoder(msg, kDecoderDone, [&](const CConfigureDevice& decoder, int handle, MODULE_MSG& reply) {
        CNetSdkInterface* adapter = decoder.Adapter();
        std::vector<unsigned char> block(kScreenBlockSize, 0);
        if (!ReadScreen(adapter, handle, block.data()))
            return false;
        // The mode travels in the reply's SubType, while Result tells only that the read worked.
        reply.SubType = IntAt(block.data(), kScreenMode);
        return true;
    });
}

int CConfigureMdl::HandleSetScreenDiv(const MODULE_MSG& msg)
{
    const bool one = msg.Channel == kScreenShowOne;
    // SubType is the output to show, and it is later used as a shift count. When all outputs are
    // shown it is ignored, so it is not checked.
    if (one && !IsOutput(msg.SubType))
        return kConfigureFailed;
    // Success is reported as 0 here, where the other decoder handlers report 1.
    return RunDecoder(msg, kScreenSetDone, [&](const CConfigureDevice& decoder, int handle, MODULE_MSG&) {
        CNetSdkInterface* adapter = decoder.Adapter();
        std::vector<unsigned char> block(kScreenBlockSize, 0);
        // Read, change and write back: only the mode, the mask, the index and one cleared byte
        // differ from what the decoder had.
        if (!ReadScreen(adapter, handle, block.data()))
            return false;
        PutInt(block.data(), kScreenMode, one ? kScreenOneOutput : kScreenAllOutputs);
        // Showing output 5 alone gives 1 << 5 = 32; showing all outputs of a decoder with 4
        // channels gives 15.
        PutInt(block.data(), kScreenMask, one ? static_cast<int32_t>(1u << msg.SubType) : OutputMask(decoder.Record().TotalChannel));
        // This field is written as a single byte, unlike the integers before it; an output of at
        // most 31 fits.
        block[kScreenIndex] = static_cast<unsigned char>(one ? msg.SubType : 0);
        block[kScreenClearedByte] = 0;
        return adapter->Qelv_SetDevConfig(handle, QELV_CFG_DECODER_SCREEN, kWholeDevice, block.data(), 0, false);
    });
}
