#include "cli/progress_line.h"

namespace cli {

bool ProgressLine::Due()
{
    if (to == nullptr)
        return false;
    const auto now = Clock::now();
    if (now - start < delay || (shown && now - last < std::chrono::milliseconds(200)))
        return false;
    last = now;
    return true;
}

void ProgressLine::Show(const std::string& text)
{
    shown = true;
    std::fputs(("\r" + text).c_str(), to);
    std::fflush(to);
}

void ProgressLine::Done()
{
    if (shown) {
        std::fputs("\r\x1B[K", to);
        std::fflush(to);
    }
}

} // namespace cli
