/*
 * Keeps one redrawn progress line: Due throttles, Show marks it shown and rewrites it after a
 * carriage return, and Done erases it only if it was shown.
 */
#include "cli/progress_line.h"

#include "platform/console.h"

namespace cli {

bool ProgressLine::Due()
{
    if (to == nullptr)
        return false;
    const auto now = Clock::now();
    // Stays silent until the delay has passed; once shown, it redraws at most once every 200 ms.
    if (now - start < delay || (shown && now - last < std::chrono::milliseconds(200)))
        return false;
    last = now;
    return true;
}

void ProgressLine::Show(const std::string& text)
{
    shown = true;
    platform::WriteText(to, "\r" + text);
    std::fflush(to);
}

void ProgressLine::Done()
{
    if (shown) {
        platform::WriteText(to, "\r\x1B[K");
        std::fflush(to);
    }
}

} // namespace cli
