#include "platform/win32/desktop.h"

namespace platform::win32 {
namespace {

// As often as a window repaints smoothly, yet a search adding a thousand rows does not spend
// its time repainting after each.
constexpr unsigned long kMinimumPassIntervalMs = 20;

} // namespace

void Win32EventPump::LetEventsRun()
{
    const unsigned long now = GetTickCount();
    if (lastPass != 0 && now - lastPass < kMinimumPassIntervalMs)
        return;
    // Paints, timers, posted and sent messages run; the user's keys and clicks stay queued, so
    // nothing starts another command over files half read or half written.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        // A key or a click posted by the system stays for later, in its order.
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    lastPass = GetTickCount();
    if (lastPass == 0)
        lastPass = 1;
}

void Win32EventPump::ShowBusyCursor()
{
    ++busy;
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    lastPass = 0; // a command starts: its first pass always runs
}

void Win32EventPump::RestoreCursor()
{
    if (busy > 0)
        --busy;
    if (busy == 0) {
        // The cursor the window under it asks for.
        POINT at;
        GetCursorPos(&at);
        SetCursorPos(at.x, at.y);
    }
}

} // namespace platform::win32
