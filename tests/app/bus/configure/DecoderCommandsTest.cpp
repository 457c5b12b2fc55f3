/*
 * Exercises the decoder requests of the configure module: reading and writing tour blocks, linking
 * a camera to an output, and reading or setting the screen division. A test scripts the answer of
 * the fake adapter, builds a request, runs it through the bench, and then checks the reply
 * together with the arguments and block the fake recorded. A read with no scripted answer fails,
 * and several failure tests rely on that. Blocks are filled with known bytes, so that untouched,
 * copied and overwritten areas can be told apart. Buffers travel as keys registered with the
 * bench, not as pointers.
 */
#include "tests/app/bus/configure/ConfigureTestBench.h"

#include "app/bus/configure/BlockFields.h"
#include "app/bus/configure/ConfigureConstants.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using bustest::ConfigureTestBench;
using namespace configure;

using Bytes = std::vector<unsigned char>;

// The two fills must differ: a byte of 0xab can only have come from the scripted device block and
// 0x11 only from the sender, which is how the tests see who wrote a byte.
constexpr unsigned char kDeviceFill = 0xab;
constexpr unsigned char kSenderFill = 0x11;
// Device 1 is the decoder (4 channels); device 3 the camera it links (127.0.0.3:8000, u/p).
constexpr int kDecoder = 1;
constexpr int kCamera = 3;

class DecoderCommandsTest : public ::testing::Test {
protected:
    // Every test starts with the decoder logged in, since the module refuses these requests
    // without a handle. A test that needs the logged-out case sets the handle back to 0.
    DecoderCommandsTest() { bench.SetOnline(kDecoder, bustest::kBenchLoginHandle); }

    // Makes the next tour reads succeed with a block of one repeated byte. Without this call the
    // tour read fails, so leaving it out is itself a test setup.
    void ScriptTour(unsigned char fill = kDeviceFill)
    {
        const Bytes tour(kTourBlockSize, fill);
        bench.gt->ScriptConfig(QELV_CFG_DECODER_TOUR, tour.data(), static_cast<int>(tour.size()), true);
    }

    // Only the mode field gets a meaningful value. The rest keeps the device fill, so a later
    // write shows which bytes the module changed and which it carried over from the read.
    void ScriptScreen(int32_t mode)
    {
        Bytes screen(kScreenBlockSize, kDeviceFill);
        PutInt(screen.data(), kScreenMode, mode);
        bench.gt->ScriptConfig(QELV_CFG_DECODER_SCREEN, screen.data(), static_cast<int>(screen.size()), true);
    }

    // The output number travels in Param5 and the buffer key in Param3. A key of 0 stands for no
    // buffer, which suits the requests that carry none but makes a tour read fail.
    static MODULE_MSG Decoder(int code, int output, int32_t key = 0)
    {
        MODULE_MSG msg = ConfigureTestBench::Request(code, kDecoder);
        msg.Param5 = output;
        msg.Param3 = key;
        return msg;
    }

    // A link request names its camera in Param6 and that camera's channel in Param7. It needs no
    // buffer key because the module reads the tour block itself, edits it and writes it back.
    static MODULE_MSG Link(int output, int source, int channel)
    {
        MODULE_MSG msg = Decoder(CMD_LINK_DECODER, output);
        msg.Param6 = source;
        msg.Param7 = channel;
        return msg;
    }

    // Stops at the first NUL or at the field size, so a field filled to its last byte is still
    // read within its bounds.
    static std::string Text(const Bytes& block, size_t offset, size_t size)
    {
        const char* text = reinterpret_cast<const char*>(block.data() + offset);
        return std::string(text, strnlen(text, size));
    }

    // Counts reads and writes together since the bench was built. A sum of 0 therefore proves that
    // a request was turned down before the adapter was reached.
    int AdapterCalls()
    {
        return bench.gt->CallCount("Qelv_GetDevConfig") + bench.gt->CallCount("Qelv_SetDevConfig");
    }

    ConfigureTestBench bench;
};

TEST_F(DecoderCommandsTest, ReadOfOneOutputChangesOnlyItsEntry)
{
    ScriptTour();
    Bytes sender(kTourBlockSize, kSenderFill);
    // The message field is 32 bits wide, so it carries a key that the module resolves back to the
    // buffer. The vector must outlive the request and must not be resized after this.
    const int32_t key = bench.handles.Register(sender.data());
    EXPECT_EQ(bench.Run(Decoder(CMD_GET_DECODER_TOUR, 3, key)), kDecoderDone);

    const auto args = bench.gt->LastArgs("Qelv_GetDevConfig");
    ASSERT_EQ(args.size(), 8u);
    EXPECT_EQ(args[0], bustest::kBenchLoginHandle);
    EXPECT_EQ(args[1], QELV_CFG_DECODER_TOUR);
    EXPECT_EQ(args[2], 3);
    EXPECT_EQ(args[3], 0);
    EXPECT_EQ(args[5], kConfigReadWaitMs);
    // The scripted block is 0xab throughout, yet only output 3 may change for the sender. Its
    // range holds 84835 - 63628 + 1 = 21208 bytes and starts at 4 + 3 * 21208 = 63628, so an entry
    // offset that is wrong by one byte fails at one of the edges.
    for (size_t i = 0; i < sender.size(); ++i) {
        const bool inEntry = i >= 63628 && i <= 84835;
        // ASSERT stops at the first wrong byte; EXPECT would print a failure for each one of a
        // large block.
        ASSERT_EQ(sender[i], inEntry ? kDeviceFill : kSenderFill) << "byte " << i;
    }
}

TEST_F(DecoderCommandsTest, ReadOfAllOutputsFillsTheSendersBlock)
{
    ScriptTour();
    Bytes sender(kTourBlockSize, kSenderFill);
    const int32_t key = bench.handles.Register(sender.data());
    EXPECT_EQ(bench.Run(Decoder(CMD_GET_DECODER_TOUR, -1, key)), kDecoderDone);
    const auto args = bench.gt->LastArgs("Qelv_GetDevConfig");
    EXPECT_EQ(args[2], -1);
    // The fake records pointers as their low 32 bits, hence the mask. The match shows that with
    // output -1 the adapter fills the sender's buffer directly.
    EXPECT_EQ(args[4], static_cast<long long>(reinterpret_cast<uintptr_t>(sender.data()) & 0xffffffffu));
    EXPECT_EQ(sender, Bytes(kTourBlockSize, kDeviceFill));
}

TEST_F(DecoderCommandsTest, FailedReadLeavesTheSendersBlock)
{
    // No tour block is scripted, so the adapter read fails. The sender must get -1 and find its
    // buffer exactly as it was.
    Bytes sender(kTourBlockSize, kSenderFill);
    const int32_t key = bench.handles.Register(sender.data());
    EXPECT_EQ(bench.Run(Decoder(CMD_GET_DECODER_TOUR, 3, key)), -1);
    EXPECT_EQ(sender, Bytes(kTourBlockSize, kSenderFill));
}

TEST_F(DecoderCommandsTest, WritePassesTheSendersBlock)
{
    // A device block of zeros differs from the sender's 0x11, so the comparison below fails if
    // device content were mixed into what is written.
    ScriptTour(0);
    Bytes sender(kTourBlockSize, kSenderFill);
    const int32_t key = bench.handles.Register(sender.data());
    EXPECT_EQ(bench.Run(Decoder(CMD_SET_DECODER_TOUR, 2, key)), kDecoderDone);
    const auto args = bench.gt->LastArgs("Qelv_SetDevConfig");
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[0], bustest::kBenchLoginHandle);
    EXPECT_EQ(args[1], QELV_CFG_DECODER_TOUR);
    EXPECT_EQ(args[2], 2);
    EXPECT_EQ(args[4], 0);
    EXPECT_EQ(bench.gt->LastBlock("Qelv_SetDevConfig"), sender);

    // An adapter result of 0 means the write was refused, and the same request that just succeeded
    // must now answer -1.
    bench.gt->ScriptResult("Qelv_SetDevConfig", 0);
    EXPECT_EQ(bench.Run(Decoder(CMD_SET_DECODER_TOUR, 2, key)), -1);
}

TEST_F(DecoderCommandsTest, BadRequestsAreRefusedWithoutCall)
{
    ScriptTour();
    ScriptScreen(0);
    Bytes sender(kTourBlockSize, kSenderFill);
    const int32_t key = bench.handles.Register(sender.data());
    struct Row {
        const char* name;
        MODULE_MSG msg;
    };
    // These two messages differ from a plain request in fields the helper does not set, so they
    // are prepared before the table.
    MODULE_MSG unknownDecoder = Decoder(CMD_GET_SCREEN_DIV, 0);
    unknownDecoder.DeviceID = 99;
    MODULE_MSG oneOutputTooFar = Decoder(CMD_SET_SCREEN_DIV, 0);
    oneOutputTooFar.Channel = kScreenShowOne;
    oneOutputTooFar.SubType = kDecoderOutputs;
    // Valid outputs end at 31, so 32 is the first one refused. Output -1 means all outputs for a
    // tour read but is no valid target for a link. The key + 1 rows use a number that was never
    // registered here.
    const Row rows[] = {
        {"read output 32", Decoder(CMD_GET_DECODER_TOUR, kDecoderOutputs, key)},
        {"write output 32", Decoder(CMD_SET_DECODER_TOUR, kDecoderOutputs, key)},
        {"read without buffer", Decoder(CMD_GET_DECODER_TOUR, 3, 0)},
        {"read of a stale key", Decoder(CMD_GET_DECODER_TOUR, 3, key + 1)},
        {"write of a stale key", Decoder(CMD_SET_DECODER_TOUR, 3, key + 1)},
        {"link to an unknown camera", Link(1, 99, 2)},
        {"link to output -1", Link(-1, kCamera, 2)},
        {"link to output 32", Link(kDecoderOutputs, kCamera, 2)},
        {"unknown decoder", unknownDecoder},
        {"show output 32", oneOutputTooFar},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(bench.Run(row.msg), -1);
    }
    // Checked once after the loop, because a single adapter call by any row would raise the sum.
    EXPECT_EQ(AdapterCalls(), 0);
}

TEST_F(DecoderCommandsTest, LoggedOutDecoderIsRefusedWithoutCall)
{
    // A handle of 0 marks the device as not logged in. The key and outputs below are valid, so the
    // missing handle is the only reason for the refusals.
    bench.SetOnline(kDecoder, 0);
    Bytes sender(kTourBlockSize, kSenderFill);
    const int32_t key = bench.handles.Register(sender.data());
    for (const MODULE_MSG& msg :
         {Decoder(CMD_GET_DECODER_TOUR, 3, key), Decoder(CMD_SET_DECODER_TOUR, 3, key), Link(1, kCamera, 2),
          Decoder(CMD_GET_SCREEN_DIV, 0), Decoder(CMD_SET_SCREEN_DIV, 0)}) {
        SCOPED_TRACE(msg.Code);
        EXPECT_EQ(bench.Run(msg), -1);
    }
    EXPECT_EQ(AdapterCalls(), 0);
}

TEST_F(DecoderCommandsTest, LinkWritesTheCameraIntoTheOutputsEntry)
{
    ScriptTour();
    EXPECT_EQ(bench.Run(Link(1, kCamera, 2)), kDecoderDone);
    // The link first reads the tour configuration of output 1 and then writes it for the same
    // output. This keeps the settings of the entry that the link does not own.
    const auto read = bench.gt->LastArgs("Qelv_GetDevConfig");
    EXPECT_EQ(read[1], QELV_CFG_DECODER_TOUR);
    EXPECT_EQ(read[2], 1);
    const auto args = bench.gt->LastArgs("Qelv_SetDevConfig");
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[1], QELV_CFG_DECODER_TOUR);
    EXPECT_EQ(args[2], 1);
    EXPECT_EQ(args[4], 0);

    const Bytes block = bench.gt->LastBlock("Qelv_SetDevConfig");
    ASSERT_EQ(block.size(), kTourBlockSize);
    // Start of the entry for output 1: the header and one whole entry, that of output 0, lie
    // before it. The numeric offsets below count from here.
    const size_t entry = kTourHeaderSize + kTourEntrySize;
    const struct {
        size_t offset;
        int32_t value;
    } ints[] = {{0, 1}, {8, 0}, {16, 0}, {56, 1}, {604, 8000}, {672, 0}, {676, 2}, {692, 0}};
    // The values that came from the request are the camera's port 8000 at 604 and its channel 2 at
    // 676.
    for (const auto& field : ints)
        EXPECT_EQ(IntAt(block.data(), entry + field.offset), field.value) << "offset " << field.offset;
    EXPECT_EQ(Text(block, entry + 92, 64), "127.0.0.3");
    EXPECT_EQ(Text(block, entry + 608, 32), "u");
    EXPECT_EQ(Text(block, entry + 640, 32), "p");
    // A field shorter than the device's old text leaves none of it behind.
    EXPECT_EQ(block[entry + 92 + 9], 0);
    // The last byte of the 64-byte address field. With the byte after the nine characters of the
    // address also 0, this shows the field was padded and not just terminated.
    EXPECT_EQ(block[entry + 92 + 63], 0);
    // Outside the fields the block is what the decoder read.
    EXPECT_EQ(block[entry + 4], kDeviceFill);
    EXPECT_EQ(block[entry + 700], kDeviceFill);
    EXPECT_EQ(block[kTourHeaderSize + 100], kDeviceFill);
}

TEST_F(DecoderCommandsTest, LinkCutsLongTextsToTheirFields)
{
    ScriptTour();
    // Address and user name are longer than their fields of 64 and 32 bytes, and the password
    // fills its array with no NUL, so a copy that relied on a terminator would run on.
    const std::string address(100, 'a');
    const std::string user(60, 'b');
    bench.center.EditDevice(kCamera, [&](DEVICE_INFO& d) {
        std::memcpy(d.Adress, address.data(), address.size());
        std::memcpy(d.UserName, user.data(), user.size());
        std::memset(d.PassWord, 'c', sizeof d.PassWord);
    });
    EXPECT_EQ(bench.Run(Link(0, kCamera, 1)), kDecoderDone);
    const Bytes block = bench.gt->LastBlock("Qelv_SetDevConfig");
    ASSERT_EQ(block.size(), kTourBlockSize);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&block[kTourHeaderSize + 92]), 64), std::string(64, 'a'));
    // The port and the 0 at offset 672 are the neighbours that an overlong text would reach. User
    // name and password touch as well: 608 + 32 = 640.
    EXPECT_EQ(IntAt(block.data(), kTourHeaderSize + 604), 8000);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&block[kTourHeaderSize + 608]), 32), std::string(32, 'b'));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&block[kTourHeaderSize + 640]), 32), std::string(32, 'c'));
    EXPECT_EQ(IntAt(block.data(), kTourHeaderSize + 672), 0);
}

TEST_F(DecoderCommandsTest, LinkFailsWhenEitherCallFails)
{
    // With no tour block scripted the read fails, and nothing may be written: there is no valid
    // block to edit.
    EXPECT_EQ(bench.Run(Link(1, kCamera, 2)), -1);
    EXPECT_EQ(bench.gt->CallCount("Qelv_SetDevConfig"), 0);
    ScriptTour();
    bench.gt->ScriptResult("Qelv_SetDevConfig", 0);
    EXPECT_EQ(bench.Run(Link(1, kCamera, 2)), -1);
}

TEST_F(DecoderCommandsTest, ScreenDivisionIsRepliedInSubType)
{
    ScriptScreen(2);
    bench.Post(Decoder(CMD_GET_SCREEN_DIV, 0));
    const auto sent = bench.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Result, kDecoderDone);
    // The division travels back in the reply's SubType, so this test posts the request and
    // inspects the sent message instead of only taking the result from Run.
    EXPECT_EQ(sent[0].SubType, 2);
    const auto args = bench.gt->LastArgs("Qelv_GetDevConfig");
    EXPECT_EQ(args[1], QELV_CFG_DECODER_SCREEN);
    EXPECT_EQ(args[2], kWholeDevice);
    EXPECT_EQ(args[5], kConfigReadWaitMs);

    bench.gt->ScriptConfig(QELV_CFG_DECODER_SCREEN, nullptr, 0, false);
    EXPECT_EQ(bench.Run(Decoder(CMD_GET_SCREEN_DIV, 0)), -1);
}

TEST_F(DecoderCommandsTest, ScreenDivisionWrites)
{
    struct Row {
        int channel;
        int subType;
        int totalChannels;
        int32_t mode;
        int32_t mask;
        unsigned char index;
    };
    // Channel 1 shows the single output in SubType: output 2 gives the mask 1 << 2 = 4. The other
    // channel values show all outputs and ignore SubType: 4 channels give (1 << 4) - 1 = 15. With
    // 32 channels the mask is all ones, -1 as a signed value, which a plain 32-bit shift by 32
    // could not produce, as that is undefined.
    const Row rows[] = {
        {0, 0, 4, kScreenAllOutputs, 15, 0},
        {0, 5, 1, kScreenAllOutputs, 1, 0},
        {1, 2, 4, kScreenOneOutput, 4, 2},
        {1, 31, 4, kScreenOneOutput, static_cast<int32_t>(0x80000000u), 31},
        {2, 3, 32, kScreenAllOutputs, -1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.channel << "/" << row.subType << " on " << row.totalChannels);
        bench.center.EditDevice(kDecoder, [&](DEVICE_INFO& d) { d.TotalChannel = row.totalChannels; });
        // The old mode 7 must be replaced. The block is scripted because the module edits what it
        // has read and does not build a new one.
        ScriptScreen(7);
        MODULE_MSG msg = Decoder(CMD_SET_SCREEN_DIV, 0);
        msg.Channel = row.channel;
        msg.SubType = row.subType;
        EXPECT_EQ(bench.Run(msg), kScreenSetDone);
        const auto args = bench.gt->LastArgs("Qelv_SetDevConfig");
        EXPECT_EQ(args[1], QELV_CFG_DECODER_SCREEN);
        EXPECT_EQ(args[2], kWholeDevice);
        const Bytes block = bench.gt->LastBlock("Qelv_SetDevConfig");
        ASSERT_EQ(block.size(), kScreenBlockSize);
        EXPECT_EQ(IntAt(block.data(), kScreenMode), row.mode);
        EXPECT_EQ(IntAt(block.data(), kScreenMask), row.mask);
        EXPECT_EQ(block[kScreenIndex], row.index);
        // Index and cleared byte are one byte wide. Their neighbours still hold the device fill,
        // so a wider store would be noticed.
        EXPECT_EQ(block[kScreenIndex + 1], kDeviceFill);
        EXPECT_EQ(block[kScreenClearedByte], 0);
        EXPECT_EQ(block[kScreenClearedByte + 1], kDeviceFill);
        EXPECT_EQ(block[kScreenBlockSize - 1], kDeviceFill);
    }
}

TEST_F(DecoderCommandsTest, ScreenDivisionWriteFailures)
{
    // The first run has no scripted block and stops at the read. The second gets past the read and
    // fails at the write, so both paths to -1 are covered.
    MODULE_MSG msg = Decoder(CMD_SET_SCREEN_DIV, 0);
    EXPECT_EQ(bench.Run(msg), -1);
    EXPECT_EQ(bench.gt->CallCount("Qelv_SetDevConfig"), 0);
    ScriptScreen(0);
    bench.gt->ScriptResult("Qelv_SetDevConfig", 0);
    EXPECT_EQ(bench.Run(msg), -1);
}

}  // namespace
