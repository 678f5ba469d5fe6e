#pragma once

#include "store/fault.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace store {

// What tells one data file from another under the same name: a rebuild gives every file a
// new one.
struct FileIdentity
{
    bool present = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

enum class Access
{
    ReadOnly,
    ReadWrite,
};

// The first records of a record file, held in memory for reading by number: mapped, or read
// whole where the file cannot be mapped. Stays valid after the file is closed.
class HeldRecords
{
public:
    HeldRecords() = default;
    HeldRecords(const HeldRecords&) = delete;
    HeldRecords& operator=(const HeldRecords&) = delete;
    HeldRecords(HeldRecords&& other) noexcept;
    HeldRecords& operator=(HeldRecords&& other) noexcept;
    ~HeldRecords();

    int32_t Count() const { return count; }
    // Record n, 1 <= n <= Count(): the record's bytes.
    const char* Record(int32_t n) const { return bytes + static_cast<std::size_t>(n - 1) * recordSize; }

private:
    friend class RecordFile;
    void Release();

    const char* bytes = nullptr;
    const char* mapping = nullptr; // what UnmapFile releases, when mapped
    std::size_t mappedSize = 0;
    std::vector<char> copy; // the bytes, when read
    int32_t count = 0;
    std::size_t recordSize = 0;
};

// One fixed-length record file, open from Open() to Close() or destruction. Records are
// numbered from 1; a record number outside the file is refused as damage, never read past.
class RecordFile
{
public:
    RecordFile() = default;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;
    ~RecordFile();

    // Opens an existing file; a missing file is a fault, never created here.
    Fault Open(const std::string& path, std::string fileName, int32_t recordSize, Access access);
    // Reads a file that a pinned folder holds open (fd), through a descriptor of its own; fd -1
    // with openError is the fault its open met.
    Fault OpenPinned(int pinnedFd, int openError, std::string fileName, int32_t recordSize);
    void Close();
    bool IsOpen() const { return fd >= 0; }

    // Whole records in the file as it was opened (a partial record at the end is not counted).
    int32_t RecordCount() const { return recordCount; }
    // The open file's identity now; not present when closed.
    FileIdentity Identity() const;
    const std::string& FileName() const { return fileName; }

    // Reads records first .. first + count - 1 into out (count * record size bytes).
    Fault ReadRange(int32_t first, int32_t count, char* out) const;
    Fault ReadBytes(int32_t n, char* out) const { return ReadRange(n, 1, out); }
    // Holds records 1 .. count in memory; a count beyond the file is damage.
    Fault Hold(int32_t count, HeldRecords& held) const;
    // Writes record n; n may be one past the end, which lengthens the file.
    Fault WriteBytes(int32_t n, const char* in);

    template <typename Record> Fault Read(int32_t n, Record& record) const;
    template <typename Record> Fault Write(int32_t n, const Record& record);

private:
    Fault Make(FaultKind kind, int osError = 0) const;
    // Checks the file just opened into fd and counts its records.
    Fault TakeOpened();

    int fd = -1;
    int32_t recordSize = 0;
    int32_t recordCount = 0;
    std::string fileName;
};

// The identity of an open file, or of the file under a path; not present when unreadable.
FileIdentity IdentityOfDescriptor(int fd);
FileIdentity IdentityOfPath(const std::string& path);

} // namespace store

#include "store/records.h"

namespace store {

template <typename Record> Fault RecordFile::Read(int32_t n, Record& record) const
{
    char buffer[kRecordSize<Record>];
    if (recordSize != kRecordSize<Record>)
        return Make(FaultKind::Damaged);
    if (Fault fault = ReadBytes(n, buffer))
        return fault;
    Decode(buffer, record);
    return {};
}

template <typename Record> Fault RecordFile::Write(int32_t n, const Record& record)
{
    char buffer[kRecordSize<Record>];
    if (recordSize != kRecordSize<Record>)
        return Make(FaultKind::Damaged);
    Encode(record, buffer);
    return WriteBytes(n, buffer);
}

} // namespace store
