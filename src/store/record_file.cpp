#include "store/record_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace store {

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd(std::exchange(other.fd, -1)), recordSize(other.recordSize), recordCount(other.recordCount),
      fileName(std::move(other.fileName))
{}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept
{
    if (this != &other) {
        Close();
        fd = std::exchange(other.fd, -1);
        recordSize = other.recordSize;
        recordCount = other.recordCount;
        fileName = std::move(other.fileName);
    }
    return *this;
}

RecordFile::~RecordFile()
{
    Close();
}

Fault RecordFile::Make(FaultKind kind, int osError) const
{
    return Fault{kind, fileName, osError};
}

Fault RecordFile::Open(const std::string& path, std::string name, int32_t size, Access access)
{
    Close();
    fileName = std::move(name);
    recordSize = size;
    recordCount = 0;
    const int flags = (access == Access::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    fd = ::open(path.c_str(), flags);
    if (fd < 0)
        return Make(errno == ENOENT ? FaultKind::Missing : FaultKind::CannotOpen, errno);
    return TakeOpened();
}

Fault RecordFile::OpenPinned(int pinnedFd, int openError, std::string name, int32_t size)
{
    Close();
    fileName = std::move(name);
    recordSize = size;
    recordCount = 0;
    if (pinnedFd < 0)
        return Make(openError == ENOENT ? FaultKind::Missing : FaultKind::CannotOpen, openError);
    fd = ::fcntl(pinnedFd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return Make(FaultKind::CannotOpen, errno);
    return TakeOpened();
}

Fault RecordFile::TakeOpened()
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISREG(st.st_mode) ? errno : EISDIR;
        Close();
        return Make(FaultKind::CannotOpen, error);
    }
    const auto records = static_cast<int64_t>(st.st_size) / recordSize;
    recordCount = static_cast<int32_t>(std::min<int64_t>(records, std::numeric_limits<int32_t>::max()));
    return {};
}

namespace {

FileIdentity IdentityOf(const struct stat& st)
{
    FileIdentity identity;
    identity.present = true;
    identity.device = static_cast<uint64_t>(st.st_dev);
    identity.inode = static_cast<uint64_t>(st.st_ino);
    identity.size = static_cast<int64_t>(st.st_size);
    identity.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return identity;
}

} // namespace

FileIdentity IdentityOfDescriptor(int descriptor)
{
    struct stat st
    {
    };
    if (descriptor < 0 || ::fstat(descriptor, &st) != 0)
        return {};
    return IdentityOf(st);
}

FileIdentity IdentityOfPath(const std::string& path)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return IdentityOf(st);
}

FileIdentity RecordFile::Identity() const
{
    return IdentityOfDescriptor(fd);
}

void RecordFile::Close()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

Fault RecordFile::ReadRange(int32_t first, int32_t count, char* out) const
{
    if (fd < 0)
        return Make(FaultKind::CannotRead, EBADF);
    if (count <= 0)
        return {};
    if (first < 1 || first > recordCount || count > recordCount - first + 1)
        return Make(FaultKind::Damaged);
    const auto total = static_cast<std::size_t>(count) * static_cast<std::size_t>(recordSize);
    auto offset = static_cast<off_t>(first - 1) * recordSize;
    std::size_t done = 0;
    while (done < total) {
        const ssize_t n = ::pread(fd, out + done, total - done, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Make(FaultKind::CannotRead, errno);
        }
        if (n == 0) // the file shrank since it was opened
            return Make(FaultKind::Damaged);
        done += static_cast<std::size_t>(n);
        offset += n;
    }
    return {};
}

Fault RecordFile::WriteBytes(int32_t n, const char* in)
{
    if (fd < 0)
        return Make(FaultKind::CannotWrite, EBADF);
    if (n < 1 || n > recordCount + 1 || n == std::numeric_limits<int32_t>::max())
        return Make(FaultKind::Damaged);
    const auto total = static_cast<std::size_t>(recordSize);
    auto offset = static_cast<off_t>(n - 1) * recordSize;
    std::size_t done = 0;
    while (done < total) {
        const ssize_t w = ::pwrite(fd, in + done, total - done, offset);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return Make(FaultKind::CannotWrite, errno);
        }
        if (w == 0)
            return Make(FaultKind::CannotWrite, ENOSPC);
        done += static_cast<std::size_t>(w);
        offset += w;
    }
    if (n > recordCount)
        recordCount = n;
    return {};
}

} // namespace store
