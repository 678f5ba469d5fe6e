/*
 * Turns an OS error number into the C library's message text through strerror.
 */
#include "platform/error_text.h"

#include <cstring>

namespace platform {

std::string ErrorText(int osError)
{
    return std::strerror(osError);
}

} // namespace platform
