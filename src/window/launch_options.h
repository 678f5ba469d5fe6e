#pragma once

#include <optional>
#include <string>
#include <vector>

namespace window {

// What the user chose for this run and in tovane.ini. Plain values: the window reads no file
// and no command line itself.
struct LaunchOptions
{
    std::string programFolder; // ends in "/"
    bool maintenanceMode = false;
    std::string downloadPageAddress;
    std::string error; // a command line we do not understand; empty when fine
};

inline constexpr const char* kDefaultDownloadPageAddress = "https://www.post.japanpost.jp/zipcode/dl/kogaki-zip.html";
inline constexpr const char* kSettingsFileName = "tovane.ini";

// Reads `--folder DIR` (or `--folder=DIR`) and `--maintenance` from the arguments after the
// program name; the toolkit has already taken its own.
LaunchOptions ParseCommandLine(const std::vector<std::string>& arguments, const std::string& executableFolder);

// Applies the settings file's keys `maintenanceMode` and `downloadPageAddress` (lines of
// key=value; '#' and ';' start comments; sections are ignored). The command line's
// --maintenance wins over a file that says false. A missing file changes nothing.
void ApplySettingsFile(const std::string& fileText, LaunchOptions& options, bool maintenanceFromCommandLine);

} // namespace window
