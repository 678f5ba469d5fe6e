#pragma once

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

// Where two byte strings first differ, with a hex dump of the bytes around it; empty when equal.
std::string FirstDifference(std::string_view expected, std::string_view actual);

} // namespace testsupport
