#pragma once

#include "ui/settings_file.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

// What the user chose for this run and in tovane.ini. Plain values: the window reads no file
// and no command line itself.
struct LaunchOptions
{
    // The data folder: the data files, KEN_ALL.CSV, ken_all.zip and the remembered positions.
    // The folder to show the user when they look for their files. Ends in "/".
    std::string programFolder;
    // Where tovane.ini is read from and written to; empty: the program folder.
    std::string settingsFolder;
    // The help file's folder, and of an installed program the files it ships; empty: the
    // program folder.
    std::string sharedFolder;
    std::optional<std::string> folderOption; // --folder DIR as given
    // Lists named on the command line (`tovane FILE`, "Open with"), made absolute: 一括変換 opens
    // with the first.
    std::vector<std::string> listFiles;
    bool maintenanceMode = false;
    bool selfTest = false;
    std::string downloadPageAddress;
    // What the last run kept in tovane.ini.
    KeptSettings kept;
    std::string error; // a command line we do not understand; empty when fine
};

inline constexpr const char* kDefaultDownloadPageAddress = "https://www.post.japanpost.jp/zipcode/dl/kogaki-zip.html";

// The help file: in the shared folder of an installed program, otherwise in the program folder.
std::string HelpFilePath(const LaunchOptions& options);

// --help and --version are answered before the toolkit starts, so that they need no display.
enum class EarlyRequest
{
    None,
    Help,
    Version,
};
EarlyRequest FindEarlyRequest(const std::vector<std::string>& arguments);
std::string UsageText();
// "Usage: tovane [OPTIONS] [FILE]\n", for a command line that is refused.
std::string UsageLine();
std::string VersionText();

// Reads `--folder DIR` (or `--folder=DIR`), `--maintenance`, `--self-test` and the files to
// open in 一括変換 (any other argument not starting with "-", and every one after "--") from the
// arguments after the program name; the toolkit has already taken its own. A relative file is
// taken from the current folder.
LaunchOptions ParseCommandLine(const std::vector<std::string>& arguments, const std::string& executableFolder);

// Applies the settings file's keys `maintenanceMode` and `downloadPageAddress`, and takes what
// the last run kept (see settings_file.h). The command line's --maintenance wins over a file that
// says false. An empty file changes nothing.
void ApplySettingsFile(const std::string& fileText, LaunchOptions& options, bool maintenanceFromCommandLine);

// tovane.ini in the settings folder.
std::string SettingsFilePath(const LaunchOptions& options);

} // namespace ui
