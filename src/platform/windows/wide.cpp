/*
 * Converts text between the program's UTF-8 and the UTF-16 of Windows' wide functions, rewrites
 * paths too long for the classic limit as absolute "\\?\" paths, and maps Windows error codes to
 * errno values. Each conversion first asks Windows for the output length with a null buffer, then
 * converts into a string of exactly that length. FailWithLastError feeds GetLastError through
 * ErrnoOf, so a wrapper can return -1 with errno set as a POSIX call would.
 */
#include "platform/windows/wide.h"

// windows.h first: the other Windows headers build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <cerrno>

namespace platform::windows {

std::wstring Wide(std::string_view utf8)
{
    // Empty input returns early because a zero input length makes the Windows conversion fail
    // rather than report zero.
    if (utf8.empty())
        return {};
    // The input goes in with its explicit length, so no terminating NUL is counted or written; n
    // is the number of UTF-16 units needed.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string Narrow(std::wstring_view utf16)
{
    if (utf16.empty())
        return {};
    // Same two-call pattern as Wide: the first call only measures the UTF-8 bytes needed.
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring WidePath(const std::string& utf8)
{
    std::wstring path = Wide(utf8);
    // The classic limit counts the terminating NUL, and a folder must leave room for a file's
    // 8.3 name inside it.
    constexpr std::size_t kClassicLimit = MAX_PATH - 12;
    // A path below the threshold passes unchanged, and so does one that already starts with the
    // prefix. With MAX_PATH at 260 the threshold is 248, so a 247-unit path stays as given and a
    // 248-unit one is rewritten.
    if (path.size() < kClassicLimit || path.rfind(L"\\\\?\\", 0) == 0)
        return path;
    // The prefix turns off Windows' own path normalisation, so the path is made absolute first.
    // This size query counts the terminating NUL.
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return path;
    std::wstring full(needed, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    // On success the second call returns the length without the NUL. A result at or above needed
    // means the buffer was too small, and any failure keeps the unprefixed path.
    if (written == 0 || written >= needed)
        return path;
    full.resize(written);
    // A network path \\server\share\x becomes \\?\UNC\server\share\x: its two leading backslashes
    // are dropped because the UNC prefix supplies them.
    if (full.rfind(L"\\\\", 0) == 0) // \\server\share\...
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

int ErrnoOf(unsigned long windowsError)
{
    // Any Windows error not listed here, including one with no close POSIX counterpart, falls to
    // EIO.
    switch (windowsError) {
    case ERROR_SUCCESS:
        return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_CANNOT_MAKE:
    case ERROR_PRIVILEGE_NOT_HELD:
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
    case ERROR_DELETE_PENDING:
        return EBUSY;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
        return ENOTSUP;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return EPIPE;
    default:
        return EIO;
    }
}

int FailWithLastError()
{
    // GetLastError is read first, before any other call could overwrite it.
    errno = ErrnoOf(GetLastError());
    return -1;
}

} // namespace platform::windows
