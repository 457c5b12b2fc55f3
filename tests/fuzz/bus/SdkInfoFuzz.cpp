// The adapter and player list "SDKInfo.xml", read as the SDK manager reads it at start. Its
// entries are then used as paths below the SDK folder, so each must be a whole, in-range entry.
#include "app/core/DataCenter.h"
#include "app/core/DataCenterConstants.h"
#include "app/core/records/ProtocolIds.h"
#include "app/sdk/SdkConstants.h"
#include "app/sdk/SdkInfoReader.h"
#include "tests/fuzz/support/FuzzApplication.h"
#include "tests/fuzz/support/FuzzTarget.h"
#include "tests/fuzz/support/RoundTrip.h"
#include "tests/fuzz/support/TempFileInput.h"

#include <QDir>

#include <cstring>

namespace {

bool Terminated(const char* field, size_t size)
{
    return std::memchr(field, '\0', size) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::EnsureApplication();
    static CDataCenter center;
    const QString list = fuzz::WriteScratchFile(data, size, QStringLiteral("SDK/SDKInfo.xml"));
    // One library of the shipped list is present with its dependency and one without, so both
    // outcomes of the dependency check run.
    fuzz::WriteScratchFile(nullptr, 0, QStringLiteral("SDK/Brisel/libBrisel.so"));
    fuzz::WriteScratchFile(nullptr, 0, QStringLiteral("SDK/Brisel/libgtnetsdk.so"));
    fuzz::WriteScratchFile(nullptr, 0, QStringLiteral("SDK/Corvane/libCorvane.so"));

    CSdkInfoReader reader(QDir(fuzz::ScratchFolder()).filePath(QStringLiteral("SDK")), &center);
    reader.LoadFile(list);
    for (const auto& [id, entry] : reader.NetSdkEntries()) {
        fuzz::Require(id == entry.ProtocolId && protocol::IsProtocolId(id), "SDKInfo.xml: an adapter id out of range");
        fuzz::Require(entry.PlayerId == kSdkNoDecoder || protocol::IsProtocolId(entry.PlayerId),
                      "SDKInfo.xml: a player id out of range");
        fuzz::Require(Terminated(entry.path, sizeof entry.path) && Terminated(entry.Dirpath, sizeof entry.Dirpath) &&
                          Terminated(entry.Info, sizeof entry.Info),
                      "SDKInfo.xml: an adapter text is not terminated");
    }
    for (const auto& [id, entry] : reader.PlaySdkEntries()) {
        fuzz::Require(id == entry.PlayerId && protocol::IsProtocolId(id), "SDKInfo.xml: a player id out of range");
        fuzz::Require(Terminated(entry.path, sizeof entry.path) && Terminated(entry.Dirpath, sizeof entry.Dirpath),
                      "SDKInfo.xml: a player text is not terminated");
    }
    return 0;
}
