#pragma once

#include <cerrno>
#include <string>

namespace platform {

// What an OS error (an errno value, as the platform's calls report them) means, for a message.
std::string ErrorText(int osError);

// The same in parentheses, as messages give it after what failed; empty for 0 (no error).
inline std::string ErrorReason(int osError)
{
    return osError == 0 ? std::string() : "（" + ErrorText(osError) + "）";
}

// What to do about an error whose remedy is the same whatever failed, or `otherwise`: a file that
// another program holds without sharing it (Windows tells it so) is to be closed there.
inline std::string Remedy(int osError, std::string otherwise)
{
    if (osError == EBUSY)
        return "ファイルを開いているほかのプログラム（Excel など）でそのファイルを閉じてから、"
               "もう一度やり直して下さい。";
    return otherwise;
}

} // namespace platform
