/*
 * Writes new content into a temporary file beside the target and renames it over the target on
 * Commit, so the target holds either its old content or all of the new. Calls go in order:
 * construct, Create, Write any number of times, then Commit. The first OS error is kept in
 * osError, and every later Write, Flush or Commit returns false. The destructor closes the
 * descriptor and removes the temporary unless Commit renamed it.
 */
#include "table/replace_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace table::detail {
namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 20;

// Retries after EINTR and continues after short writes until all n bytes are written.
bool WriteAll(int fd, const char* bytes, std::size_t n, int& error)
{
    while (n > 0) {
        const ssize_t written = ::write(fd, bytes, n);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        bytes += written;
        n -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

// A symbolic link is resolved with realpath so the rename replaces the file it points to; if
// realpath fails, the path is kept as given. For example, "docs/list.csv" gives the folder "docs",
// "/list.csv" gives "/", and "list.csv" gives ".".
ReplaceFile::ReplaceFile(const std::string& targetPath) : target(targetPath)
{
    // A link is replaced where it points, so that the link itself stays.
    char resolved[PATH_MAX];
    struct stat st
    {
    };
    if (::lstat(targetPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(targetPath.c_str(), resolved))
        target = resolved;
    const std::size_t slash = target.find_last_of('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
}

ReplaceFile::~ReplaceFile()
{
    if (fd >= 0)
        ::close(fd);
    if (!committed && !temporary.empty())
        ::unlink(temporary.c_str());
}

// Keeps only the first error, so a later failure does not hide its cause.
bool ReplaceFile::Fail(int error)
{
    if (osError == 0)
        osError = error;
    return false;
}

// The name is ".<name>.<pid>-<counter>-<nanoseconds mod 100000>.tmp"; O_EXCL makes a taken name
// fail with EEXIST, which moves on to the next of up to 100 tries. Any other error stops at once.
bool ReplaceFile::Create()
{
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = target.find_last_of('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    struct stat old
    {
    };
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode))
        return Fail(EISDIR);
    for (int attempt = 0; attempt < 100; ++attempt) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const std::string candidate = folder + "/." + name + "." + std::to_string(::getpid()) + "-" +
                                      std::to_string(counter.fetch_add(1)) + "-" +
                                      std::to_string(now.tv_nsec % 100000) + ".tmp";
        // 0666 under the umask, as any new file of the user's.
        fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            temporary = candidate;
            // Copies the permission, setuid, setgid and sticky bits of the file being replaced; on
            // failure, temporary is already set, so the destructor removes the file.
            if (replacing && ::fchmod(fd, old.st_mode & 07777) != 0)
                return Fail(errno);
            return true;
        }
        if (errno != EEXIST)
            return Fail(errno);
    }
    return Fail(EEXIST);
}

bool ReplaceFile::Flush()
{
    if (osError != 0 || fd < 0)
        return false;
    int error = 0;
    if (!WriteAll(fd, buffer.data(), buffer.size(), error))
        return Fail(error);
    buffer.clear();
    return true;
}

// Bytes collect in the buffer, which is written out once it reaches 1 MiB.
bool ReplaceFile::Write(std::string_view bytes)
{
    if (osError != 0 || fd < 0)
        return false;
    buffer.append(bytes);
    return buffer.size() < kBufferSize || Flush();
}

// Data is flushed, synced and closed before the rename, so the rename never exposes a partial
// file. fd is cleared before close so the destructor does not close it again. A failure to sync
// the folder is ignored.
bool ReplaceFile::Commit()
{
    if (!Flush())
        return false;
    if (::fsync(fd) != 0)
        return Fail(errno);
    const int closing = fd;
    fd = -1;
    if (::close(closing) != 0)
        return Fail(errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return Fail(errno);
    committed = true;
    // The rename itself reaches the disk with the folder.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

} // namespace table::detail
