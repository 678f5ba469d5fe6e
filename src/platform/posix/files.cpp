/*
 * Thin POSIX wrappers behind the platform file API. Each call maps to one system call on a
 * descriptor or path and hands back its result unchanged, so -1 means failure with errno left for
 * the caller. Open modes become open flags through Flags, and fstat, stat and lstat all fill a
 * FileStatus through StatusFrom. Opens, reads and writes are repeated when a signal interrupts
 * them.
 */
#include "platform/files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Each open mode becomes open(2) flags. The locking modes and Writing add O_NOFOLLOW, so a
// symbolic link at the path makes the open fail instead of acting on its target. WritingNew's
// O_EXCL makes it fail with EEXIST when anything is already at the path, and ReadingNoWait's
// O_NONBLOCK keeps the open from waiting on a FIFO that has no writer.
int Flags(OpenFor mode)
{
    switch (mode) {
    case OpenFor::Reading:
        return O_RDONLY;
    case OpenFor::ReadingNoWait:
        return O_RDONLY | O_NOCTTY | O_NONBLOCK;
    case OpenFor::ReadingWriting:
        return O_RDWR;
    case OpenFor::Locking:
        return O_RDONLY | O_CREAT | O_NOFOLLOW;
    case OpenFor::LockingWriting:
        return O_RDWR | O_CREAT | O_NOFOLLOW;
    case OpenFor::Writing:
        return O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW;
    case OpenFor::WritingNew:
        return O_WRONLY | O_CREAT | O_EXCL;
    }
    return O_RDONLY;
}

FileStatus StatusFrom(const struct stat& st)
{
    FileStatus status;
    status.type = S_ISREG(st.st_mode)   ? FileStatus::Type::Regular
                  : S_ISDIR(st.st_mode) ? FileStatus::Type::Folder
                  : S_ISLNK(st.st_mode) ? FileStatus::Type::Link
                                        : FileStatus::Type::Other;
    status.size = static_cast<int64_t>(st.st_size);
    // Whole seconds and nanoseconds combine into one count: 2 s plus 500'000'000 ns gives
    // 2'500'000'000.
    status.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    status.device = static_cast<uint64_t>(st.st_dev);
    status.inode = static_cast<uint64_t>(st.st_ino);
    // Keeps the permission bits together with setuid, setgid and sticky; the file type bits are
    // dropped.
    status.permissions = static_cast<uint32_t>(st.st_mode & 07777);
    return status;
}

} // namespace

int OpenFile(const std::string& path, OpenFor mode)
{
    // 0666 under the umask, as any new file of the user's (the lock file: 0644).
    const mode_t permissions = mode == OpenFor::Locking || mode == OpenFor::LockingWriting ? 0644 : 0666;
    int fd;
    // The open is repeated only when a signal interrupted it; any other failure returns -1 with
    // errno set. O_CLOEXEC keeps the descriptor out of programs this process starts.
    do
        fd = ::open(path.c_str(), Flags(mode) | O_CLOEXEC, permissions);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int CloseFile(int fd)
{
    return ::close(fd);
}

int DuplicateFile(int fd)
{
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

bool StatusOf(int fd, FileStatus& status)
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        return false;
    status = StatusFrom(st);
    return true;
}

bool StatusOfPath(const std::string& path, FileStatus& status)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return false;
    status = StatusFrom(st);
    return true;
}

bool StatusOfLink(const std::string& path, FileStatus& status)
{
    struct stat st
    {
    };
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    status = StatusFrom(st);
    return true;
}

int64_t ReadSome(int fd, char* to, std::size_t n)
{
    ssize_t got;
    // Returns the byte count, 0 at end of file, or -1; a short read is returned as it is and is
    // not repeated.
    do
        got = ::read(fd, to, n);
    while (got < 0 && errno == EINTR);
    return got;
}

int64_t ReadAt(int fd, char* to, std::size_t n, int64_t offset)
{
    ssize_t got;
    do
        got = ::pread(fd, to, n, static_cast<off_t>(offset));
    while (got < 0 && errno == EINTR);
    return got;
}

int64_t WriteSome(int fd, const char* from, std::size_t n)
{
    ssize_t written;
    do
        written = ::write(fd, from, n);
    while (written < 0 && errno == EINTR);
    return written;
}

int64_t WriteAt(int fd, const char* from, std::size_t n, int64_t offset)
{
    ssize_t written;
    do
        written = ::pwrite(fd, from, n, static_cast<off_t>(offset));
    while (written < 0 && errno == EINTR);
    return written;
}

int64_t ReadPosition(int fd)
{
    return static_cast<int64_t>(::lseek(fd, 0, SEEK_CUR));
}

int SyncFile(int fd)
{
    return ::fsync(fd);
}

void SyncFolder(const std::string& path)
{
    // Syncing the folder itself is what makes a rename or a new name in it durable. A folder that
    // cannot be opened is skipped and nothing is reported.
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void StartWriteBack(int fd, int64_t offset, int64_t size)
{
#ifdef __linux__
    // A failure here only loses the head start.
    ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
    (void)offset;
    (void)size;
#endif
}

int SetModifiedTime(int fd, int64_t modifiedNs)
{
    // Index 0 is the access time, which UTIME_OMIT leaves as it is; index 1 is the modification
    // time.
    timespec times[2] = {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(modifiedNs / 1'000'000'000);
    times[1].tv_nsec = static_cast<long>(modifiedNs % 1'000'000'000);
    // C++ division rounds toward zero, so a moment before 1970 leaves a negative remainder. For
    // example -1'500'000'000 ns splits into -1 s and -500'000'000 ns, which this step turns into
    // -2 s and 500'000'000 ns.
    if (times[1].tv_nsec < 0) {
        times[1].tv_nsec += 1'000'000'000;
        --times[1].tv_sec;
    }
    return ::futimens(fd, times);
}

int SetPermissions(int fd, uint32_t permissions)
{
    return ::fchmod(fd, static_cast<mode_t>(permissions));
}

int Resize(int fd, int64_t size)
{
    return ::ftruncate(fd, static_cast<off_t>(size));
}

int RenameFile(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str());
}

int AddName(const std::string& existing, const std::string& newName)
{
    return ::link(existing.c_str(), newName.c_str());
}

int RemoveFile(const std::string& path)
{
    return ::unlink(path.c_str());
}

int MakeFolder(const std::string& path)
{
    return ::mkdir(path.c_str(), 0700);
}

bool CanWriteFolder(const std::string& path)
{
    return ::access(path.c_str(), W_OK) == 0;
}

std::string ResolveLink(const std::string& path)
{
    char resolved[PATH_MAX];
    struct stat st
    {
    };
    // Only a path whose last component is a symbolic link is replaced, by its fully resolved
    // absolute path. Any other path, or a resolution that fails, comes back unchanged.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(path.c_str(), resolved))
        return resolved;
    return path;
}

bool IsSeparator(char c)
{
    return c == '/';
}

const char* MapFile(int fd, std::size_t size)
{
    // Makes a private, read-only mapping of the first size bytes and returns nullptr on failure.
    // UnmapFile must later be given the same size.
    void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    return mapping == MAP_FAILED ? nullptr : static_cast<const char*>(mapping);
}

void UnmapFile(const char* bytes, std::size_t size)
{
    ::munmap(const_cast<char*>(bytes), size);
}

} // namespace platform
