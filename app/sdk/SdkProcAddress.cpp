/*
 * Turns a list of export names into addresses at the same positions, so a wrapper can index them
 * by number; a null module gives a table of nulls.
 */
#include "app/sdk/SdkProcAddress.h"

#include "platform/DynamicLibrary.h"

void* GetSdkProcAddress(void* module, const QString& name)
{
    if (module == nullptr)
        return nullptr;
    return platform::ResolveSymbol(module, name.toUtf8().constData());
}

std::vector<void*> ResolveSdkExports(void* module, const char* const* names, int count)
{
    std::vector<void*> addresses(static_cast<size_t>(count), nullptr);
    for (int i = 0; i < count; ++i)
        addresses[static_cast<size_t>(i)] = GetSdkProcAddress(module, QString::fromLatin1(names[i]));
    return addresses;
}
