#pragma once

#include <cstdint>
#include <ctime>

namespace platform {

// The local date and time of a moment (nanoseconds since 1970-01-01 UTC, rounded down to the
// second); false when the system cannot tell it.
bool LocalTime(int64_t nsSince1970, std::tm& local);

} // namespace platform
