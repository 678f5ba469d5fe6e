#include "platform/file_lock.h"

#include "platform/windows/wide.h"

// windows.h first: the other Windows headers build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <io.h>

namespace platform {
namespace {

// Windows locks byte ranges, and a locked range cannot be read or written through another
// handle. Both locks therefore lie far past any byte the file holds (the rebuild's mark makes
// the lock file at most one byte long), one byte each, apart from each other.
constexpr DWORD kWholeFileByte = 0xFFFFFFF0;
constexpr DWORD kApartByte = 0xFFFFFFF1;
constexpr DWORD kHigh = 0x7FFFFFFF;

HANDLE HandleOf(int fd)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

OVERLAPPED At(DWORD low)
{
    OVERLAPPED at{};
    at.Offset = low;
    at.OffsetHigh = kHigh;
    return at;
}

int Lock(int fd, DWORD byte, DWORD flags)
{
    OVERLAPPED at = At(byte);
    return LockFileEx(HandleOf(fd), flags, 0, 1, 0, &at) ? 0 : windows::FailWithLastError();
}

} // namespace

int LockWholeFile(int fd, WholeFileLock kind)
{
    if (kind == WholeFileLock::None) {
        OVERLAPPED at = At(kWholeFileByte);
        // Nothing held is nothing to give up.
        UnlockFileEx(HandleOf(fd), 0, 1, 0, &at);
        return 0;
    }
    return Lock(fd, kWholeFileByte, kind == WholeFileLock::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
}

int LockApart(int fd)
{
    return Lock(fd, kApartByte, LOCKFILE_EXCLUSIVE_LOCK);
}

} // namespace platform
