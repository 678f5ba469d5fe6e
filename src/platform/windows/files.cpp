#include "platform/files.h"

#include "platform/windows/wide.h"

// windows.h first: the other Windows headers build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <io.h>

namespace platform {
namespace {

using windows::FailWithLastError;
using windows::WidePath;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// FILETIME counts 100 ns from 1601; the program counts nanoseconds from 1970.
constexpr int64_t kFileTimeAt1970 = 116444736000000000;

HANDLE HandleOf(int fd)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// The handle as a C runtime descriptor, which owns it from then on.
int Adopt(HANDLE handle, int flags)
{
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
    if (fd < 0) {
        CloseHandle(handle);
        errno = EMFILE;
    }
    return fd;
}

int64_t NsOf(const FILETIME& time)
{
    const auto ticks = static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    return (ticks - kFileTimeAt1970) * 100;
}

// A file with a reparse point of another kind (a cloud file's placeholder, a deduplicated
// file) is the file itself; only links and junctions lead elsewhere.
bool IsLink(HANDLE handle)
{
    FILE_ATTRIBUTE_TAG_INFO tag{};
    return GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) &&
           (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           (tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT);
}

bool StatusOfHandle(HANDLE handle, FileStatus& status, bool linkItself = false)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        // A pipe or a console has no such information: it is there, and no file.
        const DWORD error = GetLastError();
        SetLastError(NO_ERROR);
        const DWORD kind = GetFileType(handle);
        if (kind == FILE_TYPE_DISK || (kind == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR)) {
            SetLastError(error);
            return FailWithLastError() == 0;
        }
        status = FileStatus{};
        return true;
    }
    status = FileStatus{};
    if (linkItself && IsLink(handle))
        status.type = FileStatus::Type::Link;
    else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        status.type = FileStatus::Type::Folder;
    else
        status.type = FileStatus::Type::Regular;
    status.size = static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    status.modifiedNs = NsOf(info.ftLastWriteTime);
    status.device = info.dwVolumeSerialNumber;
    status.inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    const bool readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    status.permissions = status.type == FileStatus::Type::Folder ? 0777 : readOnly ? 0444 : 0666;
    return true;
}

bool StatusOfName(const std::string& path, FileStatus& status, bool linkItself)
{
    // Attributes alone: this open never meets another program's sharing.
    HANDLE handle = CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | (linkItself ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return FailWithLastError() == 0;
    const bool known = StatusOfHandle(handle, status, linkItself);
    CloseHandle(handle);
    return known;
}

OVERLAPPED At(int64_t offset)
{
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
    return at;
}

DWORD Part(std::size_t n)
{
    return n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
}

} // namespace

int OpenFile(const std::string& path, OpenFor mode)
{
    DWORD access = GENERIC_READ;
    DWORD creation = OPEN_EXISTING;
    // Folders open for reading, as they do on POSIX, so that StatusOf tells a folder from a file.
    // Links are followed: only an administrator makes them on Windows, not someone sharing a
    // folder, which is why POSIX does not follow them into a new file.
    DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS;
    int crtFlags = _O_RDONLY | _O_BINARY;
    switch (mode) {
    case OpenFor::Reading:
    case OpenFor::ReadingNoWait:
        break;
    case OpenFor::ReadingWriting:
        access = GENERIC_READ | GENERIC_WRITE;
        crtFlags = _O_RDWR | _O_BINARY;
        break;
    case OpenFor::Locking:
        creation = OPEN_ALWAYS;
        break;
    case OpenFor::LockingWriting:
        access = GENERIC_READ | GENERIC_WRITE;
        creation = OPEN_ALWAYS;
        crtFlags = _O_RDWR | _O_BINARY;
        break;
    case OpenFor::Writing:
        access = GENERIC_WRITE;
        creation = CREATE_ALWAYS;
        flags = FILE_ATTRIBUTE_NORMAL;
        crtFlags = _O_WRONLY | _O_BINARY;
        break;
    case OpenFor::WritingNew:
        access = GENERIC_WRITE;
        creation = CREATE_NEW;
        flags = FILE_ATTRIBUTE_NORMAL;
        crtFlags = _O_WRONLY | _O_BINARY;
        break;
    }
    HANDLE handle = CreateFileW(WidePath(path).c_str(), access, kShareAll, nullptr, creation, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return FailWithLastError();
    return Adopt(handle, crtFlags);
}

int CloseFile(int fd)
{
    return _close(fd);
}

int DuplicateFile(int fd)
{
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), HandleOf(fd), GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return FailWithLastError();
    return Adopt(copy, _O_RDONLY | _O_BINARY);
}

bool StatusOf(int fd, FileStatus& status)
{
    HANDLE handle = HandleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    return StatusOfHandle(handle, status);
}

bool StatusOfPath(const std::string& path, FileStatus& status)
{
    return StatusOfName(path, status, false);
}

bool StatusOfLink(const std::string& path, FileStatus& status)
{
    return StatusOfName(path, status, true);
}

int64_t ReadSome(int fd, char* to, std::size_t n)
{
    // The C runtime's read takes a pipe whose writer has gone as its end.
    return _read(fd, to, n > INT_MAX ? INT_MAX : static_cast<unsigned>(n));
}

int64_t ReadAt(int fd, char* to, std::size_t n, int64_t offset)
{
    OVERLAPPED at = At(offset);
    DWORD got = 0;
    if (!ReadFile(HandleOf(fd), to, Part(n), &got, &at))
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : FailWithLastError();
    return got;
}

int64_t WriteSome(int fd, const char* from, std::size_t n)
{
    return _write(fd, from, n > INT_MAX ? INT_MAX : static_cast<unsigned>(n));
}

int64_t WriteAt(int fd, const char* from, std::size_t n, int64_t offset)
{
    OVERLAPPED at = At(offset);
    DWORD written = 0;
    if (!WriteFile(HandleOf(fd), from, Part(n), &written, &at))
        return FailWithLastError();
    return written;
}

int64_t ReadPosition(int fd)
{
    if (GetFileType(HandleOf(fd)) != FILE_TYPE_DISK)
        return -1;
    return _lseeki64(fd, 0, SEEK_CUR);
}

int SyncFile(int fd)
{
    return FlushFileBuffers(HandleOf(fd)) ? 0 : FailWithLastError();
}

void SyncFolder(const std::string&) {}

void StartWriteBack(int, int64_t, int64_t) {}

int SetModifiedTime(int fd, int64_t modifiedNs)
{
    const auto ticks = static_cast<uint64_t>(modifiedNs / 100 + kFileTimeAt1970);
    FILETIME time{};
    time.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFF);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return SetFileTime(HandleOf(fd), nullptr, nullptr, &time) ? 0 : FailWithLastError();
}

int SetPermissions(int, uint32_t)
{
    // A new file takes its folder's access rights, which is what the user set up there.
    return 0;
}

int Resize(int fd, int64_t size)
{
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = size;
    return SetFileInformationByHandle(HandleOf(fd), FileEndOfFileInfo, &end, sizeof end) ? 0 : FailWithLastError();
}

int RenameFile(const std::string& from, const std::string& to)
{
    // Written through: the rename is on the disk when the call returns.
    return MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : FailWithLastError();
}

int AddName(const std::string&, const std::string&)
{
    errno = ENOTSUP;
    return -1;
}

int RemoveFile(const std::string& path)
{
    return DeleteFileW(WidePath(path).c_str()) ? 0 : FailWithLastError();
}

int MakeFolder(const std::string& path)
{
    return CreateDirectoryW(WidePath(path).c_str(), nullptr) ? 0 : FailWithLastError();
}

bool CanWriteFolder(const std::string& path)
{
    // Windows' access rights cannot be read off attributes: a file is made and dropped at once.
    std::string probe = path;
    if (!probe.empty() && !IsSeparator(probe.back()))
        probe.push_back('\\');
    probe += ".tovane-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetCurrentThreadId()) + ".tmp";
    HANDLE handle = CreateFileW(WidePath(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(handle);
    return true;
}

std::string ResolveLink(const std::string& path)
{
    // Windows replaces a link itself, not the file it leads to; links to files are rare there.
    return path;
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

const char* MapFile(int fd, std::size_t size)
{
    HANDLE mapping = CreateFileMappingW(HandleOf(fd), nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping == nullptr)
        return nullptr;
    // The view keeps the mapping object alive once its handle is closed.
    void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, size);
    CloseHandle(mapping);
    return static_cast<const char*>(view);
}

void UnmapFile(const char* bytes, std::size_t)
{
    UnmapViewOfFile(bytes);
}

} // namespace platform
