#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace cli {

// A line of progress on a terminal (standard error): shown once the work has taken `after`, then
// rewritten in place at most five times a second, and cleared at the end so that what follows
// starts on a clean line. With no terminal it shows nothing.
class ProgressLine
{
public:
    ProgressLine(std::FILE* terminal, std::chrono::milliseconds after) : to(terminal), delay(after) {}

    // True when a new text is due now; the caller then passes it to Show.
    bool Due();
    void Show(const std::string& text);
    void Done();

private:
    using Clock = std::chrono::steady_clock;
    std::FILE* to;
    std::chrono::milliseconds delay;
    Clock::time_point start = Clock::now();
    Clock::time_point last;
    bool shown = false;
};

} // namespace cli
