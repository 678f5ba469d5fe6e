/*
 * Gives numbered access to a file of fixed-size records through a descriptor. RecordFile opens a
 * path, or a duplicate of a pinned descriptor, and counts the whole records in the file's size. It
 * reads and writes records by 1-based number and lends the first records as a HeldRecords, which
 * is either a memory mapping or a heap copy. Faults carry the file's name and the OS error. Moves
 * hand over the descriptor or the mapping and clear them in the source, so exactly one object
 * releases each.
 */
#include "store/record_file.h"

#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

namespace store {

HeldRecords::HeldRecords(HeldRecords&& other) noexcept
{
    *this = std::move(other);
}

HeldRecords& HeldRecords::operator=(HeldRecords&& other) noexcept
{
    if (this != &other) {
        Release();
        mapping = std::exchange(other.mapping, nullptr);
        mappedSize = std::exchange(other.mappedSize, 0);
        copy = std::move(other.copy);
        // Set from this object's own storage, so it points at the taken mapping, or at the buffer
        // now owned here.
        bytes = mapping != nullptr ? mapping : copy.data();
        other.bytes = nullptr;
        count = std::exchange(other.count, 0);
        recordSize = other.recordSize;
    }
    return *this;
}

HeldRecords::~HeldRecords()
{
    Release();
}

// Clearing every member makes a second Release, or one on an empty object, do nothing.
void HeldRecords::Release()
{
    if (mapping != nullptr)
        platform::UnmapFile(mapping, mappedSize);
    mapping = nullptr;
    mappedSize = 0;
    copy = {};
    bytes = nullptr;
    count = 0;
}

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
    // Closing and resetting first means that a failed open leaves no old descriptor and a count of
    // 0.
    Close();
    fileName = std::move(name);
    recordSize = size;
    recordCount = 0;
    fd = platform::OpenFile(path, access == Access::ReadOnly ? platform::OpenFor::Reading
                                                             : platform::OpenFor::ReadingWriting);
    // A missing file is reported as Missing, apart from the other open failures.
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
    // A negative pinned descriptor means pinning failed earlier; openError is the errno recorded
    // then.
    if (pinnedFd < 0)
        return Make(openError == ENOENT ? FaultKind::Missing : FaultKind::CannotOpen, openError);
    // The duplicate is this object's own, closed by Close, so the pinned descriptor stays with its
    // owner.
    fd = platform::DuplicateFile(pinnedFd);
    if (fd < 0)
        return Make(FaultKind::CannotOpen, errno);
    return TakeOpened();
}

Fault RecordFile::TakeOpened()
{
    platform::FileStatus status;
    if (!platform::StatusOf(fd, status) || !status.Regular()) {
        // A file that exists but is not a regular file, such as a folder, is reported with EISDIR.
        const int error = status.Regular() ? errno : EISDIR;
        Close();
        return Make(FaultKind::CannotOpen, error);
    }
    // Trailing bytes short of a record are not counted: 1000 bytes of 420-byte records make 2
    // records. The count is capped at the int32 range that record numbers use.
    const auto records = status.size / recordSize;
    recordCount = static_cast<int32_t>(std::min<int64_t>(records, std::numeric_limits<int32_t>::max()));
    return {};
}

namespace {

FileIdentity IdentityOf(const platform::FileStatus& status)
{
    FileIdentity identity;
    identity.present = true;
    identity.device = status.device;
    identity.inode = status.inode;
    identity.size = status.size;
    identity.modifiedNs = status.modifiedNs;
    return identity;
}

} // namespace

FileIdentity IdentityOfDescriptor(int descriptor)
{
    platform::FileStatus status;
    if (descriptor < 0 || !platform::StatusOf(descriptor, status))
        return {};
    return IdentityOf(status);
}

FileIdentity IdentityOfPath(const std::string& path)
{
    platform::FileStatus status;
    if (!platform::StatusOfPath(path, status))
        return {};
    return IdentityOf(status);
}

FileIdentity RecordFile::Identity() const
{
    return IdentityOfDescriptor(fd);
}

void RecordFile::Close()
{
    if (fd >= 0)
        platform::CloseFile(fd);
    fd = -1;
}

Fault RecordFile::ReadRange(int32_t first, int32_t count, char* out) const
{
    if (fd < 0)
        return Make(FaultKind::CannotRead, EBADF);
    if (count <= 0)
        return {};
    // Records are numbered from 1. In a file of 4 records, first = 3 with count = 2 reads records
    // 3 and 4, since 4 - 3 + 1 = 2 remain. Comparing count with what remains avoids adding first +
    // count.
    if (first < 1 || first > recordCount || count > recordCount - first + 1)
        return Make(FaultKind::Damaged);
    const auto total = static_cast<std::size_t>(count) * static_cast<std::size_t>(recordSize);
    auto offset = static_cast<int64_t>(first - 1) * recordSize;
    std::size_t done = 0;
    // ReadAt may return fewer bytes than asked, so the loop goes on until the whole range is in.
    while (done < total) {
        const int64_t n = platform::ReadAt(fd, out + done, total - done, offset);
        if (n < 0)
            return Make(FaultKind::CannotRead, errno);
        if (n == 0) // the file shrank since it was opened
            return Make(FaultKind::Damaged);
        done += static_cast<std::size_t>(n);
        offset += n;
    }
    return {};
}

Fault RecordFile::Hold(int32_t count, HeldRecords& held) const
{
    // Releasing first means a failed Hold never leaves an earlier mapping or copy behind in held.
    held.Release();
    if (fd < 0)
        return Make(FaultKind::CannotRead, EBADF);
    if (count < 0 || count > recordCount)
        return Make(FaultKind::Damaged);
    held.recordSize = static_cast<std::size_t>(recordSize);
    const std::size_t size = static_cast<std::size_t>(count) * held.recordSize;
    // Zero records need neither a mapping nor a buffer; bytes stays null and count is 0.
    if (size == 0) {
        held.count = count;
        return {};
    }
    // A mapping past the end of the file would fault at the first read of the missing part.
    platform::FileStatus status;
    if (!platform::StatusOf(fd, status))
        return Make(FaultKind::CannotRead, errno);
    if (static_cast<std::size_t>(status.size) < size)
        return Make(FaultKind::Damaged);
    // Mapping costs only the pages a search touches. The data files are replaced by renames,
    // never cut in place, so a mapping of the open file keeps its bytes.
    if (const char* mapping = platform::MapFile(fd, size)) {
        held.mapping = mapping;
        held.mappedSize = size;
        held.bytes = mapping;
        held.count = count;
        return {};
    }
    // When mapping fails, the same records are read into a heap buffer instead.
    held.copy.resize(size);
    if (Fault fault = ReadRange(1, count, held.copy.data())) {
        // The partly filled buffer is dropped, so held stays empty on failure.
        held.Release();
        return fault;
    }
    held.bytes = held.copy.data();
    held.count = count;
    return {};
}

Fault RecordFile::WriteBytes(int32_t n, const char* in)
{
    if (fd < 0)
        return Make(FaultKind::CannotWrite, EBADF);
    // Writes one record in place, or appends one just past the end (n = recordCount + 1); a gap is
    // refused, and so is record number INT32_MAX.
    if (n < 1 || n > recordCount + 1 || n == std::numeric_limits<int32_t>::max())
        return Make(FaultKind::Damaged);
    const auto total = static_cast<std::size_t>(recordSize);
    auto offset = static_cast<int64_t>(n - 1) * recordSize;
    std::size_t done = 0;
    while (done < total) {
        const int64_t w = platform::WriteAt(fd, in + done, total - done, offset);
        if (w < 0)
            return Make(FaultKind::CannotWrite, errno);
        // A write that makes no progress is treated as a full disk.
        if (w == 0)
            return Make(FaultKind::CannotWrite, ENOSPC);
        done += static_cast<std::size_t>(w);
        offset += w;
    }
    // Only an append grows the count; rewriting an existing record leaves it as it is.
    if (n > recordCount)
        recordCount = n;
    return {};
}

} // namespace store
