#pragma once
// Modules hand every loaded adapter their callbacks with a user value of their own.
#include "app/sdk/NetSdkInterface.h"
#include "app/sdk/SdkCallbackContext.h"
#include "app/sdk/SdkManager.h"

#include <memory>
#include <vector>

// Calls `set(adapter, user)` for every loaded adapter. Installing, `user` is a new context kept in
// `contexts` for as long as the module lives (an adapter may still call while it stops); removing,
// it is null.
template <typename Module, typename Set>
void SetAdapterCallbacks(CSdkManager* sdk, bool install, Module* module,
                         std::vector<std::unique_ptr<SdkCallbackContext<Module>>>& contexts, Set set)
{
    if (sdk == nullptr)
        return;
    int cursor = 0;
    for (CNetSdkInterface* adapter = sdk->FirstNetSdk(cursor); adapter != nullptr; adapter = sdk->NextNetSdk(cursor)) {
        void* user = nullptr;
        if (install) {
            contexts.push_back(
                std::make_unique<SdkCallbackContext<Module>>(SdkCallbackContext<Module>{module, adapter->ProtocolId()}));
            user = contexts.back().get();
        }
        set(*adapter, user);
    }
}
