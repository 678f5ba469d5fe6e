#include "platform/win32/desktop.h"
#include "platform/windows/wide.h"

#include <cstring>

namespace platform::win32 {

bool Win32Clipboard::Open()
{
    // Another program may hold the clipboard for a moment (a clipboard manager reading it).
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (OpenClipboard(owner))
            return true;
        Sleep(20);
    }
    return false;
}

void Win32Clipboard::Clear()
{
    if (!Open())
        return;
    EmptyClipboard();
    CloseClipboard();
}

void Win32Clipboard::SetText(const std::string& text)
{
    const std::wstring wide = windows::Wide(text);
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr)
        return;
    if (void* to = GlobalLock(memory)) {
        std::memcpy(to, wide.c_str(), bytes);
        GlobalUnlock(memory);
    }
    if (!Open()) {
        GlobalFree(memory);
        return;
    }
    EmptyClipboard();
    // Once set, the memory is the clipboard's.
    if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr)
        GlobalFree(memory);
    CloseClipboard();
}

std::string Win32Clipboard::Text()
{
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !Open())
        return {};
    std::string text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            // The size bounds the text where a program left out its terminating null.
            const std::size_t most = GlobalSize(data) / sizeof(wchar_t);
            text = windows::Narrow(std::wstring_view(wide, wcsnlen(wide, most)));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

} // namespace platform::win32
