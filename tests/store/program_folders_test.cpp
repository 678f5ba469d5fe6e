/*
 * Tests how the program picks its data, settings and shared folders. ChooseProgramFolders depends
 * only on the FolderFacts it is given. A table of facts, each row built from a base machine with
 * Facts, With, WithFolder and OnWindows, is checked against the expected layout, the three folders
 * and any problem. Further tests check that MakeDataFolder creates a per-user data folder as
 * private along with its missing parents, and that GatherFolderFacts reads this process's
 * environment.
 */
#include "store/program_folders.h"

#include "platform/files.h"
#include "support/gtest_names.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using store::FolderLayout;
using store::FolderProblem;

// One row: the case name, the facts, and the expected layout, folders and problem; the folders are
// checked only when the problem is None.
struct FolderCase
{
    const char* name;
    store::FolderFacts facts;
    FolderLayout layout;
    const char* dataFolder;
    const char* settingsFolder;
    const char* sharedFolder;
    FolderProblem problem = FolderProblem::None;
};

// Sets the executable folder's facts and a fixed home; the XDG folders and the folder option keep
// FolderFacts' defaults.
store::FolderFacts Facts(const char* executableFolder, bool holdsData, bool writable, bool installed)
{
    store::FolderFacts facts;
    facts.executableFolder = executableFolder;
    facts.executableFolderHoldsData = holdsData;
    facts.executableFolderWritable = writable;
    facts.installedPrefix = installed;
    facts.home = "/home/ami";
    return facts;
}

// Replaces the XDG folders and home, so a row can clear HOME by passing an empty string.
store::FolderFacts With(store::FolderFacts facts, const char* xdgData, const char* xdgConfig, const char* home)
{
    facts.xdgDataHome = xdgData;
    facts.xdgConfigHome = xdgConfig;
    facts.home = home;
    return facts;
}

store::FolderFacts WithFolder(store::FolderFacts facts, const char* folder)
{
    facts.folderOption = folder;
    return facts;
}

// Windows: the user's folders are %LOCALAPPDATA% and %APPDATA%, whatever HOME and XDG say.
store::FolderFacts OnWindows(store::FolderFacts facts, const char* localAppData, const char* appData)
{
    // Per the Windows rows, data goes under the local folder and settings under the roaming one,
    // or under the local one when roaming is empty; an empty local folder is the NoHome problem.
    facts.windows = true;
    facts.localAppData = localAppData;
    facts.appData = appData;
    return facts;
}

// The base machines: a writable build tree, a read-only installed prefix, a writable installed
// prefix under a scratch root, and a read-only folder outside any installed prefix.
const auto kBuildTree = Facts("/src/tovane/out/app/bin/", false, true, false);
const auto kInstalled = Facts("/usr/bin/", false, false, true);
const auto kUnpacked = Facts("/tmp/root/usr/bin/", false, true, true); // as root, under a scratch root
const auto kProgramFiles = Facts("C:\\Program Files\\Tovane\\", false, false, false);

// As the rows show, a folder option wins, gaining a trailing '/'; failing that, an executable
// folder holding data, or writable and outside an installed prefix, takes data and settings;
// otherwise per-user folders apply. An installed prefix puts the shared folder in its share
// folder. XDG values count only when absolute and non-empty; otherwise HOME's .local/share and
// .config are used. Without HOME, missing settings is left empty but missing data is NoHome, and
// an empty option is EmptyFolderOption.
const FolderCase kFolderCases[] = {
    {"BuildTree", kBuildTree, FolderLayout::Portable, "/src/tovane/out/app/bin/", "/src/tovane/out/app/bin/",
     "/src/tovane/out/app/bin/"},
    {"BuildTreeWithData", Facts("/src/tovane/out/app/bin/", true, true, false), FolderLayout::Portable,
     "/src/tovane/out/app/bin/", "/src/tovane/out/app/bin/", "/src/tovane/out/app/bin/"},
    {"ReadOnlyPortableCopyWithData", Facts("/media/usb/tovane/", true, false, false), FolderLayout::Portable,
     "/media/usb/tovane/", "/media/usb/tovane/", "/media/usb/tovane/"},
    {"InstalledXdgUnset", kInstalled, FolderLayout::PerUser, "/home/ami/.local/share/tovane/",
     "/home/ami/.config/tovane/", "/usr/share/tovane/"},
    {"InstalledXdgSet", With(kInstalled, "/xdg/data", "/xdg/config/", "/home/ami"), FolderLayout::PerUser,
     "/xdg/data/tovane/", "/xdg/config/tovane/", "/usr/share/tovane/"},
    {"InstalledXdgEmpty", With(kInstalled, "", "", "/home/ami/"), FolderLayout::PerUser,
     "/home/ami/.local/share/tovane/", "/home/ami/.config/tovane/", "/usr/share/tovane/"},
    {"InstalledXdgRelativeIsIgnored", With(kInstalled, "data", "./config", "/home/ami"), FolderLayout::PerUser,
     "/home/ami/.local/share/tovane/", "/home/ami/.config/tovane/", "/usr/share/tovane/"},
    {"InstalledHomeIsRoot", With(kInstalled, "", "", "/"), FolderLayout::PerUser, "/.local/share/tovane/",
     "/.config/tovane/", "/usr/share/tovane/"},
    {"InstalledNoHomeButXdgData", With(kInstalled, "/xdg/data", "", ""), FolderLayout::PerUser, "/xdg/data/tovane/", "",
     "/usr/share/tovane/"},
    {"InstalledNoHomeNoXdg", With(kInstalled, "", "/xdg/config", ""), FolderLayout::PerUser, "", "", "",
     FolderProblem::NoHome},
    {"WritableInstalledPrefixStaysPerUser", With(kUnpacked, "/scratch/data", "/scratch/config", "/scratch"),
     FolderLayout::PerUser, "/scratch/data/tovane/", "/scratch/config/tovane/", "/tmp/root/usr/share/tovane/"},
    {"InstalledPrefixHoldingDataIsThatFolder", Facts("/usr/bin/", true, false, true), FolderLayout::Portable,
     "/usr/bin/", "/usr/bin/", "/usr/share/tovane/"},
    {"ReadOnlyCopyWithoutData", Facts("/opt/tovane/", false, false, false), FolderLayout::PerUser,
     "/home/ami/.local/share/tovane/", "/home/ami/.config/tovane/", "/opt/tovane/"},
    {"FolderOptionInBuildTree", WithFolder(kBuildTree, "/data/tovane"), FolderLayout::Chosen, "/data/tovane/",
     "/data/tovane/", "/data/tovane/"},
    {"FolderOptionWinsOverData", WithFolder(Facts("/media/usb/tovane/", true, true, false), "/data/"),
     FolderLayout::Chosen, "/data/", "/data/", "/data/"},
    {"FolderOptionInstalled", WithFolder(kInstalled, "/data/tovane/"), FolderLayout::Chosen, "/data/tovane/",
     "/data/tovane/", "/usr/share/tovane/"},
    {"FolderOptionRelative", WithFolder(kInstalled, "data"), FolderLayout::Chosen, "data/", "data/",
     "/usr/share/tovane/"},
    {"FolderOptionWithoutHome", WithFolder(With(kInstalled, "", "", ""), "/data"), FolderLayout::Chosen, "/data/",
     "/data/", "/usr/share/tovane/"},
    {"FolderOptionEmpty", WithFolder(kInstalled, ""), FolderLayout::Portable, "", "", "",
     FolderProblem::EmptyFolderOption},
    {"WindowsProgramFiles",
     OnWindows(With(kProgramFiles, "/xdg/data", "/xdg/config", "C:\\Users\\山田"), "C:\\Users\\山田\\AppData\\Local",
               "C:\\Users\\山田\\AppData\\Roaming\\"),
     FolderLayout::PerUser, "C:\\Users\\山田\\AppData\\Local\\Tovane\\", "C:\\Users\\山田\\AppData\\Roaming\\Tovane\\",
     "C:\\Program Files\\Tovane\\"},
    {"WindowsWithoutRoamingFolder", OnWindows(kProgramFiles, "D:\\Local", ""), FolderLayout::PerUser,
     "D:\\Local\\Tovane\\", "D:\\Local\\Tovane\\", "C:\\Program Files\\Tovane\\"},
    {"WindowsWithoutLocalFolder", OnWindows(kProgramFiles, "", "D:\\Roaming"), FolderLayout::PerUser, "", "", "",
     FolderProblem::NoHome},
    {"WindowsPortableCopyWithData",
     OnWindows(Facts("E:\\tovane\\", true, false, false), "C:\\Users\\ami\\AppData\\Local", ""), FolderLayout::Portable,
     "E:\\tovane\\", "E:\\tovane\\", "E:\\tovane\\"},
    {"WindowsFolderOption", WithFolder(OnWindows(kProgramFiles, "C:\\Local", ""), "C:\\データ\\郵便"),
     FolderLayout::Chosen, "C:\\データ\\郵便/", "C:\\データ\\郵便/", "C:\\データ\\郵便/"},
};

class ChooseProgramFoldersTest : public testing::TestWithParam<FolderCase>
{
};

TEST_P(ChooseProgramFoldersTest, Folders)
{
    const FolderCase& row = GetParam();
    // A row with a problem ends after the problem check, as its folders are not meant to be used.
    const store::ProgramFolders folders = store::ChooseProgramFolders(row.facts);
    EXPECT_EQ(folders.problem, row.problem);
    if (row.problem != FolderProblem::None)
        return;
    EXPECT_EQ(folders.layout, row.layout);
    EXPECT_EQ(folders.dataFolder, row.dataFolder);
    EXPECT_EQ(folders.settingsFolder, row.settingsFolder);
    EXPECT_EQ(folders.sharedFolder, row.sharedFolder);
    EXPECT_EQ(folders.installed, row.facts.installedPrefix);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChooseProgramFoldersTest, testing::ValuesIn(kFolderCases), testsupport::CaseName{});

#ifndef _WIN32
// Returns the permission bits of path, setuid, setgid and sticky included, or -1 when stat fails.
int Mode(const std::string& path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

#endif

TEST(ProgramFoldersTest, PerUserDataFolderIsMadePrivateWithItsParents)
{
    testsupport::TempFolder home;
    store::ProgramFolders folders;
    folders.layout = FolderLayout::PerUser;
    folders.dataFolder = home.PathOf(".local/share/tovane/");
#ifdef _WIN32
    // Windows' folders take their access rights from %LOCALAPPDATA%, which is the user's alone.
    ASSERT_EQ(platform::MakeFolder(home.PathOf(".local")), 0);
    EXPECT_EQ(store::MakeDataFolder(folders), 0);
    EXPECT_TRUE(platform::IsFolder(home.PathOf(".local/share/tovane")));
#else
    // The first level exists already with 0755, to show that only the levels MakeDataFolder
    // creates get 0700.
    ASSERT_EQ(::mkdir(home.PathOf(".local").c_str(), 0755), 0);
    EXPECT_EQ(store::MakeDataFolder(folders), 0);
    EXPECT_EQ(Mode(home.PathOf(".local")), 0755); // an existing level is left as it is
    EXPECT_EQ(Mode(home.PathOf(".local/share")), 0700);
    EXPECT_EQ(Mode(home.PathOf(".local/share/tovane")), 0700);
#endif
    EXPECT_EQ(store::MakeDataFolder(folders), 0); // and again, when it stands

    testsupport::WriteFile(home.PathOf("file"), "x");
    folders.dataFolder = home.PathOf("file/tovane/");
    // A regular file standing where a folder should be gives ENOTDIR, whether it is in the middle
    // of the path or is the data folder itself.
    EXPECT_EQ(store::MakeDataFolder(folders), ENOTDIR);
    folders.dataFolder = home.PathOf("file/");
    EXPECT_EQ(store::MakeDataFolder(folders), ENOTDIR);

    // Other layouts take the folder as they find it: a missing one is the data missing.
    folders.layout = FolderLayout::Chosen;
    folders.dataFolder = home.PathOf("chosen/");
    EXPECT_EQ(store::MakeDataFolder(folders), 0);
    EXPECT_FALSE(testsupport::FileExists(home.PathOf("chosen")));
}

// The facts come from the environment as the XDG rules read it; without HOME, from the account.
TEST(ProgramFoldersTest, FactsOfThisProcess)
{
    // HOME is saved and put back right after gathering so later tests see it; XDG_DATA_HOME is
    // left unset afterwards.
    const char* savedHome = std::getenv("HOME");
    const std::optional<std::string> home = savedHome != nullptr ? std::optional<std::string>(savedHome) : std::nullopt;
    testsupport::SetEnvironment("XDG_DATA_HOME", "/xdg/data");
    testsupport::SetEnvironment("XDG_CONFIG_HOME", std::nullopt);
    testsupport::SetEnvironment("HOME", std::nullopt);
    const store::FolderFacts facts = store::GatherFolderFacts(std::string("/chosen"));
    testsupport::SetEnvironment("HOME", home);
    testsupport::SetEnvironment("XDG_DATA_HOME", std::nullopt);

    EXPECT_EQ(facts.xdgDataHome, "/xdg/data");
    EXPECT_EQ(facts.xdgConfigHome, "");
    // HOME was unset while gathering, so a non-empty home here came from outside the environment.
    EXPECT_FALSE(facts.home.empty());
    EXPECT_EQ(facts.folderOption, std::optional<std::string>("/chosen"));
    // This test runs from the build tree: a writable folder without data, no installed prefix.
    EXPECT_TRUE(platform::IsSeparator(facts.executableFolder.back()));
    EXPECT_TRUE(facts.executableFolderWritable);
    EXPECT_FALSE(facts.executableFolderHoldsData);
    EXPECT_FALSE(facts.installedPrefix);
#ifdef _WIN32
    EXPECT_TRUE(facts.windows);
    EXPECT_FALSE(facts.localAppData.empty());
    EXPECT_FALSE(facts.appData.empty());
#else
    EXPECT_FALSE(facts.windows);
#endif
}

} // namespace
