#pragma once
// Export lookup shared by the adapter and player wrappers: each wrapper looks up all the names
// it calls once, when it is built; a name the library lacks stays null, and every call of it
// yields that call's failure value.
#include <QString>

#include <vector>

// The export's address, or null when the module is null or lacks it.
void* GetSdkProcAddress(void* module, const QString& name);

// The addresses of `names` in `module`, in the same order.
std::vector<void*> ResolveSdkExports(void* module, const char* const* names, int count);

// Calls the export at `address` as a `Fn`, or returns `failure` when there is none.
template <typename Fn, typename Result, typename... Args>
Result CallSdkExport(void* address, Result failure, Args... args)
{
    if (address == nullptr)
        return failure;
    return static_cast<Result>(reinterpret_cast<Fn>(address)(args...));
}

// The same for exports whose result the program does not look at.
template <typename Fn, typename... Args>
void CallSdkProcedure(void* address, Args... args)
{
    if (address != nullptr)
        reinterpret_cast<Fn>(address)(args...);
}
