#include "store/folder_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace store {
namespace {

int Flock(int fd, int operation)
{
    int result;
    do
        result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

// A write lock on the first byte, owned by the open file description: it meets the same lock
// of another rebuild, in this process or another, but not the readers' flock. Taken on the
// descriptor that later takes the flock, so that where flock is emulated with byte-range
// locks (NFS) the two belong to one owner and never wait for each other.
int LockOutOtherRebuilds(int fd)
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

} // namespace

FolderLock::FolderLock(const std::string& folderPath, Mode mode)
{
    const std::string path = folderPath + std::string(kLockFileName);
    // Read access is enough for flock; the rebuild makes the file once and it stays, since
    // removing a lock file would let two holders lock two different files. The byte-range
    // lock of a rebuild needs write access.
    if (mode == Mode::Shared)
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    else if (mode == Mode::Exclusive)
        fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    else
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        osError = mode == Mode::Shared && errno == ENOENT ? 0 : errno;
        return;
    }
    const int result =
        mode == Mode::Rebuild ? LockOutOtherRebuilds(fd) : Flock(fd, mode == Mode::Shared ? LOCK_SH : LOCK_EX);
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
        ::close(fd); // closing the last descriptor drops the flock and the byte-range lock
    fd = -1;
}

bool FolderLock::LockReadersOut()
{
    if (fd < 0)
        return false;
    if (Flock(fd, LOCK_EX) != 0) {
        osError = errno;
        return false;
    }
    return true;
}

void FolderLock::LetReadersIn()
{
    if (fd >= 0)
        Flock(fd, LOCK_UN);
}

bool FolderLock::MarkSwitch(bool underWay)
{
    if (fd < 0)
        return false;
    if (::ftruncate(fd, underWay ? 1 : 0) != 0) {
        osError = errno;
        return false;
    }
    return true;
}

bool FolderLock::SwitchMarked() const
{
    struct stat st
    {
    };
    return fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0;
}

} // namespace store
