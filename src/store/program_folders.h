#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace store {

inline constexpr std::string_view kSettingsFileName = "tovane.ini";
inline constexpr std::string_view kHelpFileName = "TOVANE.HLP";
// The post office's nationwide file as it is downloaded; the package installs one.
inline constexpr std::string_view kShippedZipName = "ken_all.zip";
// Its file of the large offices' codes, installed beside it.
inline constexpr std::string_view kShippedOfficeZipName = "jigyosyo.zip";
// The codes retired before the shipped edition, made when the package is built; a user's first
// build starts its history from it.
inline constexpr std::string_view kShippedHistoryName = "haishi.dat";
// Where an installed executable finds its shared files, from its own folder.
inline constexpr std::string_view kSharedFromExecutable = TOVANE_SHARED_FROM_EXECUTABLE;

// What decides the folders, gathered from the command line, the environment and the disk.
struct FolderFacts
{
    std::string executableFolder;            // the running executable's folder, ending in "/"
    std::optional<std::string> folderOption; // --folder DIR
    std::string xdgDataHome;                 // empty when unset
    std::string xdgConfigHome;               // empty when unset
    std::string home;                        // empty when unset
    bool executableFolderHoldsData = false;  // a data file or KEN_ALL.CSV stands beside the executable
    bool executableFolderWritable = false;
    bool installedPrefix = false; // the executable's folder has kSharedFromExecutable beside it
    // Windows keeps a user's program files in folders of its own instead of the XDG ones.
    bool windows = false;
    std::string localAppData; // %LOCALAPPDATA%: the data
    std::string appData;      // %APPDATA%: the settings, which roam with the user
};

enum class FolderLayout
{
    Portable, // everything in the executable's folder, as in the build tree
    Chosen,   // --folder DIR
    PerUser,  // an installed program: the user's data and settings folders
};

enum class FolderProblem
{
    None,
    EmptyFolderOption, // --folder ""
    NoHome,            // neither XDG_DATA_HOME nor HOME (on Windows: %LOCALAPPDATA%) names a folder,
                       // and the user needs one
};

// Every folder ends in a separator ("/"; on Windows the user's folders in "\\").
struct ProgramFolders
{
    FolderLayout layout = FolderLayout::Portable;
    std::string dataFolder;                      // the data files, KEN_ALL.CSV, ken_all.zip, the lock file
    std::string settingsFolder;                  // tovane.ini
    std::string sharedFolder;                    // the help file, and the shipped ken_all.zip of an installed program
    bool installed = false;                      // sharedFolder is the installed one
    FolderProblem problem = FolderProblem::None; // when not None, no folder was chosen
};

// The executable's folder is the program folder when it holds data or may be written and is no
// installed prefix (the build tree, portable copies); otherwise the user's folders after the
// XDG base directory rules ($XDG_DATA_HOME/tovane, $XDG_CONFIG_HOME/tovane, with the defaults
// under $HOME), on Windows %LOCALAPPDATA%\Tovane and %APPDATA%\Tovane. --folder DIR is the data
// and settings folder whatever else holds.
ProgramFolders ChooseProgramFolders(const FolderFacts& facts);

// The facts of this process: its executable, its environment, and the disk beside it.
FolderFacts GatherFolderFacts(std::optional<std::string> folderOption);

// Makes the per-user data folder, with its parents, when it is missing (other layouts use the
// folder as they find it). 0 when the folder stands, otherwise the OS error.
int MakeDataFolder(const ProgramFolders& folders);

} // namespace store
