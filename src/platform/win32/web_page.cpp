/*
 * Opens an address that IsWebAddress accepts with the shell's "open" verb, using ShellExecuteW
 * looked up at run time.
 */
#include "platform/win32/desktop.h"
#include "platform/win32/shell_calls.h"
#include "platform/windows/wide.h"

#include <shellapi.h>

namespace platform::win32 {

bool Win32WebPage::Open(const std::string& address)
{
    if (!IsWebAddress(address))
        return false;
    auto* execute =
        ShellCall<HINSTANCE WINAPI(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT)>(L"shell32.dll", "ShellExecuteW");
    if (execute == nullptr)
        return false;
    // A failure to start COM is ignored, and the open is still tried.
    StartCom();
    const std::wstring wide = windows::Wide(address);
    // Above 32 is success.
    return reinterpret_cast<INT_PTR>(execute(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}

} // namespace platform::win32
