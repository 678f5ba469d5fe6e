#include "platform/folder_gate.h"

#include "platform/windows/wide.h"

// windows.h first: the other Windows headers build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <string>

namespace platform {

// Windows locks no folder: a mutex named after the folder's identity (its volume and file index,
// so that two spellings of one folder meet) stands in for it.
FolderGate::FolderGate(const std::string& folderPath)
{
    HANDLE folder = CreateFileW(windows::WidePath(folderPath).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        return;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(folder, &info);
    CloseHandle(folder);
    if (!known)
        return;
    const std::wstring name = L"Local\\tovane-folder-" + std::to_wstring(info.dwVolumeSerialNumber) + L"-" +
                              std::to_wstring(info.nFileIndexHigh) + L"-" + std::to_wstring(info.nFileIndexLow);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex == nullptr)
        return;
    // An abandoned gate (its holder ended without leaving it) is taken over.
    const DWORD waited = WaitForSingleObject(mutex, INFINITE);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(mutex);
        return;
    }
    held = reinterpret_cast<intptr_t>(mutex);
}

FolderGate::~FolderGate()
{
    if (held == -1)
        return;
    HANDLE mutex = reinterpret_cast<HANDLE>(held);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

} // namespace platform
