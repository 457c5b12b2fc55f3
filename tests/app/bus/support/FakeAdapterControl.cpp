/*
 * Lets a test drive the fake adapter plug-in by finding its C exports by name in the shared
 * library and calling them. The constructor opens the library and keeps the handle; each method
 * then looks its export up again through Get, so a missing export shows only when the method that
 * needs it is called. The methods merely convert between C++ types and the pointers, sizes and int
 * flags of the C interface. Scripts and recorded calls live in the plug-in, not in this object.
 */
#include "tests/app/bus/support/FakeAdapterControl.h"

#include <dlfcn.h>

#include <algorithm>
#include <stdexcept>

FakeAdapterControl::FakeAdapterControl(const std::string& path)
{
    // The same handle as the SDK manager's when it has loaded the plug-in already.
    m_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A null handle ends construction here, so the methods can use m_library without checking it.
    if (m_library == nullptr)
        throw std::runtime_error("cannot load " + path);
}

// Can be defined outside the header because it is private and instantiated only in this file.
template <typename Fn>
Fn FakeAdapterControl::Get(const char* name) const
{
    // The lookup knows only the name, not the signature: Fn is taken on trust, so a PFN_ type and
    // its export string must be changed together.
    void* address = dlsym(m_library, name);
    if (address == nullptr)
        throw std::runtime_error(std::string("fake adapter lacks ") + name);
    return reinterpret_cast<Fn>(address);
}

void FakeAdapterControl::Reset()
{
    Get<PFN_Fake_Reset>("Fake_Reset")();
}

void FakeAdapterControl::ScriptLogin(const char* address, int failures, int handle, int totalChannels,
                                     int alarmInputs)
{
    Get<PFN_Fake_ScriptLogin>("Fake_ScriptLogin")(address, failures, handle, totalChannels, alarmInputs);
}

int FakeAdapterControl::LoginAttempts(const char* address)
{
    return Get<PFN_Fake_LoginAttempts>("Fake_LoginAttempts")(address);
}

int FakeAdapterControl::CallCount(const char* exportName)
{
    return Get<PFN_Fake_CallCount>("Fake_CallCount")(exportName);
}

std::vector<long long> FakeAdapterControl::LastArgs(const char* exportName)
{
    // The limit passed below must match this array's size. The returned count then picks the ints
    // to keep: 3 gives args[0] to args[2].
    long long args[16] = {};
    const int n = Get<PFN_Fake_LastArgs>("Fake_LastArgs")(exportName, args, 16);
    return std::vector<long long>(args, args + n);
}

std::string FakeAdapterControl::LastTexts(const char* exportName)
{
    // Zero-filled, so the result is an empty string when the export writes nothing.
    char text[1024] = {};
    Get<PFN_Fake_LastTexts>("Fake_LastTexts")(exportName, text, sizeof text);
    return text;
}

bool FakeAdapterControl::HasCallback(int kind)
{
    return Get<PFN_Fake_HasCallback>("Fake_HasCallback")(kind) != 0;
}

void FakeAdapterControl::LoseConnection(int login)
{
    Get<PFN_Fake_LoseConnection>("Fake_LoseConnection")(login);
}

void FakeAdapterControl::Message(int login, int type, const void* data, int length)
{
    Get<PFN_Fake_Message>("Fake_Message")(login, type, data, length);
}

void FakeAdapterControl::Event(int login, int code, const void* data, int length)
{
    Get<PFN_Fake_Event>("Fake_Event")(login, code, data, length);
}

void FakeAdapterControl::StreamEvent(int stream, int code)
{
    Get<PFN_Fake_StreamEvent>("Fake_StreamEvent")(stream, code);
}

void FakeAdapterControl::ScriptConfig(int type, const void* block, int size, bool ok)
{
    Get<PFN_Fake_ScriptConfig>("Fake_ScriptConfig")(type, block, size, ok ? 1 : 0);
}

void FakeAdapterControl::ScriptResult(const char* exportName, int value)
{
    Get<PFN_Fake_ScriptResult>("Fake_ScriptResult")(exportName, value);
}

void FakeAdapterControl::ScriptSearch(const std::vector<KD_SEARCH_DEVICE_INFO>& found, int reportedCount)
{
    // The entries and the reported count travel separately, so a search can claim 5 devices while
    // found holds 2.
    Get<PFN_Fake_ScriptSearch>("Fake_ScriptSearch")(found.data(), static_cast<int>(found.size()), reportedCount);
}

int FakeAdapterControl::HoldSearch(bool hold)
{
    return Get<PFN_Fake_HoldSearch>("Fake_HoldSearch")(hold ? 1 : 0);
}

std::vector<unsigned char> FakeAdapterControl::LastBlock(const char* exportName)
{
    const auto lastBlock = Get<PFN_Fake_LastBlock>("Fake_LastBlock");
    // The first call passes no buffer and returns only the size kept, which sizes the vector; a
    // size of 0 gives an empty one.
    std::vector<unsigned char> block(static_cast<size_t>(lastBlock(exportName, nullptr, 0)));
    const int copied = lastBlock(exportName, block.data(), static_cast<int>(block.size()));
    // Trims the vector to what the second call really copied, in case a shorter block was recorded
    // between the two calls.
    block.resize(static_cast<size_t>(copied));
    return block;
}

void FakeAdapterControl::ScriptRecords(const KD_Record_Result_Info* records, int count)
{
    Get<PFN_Fake_ScriptRecords>("Fake_ScriptRecords")(records, count);
}

std::string FakeAdapterPath()
{
    return std::string(BUS_TEST_PLUGIN_DIR) + "/libFakeAdapter.so";
}

std::string FakeAdapterLitePath()
{
    return std::string(BUS_TEST_PLUGIN_DIR) + "/libFakeAdapterLite.so";
}

void FakeAdapterControl::TalkAudio(int talkHandle, const std::vector<unsigned char>& data)
{
    Get<PFN_Fake_TalkAudio>("Fake_TalkAudio")(talkHandle, data.data(), static_cast<int>(data.size()));
}

void FakeAdapterControl::PlaybackPos(int total, int done)
{
    Get<PFN_Fake_PlaybackPos>("Fake_PlaybackPos")(total, done);
}

int FakeAdapterControl::PlaybackData(int dataType, const std::vector<unsigned char>& data)
{
    return Get<PFN_Fake_PlaybackData>("Fake_PlaybackData")(dataType, data.data(), static_cast<int>(data.size()));
}
