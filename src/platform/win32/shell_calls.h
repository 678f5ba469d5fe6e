#pragma once

#include <windows.h>

// The shell and COM, loaded at their first use instead of at every start: linked, shell32 and
// ole32 cost the window's start more than the rest of the program.
namespace platform::win32 {

// A function of a system library, or nullptr where the library or the function is missing.
void* SystemFunction(const wchar_t* library, const char* name);

template <typename Function> Function* ShellCall(const wchar_t* library, const char* name)
{
    return reinterpret_cast<Function*>(SystemFunction(library, name));
}

// COM on this thread, single-threaded, as the shell's dialogs want it; false where it cannot start.
bool StartCom();
// CoCreateInstance, loaded on first use.
HRESULT CreateInstance(REFCLSID cls, REFIID iid, void** object);
void FreeComMemory(void* memory);

} // namespace platform::win32
