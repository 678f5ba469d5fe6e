#include "platform/windows/wide.h"
#include "support/permissions.h"

// windows.h first: the other Windows headers build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <cerrno>

namespace testsupport {

bool MakeReadOnly(const std::string& path)
{
    return SetFileAttributesW(platform::windows::WidePath(path).c_str(), FILE_ATTRIBUTE_READONLY) != 0;
}

bool ReadOnlyApplies(const std::string& path)
{
    HANDLE handle = CreateFileW(platform::windows::WidePath(path).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return true;
    CloseHandle(handle);
    return false;
}

UnreadableFile::UnreadableFile(const std::string& filePath) : path(filePath)
{
    // No sharing at all: every other open of the file meets a sharing violation.
    HANDLE handle = CreateFileW(platform::windows::WidePath(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE)
        holder = handle;
}

UnreadableFile::~UnreadableFile()
{
    if (holder != nullptr)
        CloseHandle(static_cast<HANDLE>(holder));
}

bool UnreadableFile::Active() const
{
    return holder != nullptr;
}

int UnreadableFile::Error()
{
    return EBUSY;
}

} // namespace testsupport
