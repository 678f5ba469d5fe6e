#include "platform/recycle_bin.h"

#include "platform/files.h"
#include "platform/windows/wide.h"

// windows.h first: the other Windows headers build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <shellapi.h>

namespace platform {

bool RecycleBin::MoveToTrash(const std::string& path)
{
    // The shell wants a full path (it records where the file came from), ended by two NULs, and
    // takes no "\\?\" path: a file too deep for it is refused and left where it is.
    const std::wstring name = windows::Wide(path);
    const DWORD needed = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (needed == 0 || needed > MAX_PATH)
        return false;
    std::wstring full(needed + 1, L'\0');
    if (GetFullPathNameW(name.c_str(), needed, full.data(), nullptr) == 0)
        return false;
    // The shell is loaded only for this: linked, it would cost every start of the program.
    HMODULE shell = LoadLibraryW(L"shell32.dll");
    if (shell == nullptr)
        return false;
    using Operate = int(WINAPI*)(LPSHFILEOPSTRUCTW);
    const auto operate =
        reinterpret_cast<Operate>(reinterpret_cast<void*>(GetProcAddress(shell, "SHFileOperationW")));
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = full.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NO_UI;
    const bool moved = operate != nullptr && operate(&operation) == 0 && !operation.fAnyOperationsAborted;
    FreeLibrary(shell);
    if (!moved)
        return false;
    FileStatus status;
    return !StatusOfLink(path, status);
}

bool RecycleBin::MoveToTrashAs(const std::string& path, const std::string&)
{
    return MoveToTrash(path);
}

} // namespace platform
