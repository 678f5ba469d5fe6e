#include "store/folder_lock.h"

#include "platform/file_lock.h"
#include "platform/files.h"

#include <cerrno>
#include <utility>

namespace store {

FolderLock::FolderLock(const std::string& folderPath, Mode mode)
{
    const std::string path = folderPath + std::string(kLockFileName);
    // Read access is enough for the whole-file lock; the rebuild makes the file once and it
    // stays, since removing a lock file would let two holders lock two different files. The
    // rebuild's lock apart needs write access.
    if (mode == Mode::Shared)
        fd = platform::OpenFile(path, platform::OpenFor::Reading);
    else if (mode == Mode::Exclusive)
        fd = platform::OpenFile(path, platform::OpenFor::Locking);
    else
        fd = platform::OpenFile(path, platform::OpenFor::LockingWriting);
    if (fd < 0) {
        osError = mode == Mode::Shared && errno == ENOENT ? 0 : errno;
        return;
    }
    // The rebuild's lock of its own meets another rebuild's, in this process or another, but not
    // the readers' whole-file lock.
    const int result = mode == Mode::Rebuild
                           ? platform::LockApart(fd)
                           : platform::LockWholeFile(fd, mode == Mode::Shared ? platform::WholeFileLock::Shared
                                                                              : platform::WholeFileLock::Exclusive);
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
        platform::CloseFile(fd); // closing the last descriptor drops both locks
    fd = -1;
}

bool FolderLock::LockReadersOut()
{
    if (fd < 0)
        return false;
    if (platform::LockWholeFile(fd, platform::WholeFileLock::Exclusive) != 0) {
        osError = errno;
        return false;
    }
    return true;
}

void FolderLock::LetReadersIn()
{
    if (fd >= 0)
        platform::LockWholeFile(fd, platform::WholeFileLock::None);
}

bool FolderLock::MarkSwitch(bool underWay)
{
    if (fd < 0)
        return false;
    if (platform::Resize(fd, underWay ? 1 : 0) != 0) {
        osError = errno;
        return false;
    }
    return true;
}

bool FolderLock::SwitchMarked() const
{
    platform::FileStatus status;
    return fd >= 0 && platform::StatusOf(fd, status) && status.size > 0;
}

} // namespace store
