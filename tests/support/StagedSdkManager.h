#pragma once
// The SDK manager over the staged run tree's adapters, made as the program makes it: once per test
// program (adapters are initialised once), over a protocol table that lives as long as the process.
#include "app/core/DataCenter.h"
#include "app/sdk/SdkManager.h"

#include <QString>
#include <QtGlobal>

namespace testsupport {

inline CSdkManager* NewStagedSdkManager()
{
    static CDataCenter protocols;
    auto* manager =
        new CSdkManager(QString::fromLocal8Bit(qgetenv("TAVREN_STAGE_DIR")) + QStringLiteral("/bin"), &protocols);
    manager->LoadAllSdk();
    return manager;
}

}  // namespace testsupport
