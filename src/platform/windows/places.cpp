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

std::string KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)))
        folder = windows::Narrow(path);
    CoTaskMemFree(path);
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
    return KnownFolder(FOLDERID_Profile);
}

std::string LocalAppDataFolder()
{
    return KnownFolder(FOLDERID_LocalAppData);
}

std::string RoamingAppDataFolder()
{
    return KnownFolder(FOLDERID_RoamingAppData);
}

} // namespace platform
