/*
 * Drives the system's COM open and save dialogs. Each chooser creates its dialog, adds options, a
 * title, file types from a Qt-style filter string and a starting folder, shows the dialog owned by
 * the window, then turns the chosen shell items into UTF-8 filesystem paths. ComPointer releases
 * each COM object at scope end, and FilterSpecs turns "name (patterns)" entries separated by ";;"
 * into the dialogs' types. A cancelled or failed dialog gives an empty result.
 */
#include "platform/places.h"
#include "platform/win32/desktop.h"
#include "platform/win32/shell_calls.h"
#include "platform/windows/wide.h"

#include <knownfolders.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <string_view>

namespace platform::win32 {
namespace {

using windows::Narrow;
using windows::Wide;

// Releases a COM object at the end of its scope.
template <typename Interface> class ComPointer
{
public:
    ComPointer() = default;
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;
    ~ComPointer()
    {
        if (object != nullptr)
            object->Release();
    }
    // Out and OutVoid hand the empty slot to a call that fills it; whatever that call stores is
    // then released by the destructor.
    Interface** Out() { return &object; }
    void** OutVoid() { return reinterpret_cast<void**>(&object); }
    Interface* operator->() const { return object; }
    explicit operator bool() const { return object != nullptr; }
    Interface* Get() const { return object; }

private:
    Interface* object = nullptr;
};

std::string PathOf(IShellItem* item)
{
    PWSTR path = nullptr;
    // A null item, or one with no filesystem path, gives an empty string, which callers treat as
    // nothing chosen.
    if (item == nullptr || FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)))
        return {};
    std::string narrow = Narrow(path);
    FreeComMemory(path);
    return narrow;
}

// The user's known folder (Downloads, Documents) as a shell item; nothing where it is not there.
bool SetKnownFolder(IFileDialog* dialog, REFKNOWNFOLDERID id)
{
    // Both shell32 functions are looked up by name through ShellCall; if either cannot be had, no
    // folder is set.
    auto* getPath =
        ShellCall<HRESULT WINAPI(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*)>(L"shell32.dll", "SHGetKnownFolderPath");
    auto* fromPath =
        ShellCall<HRESULT WINAPI(PCWSTR, IBindCtx*, REFIID, void**)>(L"shell32.dll", "SHCreateItemFromParsingName");
    if (getPath == nullptr || fromPath == nullptr)
        return false;
    PWSTR path = nullptr;
    if (FAILED(getPath(id, KF_FLAG_DEFAULT, nullptr, &path)))
        return false;
    // The folder is used only when it exists and is a directory; otherwise SetKnownFolder returns
    // false and the caller may try another.
    const DWORD attributes = GetFileAttributesW(path);
    ComPointer<IShellItem> folder;
    const bool found = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                       SUCCEEDED(fromPath(path, nullptr, IID_IShellItem, folder.OutVoid()));
    FreeComMemory(path);
    if (found)
        dialog->SetFolder(folder.Get());
    return found;
}

void SetFilters(IFileDialog* dialog, const std::vector<FilterSpec>& specs)
{
    // The table points into the specs' strings, so the specs must outlive the SetFileTypes call;
    // an empty list leaves the dialog's own types.
    std::vector<COMDLG_FILTERSPEC> table;
    for (const FilterSpec& filter : specs)
        table.push_back({filter.name.c_str(), filter.patterns.c_str()});
    if (!table.empty())
        dialog->SetFileTypes(static_cast<UINT>(table.size()), table.data());
}

} // namespace

std::vector<FilterSpec> FilterSpecs(const std::string& filters)
{
    std::vector<FilterSpec> specs;
    std::string_view rest = filters;
    while (!rest.empty()) {
        // Example: "説明 (*.zip *.csv);;すべてのファイル (*)" splits into two entries; the first keeps its
        // whole text as the name and yields "*.zip;*.csv", the second yields "*.*".
        const std::size_t end = rest.find(";;");
        const std::string_view one = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
        // The last parentheses hold the patterns; an entry without them, or with ) before (, is
        // skipped.
        const std::size_t open = one.rfind('(');
        const std::size_t close = one.rfind(')');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open)
            continue;
        std::string patterns;
        std::string_view list = one.substr(open + 1, close - open - 1);
        while (!list.empty()) {
            // Patterns are split at single blanks; runs of blanks give empty pieces, which are
            // skipped.
            const std::size_t blank = list.find(' ');
            const std::string_view pattern = list.substr(0, blank);
            list = blank == std::string_view::npos ? std::string_view() : list.substr(blank + 1);
            if (pattern.empty())
                continue;
            if (!patterns.empty())
                patterns += ';';
            // Qt's "*" is every file; Windows writes it "*.*" for names with no dot too.
            patterns += pattern == "*" ? std::string("*.*") : std::string(pattern);
        }
        if (!patterns.empty())
            specs.push_back({Wide(std::string(one)), Wide(patterns)});
    }
    return specs;
}

std::vector<std::string> Win32FileChooser::ChooseDownloadedFiles(const std::string& caption, const std::string& filter)
{
    ComPointer<IFileOpenDialog> dialog;
    if (FAILED(CreateInstance(CLSID_FileOpenDialog, IID_IFileOpenDialog, dialog.OutVoid())))
        return {};
    DWORD options = 0;
    dialog->GetOptions(&options);
    // Several files may be picked; each must exist and be a filesystem file.
    dialog->SetOptions(options | FOS_ALLOWMULTISELECT | FOS_FILEMUSTEXIST | FOS_FORCEFILESYSTEM);
    dialog->SetTitle(Wide(caption).c_str());
    SetFilters(dialog.Get(), FilterSpecs(filter));
    // Starts in Downloads, or in the profile folder when Downloads is absent.
    if (!SetKnownFolder(dialog.Get(), FOLDERID_Downloads))
        SetKnownFolder(dialog.Get(), FOLDERID_Profile);
    // Show fails when the user cancels, which returns no paths.
    if (FAILED(dialog->Show(owner)))
        return {}; // cancelled
    ComPointer<IShellItemArray> chosen;
    if (FAILED(dialog->GetResults(chosen.Out())))
        return {};
    DWORD count = 0;
    chosen->GetCount(&count);
    std::vector<std::string> paths;
    // Items that fail or have no filesystem path are left out, so the list may be shorter than the
    // count.
    for (DWORD i = 0; i < count; ++i) {
        ComPointer<IShellItem> item;
        if (SUCCEEDED(chosen->GetItemAt(i, item.Out())))
            if (std::string path = PathOf(item.Get()); !path.empty())
                paths.push_back(std::move(path));
    }
    return paths;
}

std::string Win32FileChooser::ChooseListToOpen(const std::string& caption, const std::string& filter)
{
    ComPointer<IFileOpenDialog> dialog;
    if (FAILED(CreateInstance(CLSID_FileOpenDialog, IID_IFileOpenDialog, dialog.OutVoid())))
        return {};
    DWORD options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_FILEMUSTEXIST | FOS_FORCEFILESYSTEM);
    dialog->SetTitle(Wide(caption).c_str());
    SetFilters(dialog.Get(), FilterSpecs(filter));
    // Starts in Documents, falling back to Downloads.
    if (!SetKnownFolder(dialog.Get(), FOLDERID_Documents))
        SetKnownFolder(dialog.Get(), FOLDERID_Downloads);
    ComPointer<IShellItem> item;
    // Both a cancel and an unreadable result return an empty path.
    if (FAILED(dialog->Show(owner)) || FAILED(dialog->GetResult(item.Out())))
        return {};
    return PathOf(item.Get());
}

SaveChoice Win32FileChooser::ChooseListToSave(const std::string& caption, const std::string& filters,
                                              const std::string& suggestedPath)
{
    ComPointer<IFileSaveDialog> dialog;
    if (FAILED(CreateInstance(CLSID_FileSaveDialog, IID_IFileSaveDialog, dialog.OutVoid())))
        return {};
    DWORD options = 0;
    dialog->GetOptions(&options);
    // The dialog itself asks before overwriting an existing file.
    dialog->SetOptions(options | FOS_OVERWRITEPROMPT | FOS_FORCEFILESYSTEM);
    dialog->SetTitle(Wide(caption).c_str());
    const std::vector<FilterSpec> specs = FilterSpecs(filters);
    SetFilters(dialog.Get(), specs);
    // A name alone goes in the documents folder; a path names its own folder.
    const std::size_t separator = suggestedPath.find_last_of("\\/");
    if (separator == std::string::npos) {
        SetKnownFolder(dialog.Get(), FOLDERID_Documents);
        dialog->SetFileName(Wide(suggestedPath).c_str());
    } else {
        auto* fromPath =
            ShellCall<HRESULT WINAPI(PCWSTR, IBindCtx*, REFIID, void**)>(L"shell32.dll", "SHCreateItemFromParsingName");
        ComPointer<IShellItem> folder;
        // When the folder cannot be made into a shell item, the dialog keeps its own starting
        // folder, but the name is still set.
        if (fromPath != nullptr && SUCCEEDED(fromPath(Wide(suggestedPath.substr(0, separator)).c_str(), nullptr,
                                                      IID_IShellItem, folder.OutVoid())))
            dialog->SetFolder(folder.Get());
        dialog->SetFileName(Wide(suggestedPath.substr(separator + 1)).c_str());
    }
    ComPointer<IShellItem> item;
    if (FAILED(dialog->Show(owner)) || FAILED(dialog->GetResult(item.Out())))
        return {};
    SaveChoice choice;
    choice.path = PathOf(item.Get());
    UINT type = 0;
    // GetFileTypeIndex counts from 1; an index past the parsed specs sets no filter.
    if (SUCCEEDED(dialog->GetFileTypeIndex(&type)) && type >= 1 && type <= specs.size()) {
        // The filter as the caller wrote it, which it compares with its own.
        std::string_view rest = filters;
        // Skips type minus 1 entries of the caller's string: type 2 of "A (*.a);;B (*.b)" gives "B
        // (*.b)".
        for (UINT i = 1; i < type; ++i)
            rest = rest.substr(rest.find(";;") + 2);
        choice.filter = std::string(rest.substr(0, rest.find(";;")));
    }
    return choice;
}

} // namespace platform::win32
