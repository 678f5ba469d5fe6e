/*
 * Checks the settings file functions on text and on disk. WithValues sets keys in existing text
 * and keeps every other byte; KeptSettingsValues and ReadKeptSettings turn the kept window
 * settings into key lines and back; ReadPlace, ParsePlace and PlaceValue handle window places, and
 * PlaceOnScreens decides whether a kept place can still be used. ReadSettingsFile and
 * WriteSettingsFile are tried against a missing folder, an oversized file, read-only files and
 * folders, and a symbolic link. The table tests take their names from each case's name field
 * through CaseName.
 */
#include "ui/settings_file.h"

#include "support/gtest_names.h"
#include "support/permissions.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;
using Values = std::vector<std::pair<std::string, std::string>>;
using ui::WindowPlace;

// One rewrite: the text before, the keys to set in order, and the exact text expected after.
struct RewriteCase
{
    const char* name;
    std::string before;
    Values values;
    std::string after;
};

class RewriteTest : public testing::TestWithParam<RewriteCase>
{
};

TEST_P(RewriteTest, SetsTheKeysAndKeepsEveryOtherByte)
{
    EXPECT_EQ(ui::WithValues(GetParam().before, GetParam().values), GetParam().after);
}

// The cases show the rules: a missing key is added at the end with the file's line end, and a
// final line without one gets it; an existing key is matched whole after trimming, and its value
// is replaced where it stands, keeping the spacing before the value; every line with the key is
// rewritten; lines starting with ';' or '#' and [sections] never match.
INSTANTIATE_TEST_SUITE_P(
    SettingsFile, RewriteTest,
    testing::Values(RewriteCase{"EmptyFileGetsTheKeys",
                                "",
                                {{"codeDigits", "full"}, {"codeHyphen", "false"}},
                                "codeDigits=full\ncodeHyphen=false\n"},
                    RewriteCase{"ValueReplacedWhereItStands",
                                "# mine\nmaintenanceMode=true\n  codeDigits =  half\ncolour=blue\n",
                                {{"codeDigits", "full"}},
                                "# mine\nmaintenanceMode=true\n  codeDigits =  full\ncolour=blue\n"},
                    RewriteCase{"CommentsAndSectionsAreNoKeys",
                                "; codeDigits=half\n[codeDigits=half]\n# codeDigits=half\n",
                                {{"codeDigits", "full"}},
                                "; codeDigits=half\n[codeDigits=half]\n# codeDigits=half\ncodeDigits=full\n"},
                    RewriteCase{"CrlfFileWithoutLastLineEnd",
                                "maintenanceMode=false\r\ncolour=blue",
                                {{"addressBlanks", "false"}},
                                "maintenanceMode=false\r\ncolour=blue\r\naddressBlanks=false\r\n"},
                    RewriteCase{"CrlfKeptOnAReplacedLine",
                                "codeHyphen=true\r\nx=1\r\n",
                                {{"codeHyphen", "false"}},
                                "codeHyphen=false\r\nx=1\r\n"},
                    RewriteCase{"KeyTwiceBothLinesSayTheValue",
                                "copyTakes=code\nx=1\ncopyTakes=code\n",
                                {{"copyTakes", "address"}},
                                "copyTakes=address\nx=1\ncopyTakes=address\n"},
                    RewriteCase{"KeyIsMatchedWholeNotByItsBeginning",
                                "codeDigitsOld=half\n",
                                {{"codeDigits", "full"}},
                                "codeDigitsOld=half\ncodeDigits=full\n"},
                    RewriteCase{"EmptyValueFilled",
                                "windowPlace=\n",
                                {{"windowPlace", "1,2,300,400"}},
                                "windowPlace=1,2,300,400\n"}),
    testsupport::CaseName());

TEST(KeptSettingsTest, ReadBackWhatIsWritten)
{
    ui::KeptSettings kept;
    // The fields go in the order the reads below check: copyAddress, fullWidth, withDash,
    // withPrefecture, withBlanks; the place's negative left stands for a window on a screen left
    // of the first.
    kept.copyForm = {true, true, false, true, false};
    kept.place = WindowPlace{-1200, 30, 640, 480};
    const ui::KeptSettings read = ui::ReadKeptSettings(ui::WithValues("", ui::KeptSettingsValues(kept)));
    EXPECT_TRUE(read.copyForm.copyAddress);
    EXPECT_TRUE(read.copyForm.fullWidth);
    EXPECT_FALSE(read.copyForm.withDash);
    EXPECT_TRUE(read.copyForm.withPrefecture);
    EXPECT_FALSE(read.copyForm.withBlanks);
    EXPECT_EQ(read.place, kept.place);
}

// Each window's place under its own key; the last line of a key decides, and text that is no
// place gives none rather than a guess.
TEST(KeptSettingsTest, PlaceUnderItsKey)
{
    // listWindowPlace appears twice and its last line decides; blanks around the numbers and '='
    // are allowed.
    const std::string file =
        "windowPlace=1,2,300,400\nlistWindowPlace=5,6,7,8\nlistWindowPlace = -1200, -5, 640, 480\n";
    EXPECT_EQ(ui::ReadPlace(file, ui::kWindowPlaceKey), (WindowPlace{1, 2, 300, 400}));
    EXPECT_EQ(ui::ReadPlace(file, ui::kListWindowPlaceKey), (WindowPlace{-1200, -5, 640, 480}));
    // Three or five numbers, a number that is no number, an empty value, another key, and a number
    // too large for an int each give no place.
    for (const char* text : {"listWindowPlace=1,2,3", "listWindowPlace=1,2,3,x", "listWindowPlace=1,2,3,4,5",
                             "listWindowPlace=", "other=1,2,3,4", "listWindowPlace=1,2,99999999999,4"})
        EXPECT_FALSE(ui::ReadPlace(text, ui::kListWindowPlaceKey).has_value()) << text;
    // PlaceValue writes what ParsePlace reads back, negatives included.
    EXPECT_EQ(ui::ParsePlace(ui::PlaceValue({-3, 4, 500, 600})), (WindowPlace{-3, 4, 500, 600}));
}

// A value the window does not know leaves the layout's choice; a place it cannot read, none.
TEST(KeptSettingsTest, UnknownValuesKeepTheDefaults)
{
    // None of these values is one the reader knows, so each field keeps its default: copyAddress
    // and fullWidth false, withDash and withPrefecture true; five numbers give no place.
    const ui::KeptSettings read = ui::ReadKeptSettings("copyTakes=住所\ncodeDigits=FULL\ncodeHyphen=maybe\n"
                                                       "addressPrefecture=yes\nwindowPlace=1,2,3,4,5\n");
    EXPECT_FALSE(read.copyForm.copyAddress);
    EXPECT_FALSE(read.copyForm.fullWidth);
    EXPECT_TRUE(read.copyForm.withDash);
    EXPECT_TRUE(read.copyForm.withPrefecture);
    EXPECT_FALSE(read.place.has_value());
    // One bad number spoils the whole place, while blanks around good numbers are accepted.
    EXPECT_FALSE(ui::ReadKeptSettings("windowPlace=1, 2,x,4\n").place.has_value());
    EXPECT_EQ(ui::ReadKeptSettings("windowPlace= 1, 2 ,300,400\n").place, (WindowPlace{1, 2, 300, 400}));
}

// placed empty means the kept place is refused and not used at all.
struct ScreenCase
{
    const char* name;
    WindowPlace kept;
    std::optional<WindowPlace> placed;
};

class ScreensTest : public testing::TestWithParam<ScreenCase>
{
};

// Two screens side by side, the second to the left of the first and lower, each with a panel
// taken off its available area.
TEST_P(ScreensTest, KeptPlaceIsUsedWhereItsTitleBarCanBeReached)
{
    // Each screen is its available area: the first spans x 0 to 1280 and y 0 to 770, the second x
    // -1024 to 0 and y 200 to 938.
    const std::vector<WindowPlace> screens = {{0, 0, 1280, 770}, {-1024, 200, 1024, 738}};
    EXPECT_EQ(ui::PlaceOnScreens(GetParam().kept, screens), GetParam().placed);
}

// Traced cases: at left 1240 only 40 pixels lie on the first screen and the place is refused,
// while at 1216 the 64 pixels left are enough; at x -900, y 100 the title bar is beside the first
// screen and above the second, so neither holds it; a left near the int limit plus its width would
// overflow and is refused, not wrapped.
INSTANTIATE_TEST_SUITE_P(
    SettingsFile, ScreensTest,
    testing::Values(ScreenCase{"OnTheFirstScreen", {40, 30, 450, 420}, WindowPlace{40, 30, 450, 420}},
                    ScreenCase{"OnTheSecondScreen", {-900, 250, 450, 420}, WindowPlace{-900, 250, 450, 420}},
                    ScreenCase{"AcrossBothScreens", {-200, 300, 450, 420}, WindowPlace{-200, 300, 450, 420}},
                    ScreenCase{"AScreenThatIsGone", {1400, 30, 450, 420}, std::nullopt},
                    ScreenCase{"OnlyASliverOnTheRight", {1240, 30, 450, 420}, std::nullopt},
                    ScreenCase{"AHandsWidthOnTheRight", {1216, 30, 450, 420}, WindowPlace{1216, 30, 450, 420}},
                    ScreenCase{"TitleBarAboveTheScreen", {40, -10, 450, 420}, std::nullopt},
                    ScreenCase{"TitleBarBelowTheAvailableArea", {40, 760, 450, 420}, std::nullopt},
                    ScreenCase{"AboveTheSecondScreenBesideTheFirst", {-900, 100, 450, 420}, std::nullopt},
                    ScreenCase{"LargerThanTheScreenIsCut", {0, 0, 3000, 2000}, WindowPlace{0, 0, 1280, 770}},
                    ScreenCase{"TooSmallToBeThisWindow", {40, 30, 10, 420}, std::nullopt},
                    ScreenCase{"FarOutNumbersDoNotWrap", {2147483000, 30, 2000, 420}, std::nullopt}),
    testsupport::CaseName());

TEST(SettingsFileTest, MissingFileReadsEmptyAndAHugeOneIsRefused)
{
    const TempFolder folder;
    const ui::SettingsFileResult missing = ui::ReadSettingsFile(folder.PathOf("tovane.ini"));
    EXPECT_TRUE(missing.ok);
    EXPECT_EQ(missing.text, "");
    // 2 << 20 bytes, 2 MiB, is over the size the reader takes, so it is refused with EFBIG rather
    // than read; a missing file, by contrast, reads as ok and empty.
    WriteFile(folder.PathOf("tovane.ini"), std::string(2 << 20, '#'));
    const ui::SettingsFileResult huge = ui::ReadSettingsFile(folder.PathOf("tovane.ini"));
    EXPECT_FALSE(huge.ok);
    EXPECT_EQ(huge.osError, EFBIG);
}

// The settings folder of a new user does not exist yet.
TEST(SettingsFileTest, WrittenIntoAMissingFolder)
{
    const TempFolder folder;
    // The folders on the path do not exist yet and are made by the write.
    const std::string fresh = folder.PathOf("config/tovane/tovane.ini");
    ASSERT_TRUE(ui::WriteSettingsFile(fresh, "a=1\n").ok);
    EXPECT_EQ(ReadFile(fresh), "a=1\n");
    ASSERT_TRUE(ui::WriteSettingsFile(fresh, "a=2\n").ok);
    EXPECT_EQ(ReadFile(fresh), "a=2\n");
    // After two writes only the settings file is in the folder, so no side file is left behind.
    EXPECT_EQ(testsupport::ListFolder(folder.PathOf("config/tovane")), "tovane.ini");
}

// A file the user made read-only (its mode, or Windows' read-only attribute) is theirs to keep.
TEST(SettingsFileTest, ReadOnlyFileIsKept)
{
    const TempFolder folder;
#ifndef _WIN32
    // On POSIX the test needs permissions that apply, and skips where they do not; a user who
    // ignores them would be allowed the write.
    const testsupport::PermissionsApply permissions;
    if (!permissions.Active())
        GTEST_SKIP() << "file permissions cannot be made to apply here";
#endif
    WriteFile(folder.PathOf("tovane.ini"), "a=1\n");
    ASSERT_TRUE(testsupport::MakeReadOnly(folder.PathOf("tovane.ini")));
    if (!testsupport::ReadOnlyApplies(folder.PathOf("tovane.ini")))
        GTEST_SKIP() << "a read-only file can be written here (root, under Wine)";
    // The refusal reports EACCES, the file keeps its text, and no other file is left in the
    // folder.
    const ui::SettingsFileResult written = ui::WriteSettingsFile(folder.PathOf("tovane.ini"), "a=2\n");
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(written.osError, EACCES);
    EXPECT_EQ(ReadFile(folder.PathOf("tovane.ini")), "a=1\n");
    EXPECT_EQ(testsupport::ListFolder(folder.Path()), "tovane.ini");
}

#ifndef _WIN32
// POSIX alone: links and mode bits (Wine applies neither to a Windows program's files).
// A file kept under version control through a link stays a link; the user's permissions stay.
TEST(SettingsFileTest, WrittenThroughALinkWithItsPermissions)
{
    const TempFolder folder;
    WriteFile(folder.PathOf("dotfiles.ini"), "a=1\n");
    ::chmod(folder.PathOf("dotfiles.ini").c_str(), 0600);
    // The settings file is a relative link to the file that holds the text.
    std::filesystem::create_symlink("dotfiles.ini", folder.PathOf("tovane.ini"));
    ASSERT_TRUE(ui::WriteSettingsFile(folder.PathOf("tovane.ini"), "a=2\n").ok);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.PathOf("tovane.ini")));
    // The write went through the link into its target, and the link is still a link.
    EXPECT_EQ(ReadFile(folder.PathOf("dotfiles.ini")), "a=2\n");
    struct stat info
    {
    };
    ASSERT_EQ(::stat(folder.PathOf("dotfiles.ini").c_str(), &info), 0);
    // The target's mode bits are kept as the user set them, 0600.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(testsupport::ListFolder(folder.Path()), "dotfiles.ini tovane.ini");
}

TEST(SettingsFileTest, RefusedWriteLeavesTheFileAndNothingElse)
{
    const TempFolder folder;
    WriteFile(folder.PathOf("tovane.ini"), "a=1\n");
    ::chmod(folder.Path().c_str(), 0555);
    {
        // The scope closes before the folder's mode is given back.
        const testsupport::PermissionsApply permissions;
        if (!permissions.Active())
            GTEST_SKIP() << "file permissions cannot be made to apply here";
        const ui::SettingsFileResult written = ui::WriteSettingsFile(folder.PathOf("tovane.ini"), "a=2\n");
        EXPECT_FALSE(written.ok);
        EXPECT_EQ(written.osError, EACCES);
    }
    ::chmod(folder.Path().c_str(), 0755);
    EXPECT_EQ(ReadFile(folder.PathOf("tovane.ini")), "a=1\n");
    EXPECT_EQ(testsupport::ListFolder(folder.Path()), "tovane.ini");
}
#endif

} // namespace
