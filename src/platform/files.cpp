#include "platform/files.h"

#include <cerrno>

namespace platform {

bool WriteAll(int fd, const char* from, std::size_t n)
{
    while (n > 0) {
        const int64_t written = WriteSome(fd, from, n);
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        from += written;
        n -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace platform
