#pragma once

namespace platform {

// Locks between programs (and between open files of one program) on a file opened with
// OpenFile. Each call waits until the lock is granted; -1 with errno when it is refused.
// Closing the file drops its locks.

enum class WholeFileLock
{
    Shared,
    Exclusive,
    None,
};

// A lock over the whole file, as flock takes it: shared among readers, exclusive for one.
int LockWholeFile(int fd, WholeFileLock kind);

// A second, exclusive lock of its own kind on the same file, which never meets the whole-file
// lock: two holders of it exclude each other, whatever whole-file locks are held.
int LockApart(int fd);

} // namespace platform
