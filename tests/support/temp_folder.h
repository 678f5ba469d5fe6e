#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Ends in "/".
    const std::string& Path() const { return path; }
    std::string PathOf(std::string_view name) const { return path + std::string(name); }

private:
    std::string path;
};

// A UTF-8 path as std::filesystem takes it, and back: a plain string would be read in Windows'
// ANSI code page.
std::filesystem::path Utf8Path(const std::string& path);
std::string Utf8Of(const std::filesystem::path& path);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);
// Writes the file and dates it (nanoseconds since 1970); false when the date cannot be set.
bool WriteDatedFile(const std::string& path, std::string_view bytes, int64_t modifiedNs);
// The file's modification time in nanoseconds since 1970; -1 when it cannot be read.
int64_t ModifiedNs(const std::string& path);
// Cuts or lengthens a file to size bytes.
bool ResizeFile(const std::string& path, int64_t size);
bool FileExists(const std::string& path);
// Names in a folder, sorted.
std::string ListFolder(const std::string& path);

// Every file of a folder by name with its bytes; of the file named onlySizeOf (one too large
// to read), only its size.
using FolderSnapshot = std::map<std::string, std::string>;
FolderSnapshot Snapshot(const std::string& folder, const std::string& onlySizeOf = {});
// What differs between two snapshots (a file added, gone, or changed, with its first differing
// bytes); empty when every file is as it was and there is no other file.
std::string SnapshotDifference(const FolderSnapshot& before, const FolderSnapshot& after);

#ifndef _WIN32
// Runs body in a child process whose files cannot grow past maxFileBytes, as on a full disk
// (writes beyond it fail with EFBIG). True when the child ran to the end and body returned true.
// POSIX alone: Windows has no limit of a process's file sizes, and no fork.
bool RunWithFileSizeLimit(long maxFileBytes, const std::function<bool()>& body);
#endif

// Puts the file at newPath under path, as a rebuild does, while the old file may be open: on
// Windows, which cannot replace a name whose file is open, the old file is moved aside first (to
// path + ".aside"), as the rebuild's switch does there. False when the rename failed.
bool PutInPlace(const std::string& newPath, const std::string& path);

// Sets an environment variable of this process, or removes it (nullopt).
void SetEnvironment(const char* name, const std::optional<std::string>& value);

// Where two byte strings first differ, with a hex dump of the bytes around it; empty when equal.
std::string FirstDifference(std::string_view expected, std::string_view actual);

} // namespace testsupport
