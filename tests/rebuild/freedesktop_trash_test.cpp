/*
 * Tests platform::FreedesktopTrash::MoveToTrash against a home trash under a scratch
 * XDG_DATA_HOME. The cases cover a missing trash being created with 0700 folders, a .trashinfo
 * recording the percent-encoded origin and deletion time, and numbered names for a name already
 * held. They also cover refusals, for an unwritable files folder, a trash on another file system
 * and a missing file, each of which must leave the file in place and no info entry. SetUp saves
 * and replaces XDG_DATA_HOME and TearDown restores it. UseDataHome keeps trashFolder in step with
 * the variable.
 */
#include "platform/freedesktop_trash.h"

#include "support/permissions.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Every test gets a home trash of its own; the user's real one is never touched.
class FreedesktopTrashTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Saved so that TearDown can put back the variable, or unset it when it was absent.
        if (const char* saved = std::getenv("XDG_DATA_HOME"))
            savedDataHome = saved;
        // The trash itself does not exist yet; the first test relies on that.
        UseDataHome(dataHome.PathOf("share"));
    }
    void TearDown() override
    {
        if (savedDataHome)
            ::setenv("XDG_DATA_HOME", savedDataHome->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }
    void UseDataHome(const std::string& path)
    {
        ::setenv("XDG_DATA_HOME", path.c_str(), 1);
        // Ends in "/", so the tests can append "files/" and "info/".
        trashFolder = path + "/Trash/";
    }

    testsupport::TempFolder dataHome;
    testsupport::TempFolder program;
    std::string trashFolder;
    std::optional<std::string> savedDataHome;
    platform::FreedesktopTrash trash;
};

// Only the permission bits: 07777 drops the file type. A failed stat leaves st zeroed and gives 0.
mode_t ModeOf(const std::string& path)
{
    struct stat st
    {
    };
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST_F(FreedesktopTrashTest, CreatesAMissingHomeTrashAndRecordsWhereTheFileCameFrom)
{
    // A space, non-ASCII text and a '%' all exercise the encoding in Path: spaces become %20, each
    // UTF-8 byte becomes %XX, and '%' becomes %25.
    const std::string name = "KEN ALL 東京%.dat";
    WriteFile(program.PathOf(name), "old data");
    ASSERT_FALSE(FileExists(trashFolder));

    ASSERT_TRUE(trash.MoveToTrash(program.PathOf(name)));
    EXPECT_FALSE(FileExists(program.PathOf(name)));
    // No temporary or partial file is left beside the original.
    EXPECT_EQ(testsupport::ListFolder(program.Path()), "") << "nothing is left beside the file";
    EXPECT_EQ(ReadFile(trashFolder + "files/" + name), "old data");
    EXPECT_EQ(ModeOf(trashFolder + "files"), 0700u);
    EXPECT_EQ(ModeOf(trashFolder + "info"), 0700u);

    const std::string info = ReadFile(trashFolder + "info/" + name + ".trashinfo");
    const std::string path = program.Path() + "KEN%20ALL%20%E6%9D%B1%E4%BA%AC%25.dat";
    // The whole info file must match: the header, Path, and DeletionDate as YYYY-MM-DDThh:mm:ss,
    // each on a line ending in a newline.
    EXPECT_TRUE(std::regex_match(info, std::regex("\\[Trash Info\\]\nPath=" + path +
                                                  "\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n")))
        << info;
}

TEST_F(FreedesktopTrashTest, SameNameTwiceGetsTwoEntries)
{
    // A second folder, so both files share a name but come from different paths.
    testsupport::TempFolder other;
    WriteFile(program.PathOf("fuken.dat"), "first");
    WriteFile(other.PathOf("fuken.dat"), "second");
    // A file in files/ without its info file holds its name too.
    std::filesystem::create_directories(trashFolder + "files");
    WriteFile(trashFolder + "files/fuken.dat.2", "stale");

    ASSERT_TRUE(trash.MoveToTrash(program.PathOf("fuken.dat")));
    ASSERT_TRUE(trash.MoveToTrash(other.PathOf("fuken.dat")));
    EXPECT_EQ(ReadFile(trashFolder + "files/fuken.dat"), "first");
    EXPECT_EQ(ReadFile(trashFolder + "files/fuken.dat.2"), "stale");
    // The first file takes the plain name and .2 is held by the stale file, so the second file
    // gets .3.
    EXPECT_EQ(ReadFile(trashFolder + "files/fuken.dat.3"), "second");
    // The stale file gains no info entry.
    EXPECT_EQ(testsupport::ListFolder(trashFolder + "info"), "fuken.dat.3.trashinfo fuken.dat.trashinfo");
    EXPECT_NE(ReadFile(trashFolder + "info/fuken.dat.trashinfo").find("Path=" + program.Path() + "fuken.dat\n"),
              std::string::npos);
    EXPECT_NE(ReadFile(trashFolder + "info/fuken.dat.3.trashinfo").find("Path=" + other.Path() + "fuken.dat\n"),
              std::string::npos);
}

TEST_F(FreedesktopTrashTest, RefusalLeavesTheFileAndNoInfoBehind)
{
    WriteFile(program.PathOf("city.dat"), "cities");
    std::filesystem::create_directories(trashFolder + "files");
    std::filesystem::create_directories(trashFolder + "info");
    ::chmod((trashFolder + "files").c_str(), 0500);
    bool moved = true;
    {
        // The move runs inside this scope. The test is skipped when permissions report that they
        // cannot be made to apply.
        testsupport::PermissionsApply permissions;
        if (!permissions.Active())
            GTEST_SKIP() << "file permissions cannot be made to apply";
        moved = trash.MoveToTrash(program.PathOf("city.dat"));
    }
    ::chmod((trashFolder + "files").c_str(), 0700);
    EXPECT_FALSE(moved);
    EXPECT_EQ(ReadFile(program.PathOf("city.dat")), "cities");
    // Neither folder gains an entry from the refused move.
    EXPECT_EQ(testsupport::ListFolder(trashFolder + "info"), "");
    EXPECT_EQ(testsupport::ListFolder(trashFolder + "files"), "");
}

TEST_F(FreedesktopTrashTest, FileOnAnotherFileSystemIsRefused)
{
    // /dev/shm is a memory file system on Linux, apart from the temporary folder's disk.
    std::string pattern = "/dev/shm/tovane-trash-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so pattern then holds the created folder's path.
    if (::mkdtemp(pattern.data()) == nullptr)
        GTEST_SKIP() << "no /dev/shm";
    const std::string otherHome = pattern;
    struct stat here
    {
    }, there{};
    ::stat(program.Path().c_str(), &here);
    ::stat(otherHome.c_str(), &there);
    if (here.st_dev != there.st_dev) {
        // The trash moves to the other file system while the file stays on the temporary disk.
        UseDataHome(otherHome);
        WriteFile(program.PathOf("ubinno.dat"), "postcodes");
        EXPECT_FALSE(trash.MoveToTrash(program.PathOf("ubinno.dat")));
        EXPECT_EQ(ReadFile(program.PathOf("ubinno.dat")), "postcodes");
        EXPECT_EQ(testsupport::ListFolder(trashFolder + "info"), "");
        EXPECT_EQ(testsupport::ListFolder(trashFolder + "files"), "");
    }
    // The error code keeps a failed cleanup from throwing. The cleanup runs before the skip so
    // that nothing is left in /dev/shm.
    std::error_code ec;
    std::filesystem::remove_all(otherHome, ec);
    if (here.st_dev == there.st_dev)
        GTEST_SKIP() << "/dev/shm is on the same file system";
}

TEST_F(FreedesktopTrashTest, MissingFileIsRefused)
{
    // There is nothing to move, so the call is refused and no info entry appears.
    EXPECT_FALSE(trash.MoveToTrash(program.PathOf("ubinind.dat")));
    EXPECT_EQ(testsupport::ListFolder(trashFolder + "info"), "");
}

} // namespace
