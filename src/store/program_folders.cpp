#include "store/program_folders.h"

#include "store/data_files.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace store {
namespace {

// The rebuild's source; its presence marks a folder the user keeps data in.
constexpr std::string_view kSourceFileName = "KEN_ALL.CSV";

std::string WithSlash(std::string folder)
{
    if (folder.back() != '/')
        folder.push_back('/');
    return folder;
}

// base + "/" + rest, whatever slashes base ends in.
std::string Join(std::string_view base, std::string_view rest)
{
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
    if (Usable(xdgValue))
        return Join(xdgValue, "tovane/");
    if (!home.empty())
        return Join(Join(home, homeDefault), "tovane/");
    return {};
}

std::string InstalledSharedFolder(const std::string& executableFolder)
{
    const std::filesystem::path shared =
        std::filesystem::path(executableFolder + std::string(kSharedFromExecutable)).lexically_normal();
    return WithSlash(shared.string());
}

bool IsRegularFile(const std::string& path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const std::string& path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// HOME is unset under `env -i` and in some service managers; the account still has a home.
std::string AccountHome()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr)
        return {};
    return found->pw_dir;
}

} // namespace

ProgramFolders ChooseProgramFolders(const FolderFacts& facts)
{
    ProgramFolders folders;
    folders.installed = facts.installedPrefix;
    const std::string shared = facts.installedPrefix ? InstalledSharedFolder(facts.executableFolder) : "";

    if (facts.folderOption) {
        if (facts.folderOption->empty()) {
            folders.problem = FolderProblem::EmptyFolderOption;
            return folders;
        }
        folders.layout = FolderLayout::Chosen;
        folders.dataFolder = WithSlash(*facts.folderOption);
        folders.settingsFolder = folders.dataFolder;
        folders.sharedFolder = facts.installedPrefix ? shared : folders.dataFolder;
        return folders;
    }

    if (facts.executableFolderHoldsData || (facts.executableFolderWritable && !facts.installedPrefix)) {
        folders.layout = FolderLayout::Portable;
        folders.dataFolder = facts.executableFolder;
        folders.settingsFolder = facts.executableFolder;
        folders.sharedFolder = facts.installedPrefix ? shared : facts.executableFolder;
        return folders;
    }

    folders.layout = FolderLayout::PerUser;
    folders.dataFolder = UserFolder(facts.xdgDataHome, facts.home, ".local/share");
    if (folders.dataFolder.empty()) {
        folders.problem = FolderProblem::NoHome;
        return folders;
    }
    folders.settingsFolder = UserFolder(facts.xdgConfigHome, facts.home, ".config");
    folders.sharedFolder = facts.installedPrefix ? shared : facts.executableFolder;
    return folders;
}

FolderFacts GatherFolderFacts(std::optional<std::string> folderOption)
{
    FolderFacts facts;
    facts.executableFolder = ExecutableFolder();
    facts.folderOption = std::move(folderOption);
    facts.xdgDataHome = Environment("XDG_DATA_HOME");
    facts.xdgConfigHome = Environment("XDG_CONFIG_HOME");
    facts.home = Environment("HOME");
    if (facts.home.empty())
        facts.home = AccountHome();

    for (const DataFile file : kAllDataFiles)
        facts.executableFolderHoldsData =
            facts.executableFolderHoldsData || IsRegularFile(facts.executableFolder + std::string(FileName(file)));
    facts.executableFolderHoldsData =
        facts.executableFolderHoldsData || IsRegularFile(facts.executableFolder + std::string(kSourceFileName));
    facts.executableFolderWritable = ::access(facts.executableFolder.c_str(), W_OK) == 0;
    facts.installedPrefix = IsFolder(facts.executableFolder + std::string(kSharedFromExecutable));
    return facts;
}

int MakeDataFolder(const ProgramFolders& folders)
{
    if (folders.layout != FolderLayout::PerUser || folders.dataFolder.empty())
        return 0;
    // Each missing level is made private, as the XDG rules ask of the base folders.
    const std::string& path = folders.dataFolder;
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string level = path.substr(0, slash);
        if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    return IsFolder(path) ? 0 : ENOTDIR;
}

} // namespace store
