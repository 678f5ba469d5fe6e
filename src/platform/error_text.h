#pragma once

#include <string>

namespace platform {

// What an OS error (an errno value, as the platform's calls report them) means, for a message.
std::string ErrorText(int osError);

// The same in parentheses, as messages give it after what failed; empty for 0 (no error).
inline std::string ErrorReason(int osError)
{
    return osError == 0 ? std::string() : "（" + ErrorText(osError) + "）";
}

} // namespace platform
