#pragma once
// The user value an adapter's callbacks carry back to a module: which module and which adapter the
// call comes from (handles are numbered per adapter).
template <typename Module>
struct SdkCallbackContext {
    Module* module;
    int protocolId;
};
