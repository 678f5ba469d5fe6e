#include "platform/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

namespace platform {

int LockWholeFile(int fd, WholeFileLock kind)
{
    const int operation = kind == WholeFileLock::Shared      ? LOCK_SH
                          : kind == WholeFileLock::Exclusive ? LOCK_EX
                                                             : LOCK_UN;
    int result;
    do
        result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

// A write lock on the first byte, owned by the open file description: it meets the same lock
// of another open file, in this process or another, but not flock. Taken on the descriptor that
// also takes the flock, so that where flock is emulated with byte-range locks (NFS) the two
// belong to one owner and never wait for each other.
int LockApart(int fd)
{
    struct flock range
    {
    };
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 1;
    int result;
    do
        result = ::fcntl(fd, F_OFD_SETLKW, &range);
    while (result != 0 && errno == EINTR);
    return result;
}

} // namespace platform
