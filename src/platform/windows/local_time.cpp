/*
 * Converts nanoseconds since 1970 to local calendar time, rounding down to whole seconds.
 */
#include "platform/local_time.h"

namespace platform {

bool LocalTime(int64_t nsSince1970, std::tm& local)
{
    auto seconds = static_cast<std::time_t>(nsSince1970 / 1'000'000'000);
    // Rounds down rather than toward zero: -1 ns gives 0 with remainder -1, so seconds becomes -1.
    if (nsSince1970 % 1'000'000'000 < 0)
        --seconds;
    return ::localtime_s(&local, &seconds) == 0;
}

} // namespace platform
