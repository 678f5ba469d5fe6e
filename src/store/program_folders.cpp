/*
 * Decides where the program keeps its data, settings and shared files. GatherFolderFacts reads the
 * executable's folder, the environment and what lies beside the executable into a FolderFacts.
 * ChooseProgramFolders then works from those facts alone, touching neither disk nor environment,
 * so the same facts always give the same folders. MakeDataFolder comes after the choice and
 * creates only a per-user data folder.
 */
#include "store/program_folders.h"

#include "platform/files.h"
#include "platform/places.h"
#include "platform/utf8_path.h"
#include "store/data_files.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <vector>

namespace store {
namespace {

// The rebuild's source; its presence marks a folder the user keeps data in.
constexpr std::string_view kSourceFileName = "KEN_ALL.CSV";

std::string WithSlash(std::string folder)
{
    // A path already ending in a separator is left as it is: "data" becomes "data/", and "data/"
    // stays.
    if (!platform::IsSeparator(folder.back()))
        folder.push_back('/');
    return folder;
}

// base + "/" + rest, whatever slashes base ends in.
std::string Join(std::string_view base, std::string_view rest)
{
    // Every trailing slash is stripped first, so Join("/home/u//", "x") gives "/home/u/x".
    while (!base.empty() && base.back() == '/')
        base.remove_suffix(1);
    return std::string(base) + "/" + std::string(rest);
}

// An XDG variable counts only when it holds an absolute path; relative ones are to be ignored.
bool Usable(const std::string& xdgValue)
{
    return !xdgValue.empty() && xdgValue.front() == '/';
}

std::string UserFolder(const std::string& xdgValue, const std::string& home, std::string_view homeDefault)
{
    // XDG_DATA_HOME=/data/u gives "/data/u/tovane/". With it unset and HOME=/home/u, it gives
    // "/home/u/.local/share/tovane/".
    if (Usable(xdgValue))
        return Join(xdgValue, "tovane/");
    if (!home.empty())
        return Join(Join(home, homeDefault), "tovane/");
    // The empty result is what ChooseProgramFolders turns into NoHome.
    return {};
}

std::string InstalledSharedFolder(const std::string& executableFolder)
{
    const std::string joined = executableFolder + std::string(kSharedFromExecutable);
    // lexically_normal folds "." and ".." steps of the joined path without touching the disk, and
    // the generic form writes separators as "/".
    const std::u8string shared = platform::PathOfUtf8(joined).lexically_normal().generic_u8string();
    return WithSlash(std::string(shared.begin(), shared.end()));
}

// Windows' folder of the kind, with the program's folder in it.
std::string WindowsFolder(const std::string& knownFolder)
{
    if (knownFolder.empty())
        return {};
    const bool separated = knownFolder.back() == '\\' || knownFolder.back() == '/'; // a Windows path, wherever read
    return knownFolder + (separated ? "" : "\\") + "Tovane\\";
}

} // namespace

ProgramFolders ChooseProgramFolders(const FolderFacts& facts)
{
    ProgramFolders folders;
    folders.installed = facts.installedPrefix;
    // Worked out once here, since every layout below uses it when the executable sits in an
    // installed prefix.
    const std::string shared = facts.installedPrefix ? InstalledSharedFolder(facts.executableFolder) : "";

    if (facts.folderOption) {
        // An empty --folder stops the choice with EmptyFolderOption and leaves every folder empty.
        if (facts.folderOption->empty()) {
            folders.problem = FolderProblem::EmptyFolderOption;
            return folders;
        }
        folders.layout = FolderLayout::Chosen;
        folders.dataFolder = WithSlash(*facts.folderOption);
        folders.settingsFolder = folders.dataFolder;
        // Without an installed tree, the chosen folder also has to hold the help file and the
        // shipped zip.
        folders.sharedFolder = facts.installedPrefix ? shared : folders.dataFolder;
        return folders;
    }

    // Data already beside the executable keeps it portable even in an installed prefix. A writable
    // folder alone counts only outside one, so an installed executable in a writable prefix still
    // gets per-user folders.
    if (facts.executableFolderHoldsData || (facts.executableFolderWritable && !facts.installedPrefix)) {
        folders.layout = FolderLayout::Portable;
        folders.dataFolder = facts.executableFolder;
        folders.settingsFolder = facts.executableFolder;
        folders.sharedFolder = facts.installedPrefix ? shared : facts.executableFolder;
        return folders;
    }

    folders.layout = FolderLayout::PerUser;
    folders.dataFolder =
        facts.windows ? WindowsFolder(facts.localAppData) : UserFolder(facts.xdgDataHome, facts.home, ".local/share");
    if (folders.dataFolder.empty()) {
        folders.problem = FolderProblem::NoHome;
        return folders;
    }
    // On Windows the settings go to %APPDATA% and fall back to %LOCALAPPDATA% when no roaming
    // folder was reported. Elsewhere they go to $XDG_CONFIG_HOME/tovane, or to ~/.config/tovane
    // when that variable is not absolute.
    folders.settingsFolder = facts.windows ? WindowsFolder(facts.appData.empty() ? facts.localAppData : facts.appData)
                                           : UserFolder(facts.xdgConfigHome, facts.home, ".config");
    folders.sharedFolder = facts.installedPrefix ? shared : facts.executableFolder;
    return folders;
}

FolderFacts GatherFolderFacts(std::optional<std::string> folderOption)
{
    FolderFacts facts;
    facts.executableFolder = ExecutableFolder();
    facts.folderOption = std::move(folderOption);
    facts.xdgDataHome = platform::EnvironmentValue("XDG_DATA_HOME");
    facts.xdgConfigHome = platform::EnvironmentValue("XDG_CONFIG_HOME");
    facts.home = platform::EnvironmentValue("HOME");
    // HOME is unset under `env -i` and in some service managers; the account still has a home.
    if (facts.home.empty())
        facts.home = platform::AccountHome();
    facts.localAppData = platform::LocalAppDataFolder();
    facts.appData = platform::RoamingAppDataFolder();
    // The Windows layout follows from a local application data folder being reported, not from any
    // other test.
    facts.windows = !facts.localAppData.empty();

    // Any one data file, or KEN_ALL.CSV, beside the executable marks the folder as one that holds
    // data.
    for (const DataFile file : kAllDataFiles)
        facts.executableFolderHoldsData = facts.executableFolderHoldsData ||
                                          platform::IsRegularFile(facts.executableFolder + std::string(FileName(file)));
    facts.executableFolderHoldsData = facts.executableFolderHoldsData ||
                                      platform::IsRegularFile(facts.executableFolder + std::string(kSourceFileName));
    facts.executableFolderWritable = platform::CanWriteFolder(facts.executableFolder);
    facts.installedPrefix = platform::IsFolder(facts.executableFolder + std::string(kSharedFromExecutable));
    return facts;
}

int MakeDataFolder(const ProgramFolders& folders)
{
    // Portable and chosen layouts, and an unresolved per-user folder, return 0 without touching
    // the disk.
    if (folders.layout != FolderLayout::PerUser || folders.dataFolder.empty())
        return 0;
    // Each missing level is made private, as the XDG rules ask of the base folders.
    return platform::MakeFolders(folders.dataFolder);
}

} // namespace store
