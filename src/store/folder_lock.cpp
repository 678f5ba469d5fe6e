#include "store/folder_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace store {

FolderLock::FolderLock(const std::string& folderPath, Mode mode)
{
    const std::string path = folderPath + std::string(kLockFileName);
    // Read access is enough for flock; the rebuild makes the file once and it stays, since
    // removing a lock file would let two holders lock two different files.
    fd = mode == Mode::Shared ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC)
                              : ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        osError = mode == Mode::Shared && errno == ENOENT ? 0 : errno;
        return;
    }
    int result;
    do
        result = ::flock(fd, mode == Mode::Shared ? LOCK_SH : LOCK_EX);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        osError = errno;
        Release();
    }
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd(std::exchange(other.fd, -1)), osError(std::exchange(other.osError, 0))
{}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept
{
    if (this != &other) {
        Release();
        fd = std::exchange(other.fd, -1);
        osError = std::exchange(other.osError, 0);
    }
    return *this;
}

FolderLock::~FolderLock()
{
    Release();
}

void FolderLock::Release()
{
    if (fd >= 0)
        ::close(fd); // closing the last descriptor drops the flock
    fd = -1;
}

} // namespace store
