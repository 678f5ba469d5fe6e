#pragma once

#include <functional>
#include <map>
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

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);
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

// Runs body in a child process whose files cannot grow past maxFileBytes, as on a full disk
// (writes beyond it fail with EFBIG). True when the child ran to the end and body returned true.
bool RunWithFileSizeLimit(long maxFileBytes, const std::function<bool()>& body);

// Where two byte strings first differ, with a hex dump of the bytes around it; empty when equal.
std::string FirstDifference(std::string_view expected, std::string_view actual);

} // namespace testsupport
