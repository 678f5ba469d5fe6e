/*
 * Looks up functions of system libraries at run time and builds COM calls on top of that lookup.
 * SystemFunction reuses an already loaded module, or else loads it only from the system folder.
 * StartCom initializes COM once per process, and CreateInstance starts COM before it creates an
 * in-process object.
 */
#include "platform/win32/shell_calls.h"

#include <objbase.h>

namespace platform::win32 {

void* SystemFunction(const wchar_t* library, const char* name)
{
    HMODULE module = GetModuleHandleW(library);
    if (module == nullptr)
        module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr)
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(module, name));
}

bool StartCom()
{
    // Runs once, on the thread of the first call; later calls from other threads only read the
    // stored result.
    static const bool started = [] {
        auto* initialize = ShellCall<HRESULT WINAPI(LPVOID, DWORD)>(L"ole32.dll", "CoInitializeEx");
        return initialize != nullptr &&
               SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    }();
    return started;
}

HRESULT CreateInstance(REFCLSID cls, REFIID iid, void** object)
{
    auto* create =
        ShellCall<HRESULT WINAPI(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*)>(L"ole32.dll", "CoCreateInstance");
    if (create == nullptr || !StartCom())
        return E_NOINTERFACE;
    return create(cls, nullptr, CLSCTX_INPROC_SERVER, iid, object);
}

void FreeComMemory(void* memory)
{
    if (auto* free = ShellCall<void WINAPI(LPVOID)>(L"ole32.dll", "CoTaskMemFree"))
        free(memory);
}

} // namespace platform::win32
