#include "platform/places.h"

#include "platform/windows/wide.h"

#include <shlobj.h>
// windows.h first: the other Windows headers build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <cstdlib>

namespace platform {
namespace {

// One of the user's known folders: Windows sets its environment variable (LOCALAPPDATA,
// APPDATA) from it when the user logs on, and the shell knows it where a process has no such
// variable. The shell is loaded only then: linked, it would cost every start.
std::string KnownFolder(const wchar_t* variable, REFKNOWNFOLDERID id)
{
    if (const wchar_t* value = _wgetenv(variable); value != nullptr && *value != L'\0')
        return windows::Narrow(value);
    HMODULE shell = LoadLibraryW(L"shell32.dll");
    HMODULE com = LoadLibraryW(L"ole32.dll");
    std::string folder;
    if (shell != nullptr && com != nullptr) {
        using GetPath = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);
        using Free = void(WINAPI*)(LPVOID);
        const auto getPath = reinterpret_cast<GetPath>(
            reinterpret_cast<void*>(GetProcAddress(shell, "SHGetKnownFolderPath")));
        const auto free = reinterpret_cast<Free>(reinterpret_cast<void*>(GetProcAddress(com, "CoTaskMemFree")));
        PWSTR path = nullptr;
        if (getPath != nullptr && free != nullptr && SUCCEEDED(getPath(id, KF_FLAG_DEFAULT, nullptr, &path)))
            folder = windows::Narrow(path);
        if (free != nullptr)
            free(path);
    }
    if (com != nullptr)
        FreeLibrary(com);
    if (shell != nullptr)
        FreeLibrary(shell);
    return folder;
}

} // namespace

std::string ExecutableFolder()
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return "./";
        if (n < buffer.size()) {
            buffer.resize(n);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    const std::size_t separator = buffer.find_last_of(L"\\/");
    if (separator == std::wstring::npos)
        return "./";
    return windows::Narrow(std::wstring_view(buffer).substr(0, separator + 1));
}

std::string EnvironmentValue(const char* name)
{
    const wchar_t* value = _wgetenv(windows::Wide(name).c_str());
    return value != nullptr ? windows::Narrow(value) : "";
}

std::string AccountHome()
{
    return KnownFolder(L"USERPROFILE", FOLDERID_Profile);
}

std::string LocalAppDataFolder()
{
    return KnownFolder(L"LOCALAPPDATA", FOLDERID_LocalAppData);
}

std::string RoamingAppDataFolder()
{
    return KnownFolder(L"APPDATA", FOLDERID_RoamingAppData);
}

} // namespace platform
