/*
 * Checks the main window's plain text rules by calling free functions in window:: with fixed
 * inputs and comparing exact strings or numbers: thousands grouping, the lines of the version box,
 * command-line and settings-file options, and converting twips to pixels.
 */
#include "window/input_rules.h"

#include "support/gtest_names.h"
#include "window/launch_options.h"
#include "window/twips.h"

#include <gtest/gtest.h>

namespace {

TEST(GroupThousandsTest, GroupsInThreesAndLeavesZeroEmpty)
{
    // Commas go in every three digits counted from the right: 1896 gives "1,896", and 1000000
    // gives "1,000,000".
    EXPECT_EQ(window::GroupThousands(123456), "123,456");
    EXPECT_EQ(window::GroupThousands(124629), "124,629");
    EXPECT_EQ(window::GroupThousands(1896), "1,896");
    EXPECT_EQ(window::GroupThousands(999), "999");
    EXPECT_EQ(window::GroupThousands(1000000), "1,000,000");
    // Zero gives an empty string, not "0". A zero count therefore leaves its line blank in the
    // version text.
    EXPECT_EQ(window::GroupThousands(0), "");
    // The minus sign goes before the first group of digits.
    EXPECT_EQ(window::GroupThousands(-1234), "-1,234");
}

TEST(UpdateInformationTest, SevenLines)
{
    // The date prints with a two-digit year and zero-padded fields (2023-8-31 becomes 23/08/31).
    // The second count prints one less than given (48 gives 47), and the 0 for the last count
    // leaves its line empty.
    EXPECT_EQ(window::UpdateInformationText(store::Date{2023, 8, 31}, 48, 123456, 0),
              "最新データ更新日＝23/08/31\n"
              "都道府県データ数＝47\n"
              "市郡町村データ数＝123,456\n"
              "全郵便番号データ＝\n"
              "\n"
              "トヴァネ（Ver2.6）\n"
              "Copyright © 2026 トヴァネ開発チーム");
}

TEST(UpdateInformationTest, OfficesAndTheLastUpdatesChangesFollowTheAreaCounts)
{
    store::StoredChanges changes;
    changes.area = {214, 21, 596};
    changes.offices = {283, 317, 749};
    changes.records = 2180;
    // One line gives the office count, grouped, with its date in brackets. The other line gives
    // the last update's changes: area counts first, then office counts, each as added, removed,
    // changed.
    const std::string lines = window::OfficeInformationLines(store::Date{2026, 4, 27}, 22420, changes);
    EXPECT_EQ(lines, "事業所データ数＝22,420（26/04/27）\n"
                     "前回の更新での変更＝住所 追加 214・廃止 21・変更 596／事業所 追加 283・廃止 317・変更 749\n");
    // The office lines go in the fifth argument. They appear after the fourth count and before the
    // blank line that comes before the version.
    EXPECT_EQ(window::UpdateInformationText(store::Date{2026, 4, 27}, 48, 1892, 124822, lines),
              "最新データ更新日＝26/04/27\n都道府県データ数＝47\n市郡町村データ数＝1,892\n全郵便番号データ＝124,822\n" +
                  lines + "\nトヴァネ（Ver2.6）\nCopyright © 2026 トヴァネ開発チーム");
    // A folder without offices, rebuilt once: nothing more than before.
    EXPECT_EQ(window::OfficeInformationLines(std::nullopt, 0, store::StoredChanges{}), "");
    // Only the area codes changed.
    store::StoredChanges area;
    area.area = {2, 10, 0};
    area.records = 12;
    // With the office changes left at their defaults, only the area half of the changes line is
    // written, even though there is no office date.
    EXPECT_EQ(window::OfficeInformationLines(std::nullopt, 0, area),
              "前回の更新での変更＝住所 追加 2・廃止 10・変更 0\n");
}

// Without data files the box says so instead of making up a date or a count below zero.
TEST(UpdateInformationTest, MissingDataGivesNoDateAndNoNegativeCount)
{
    // Without a date, the first line gives a reason in place of the date, and a count of 0 stays 0
    // instead of dropping to -1.
    const std::string text = window::UpdateInformationText(std::nullopt, 0, 0, 0);
    EXPECT_EQ(text.substr(0, text.find('\n')), "最新データ更新日＝（ubinind.dat の日付を読めません）");
    EXPECT_NE(text.find("都道府県データ数＝0\n"), std::string::npos);
}

TEST(LaunchOptionsTest, CommandLineAndSettingsFile)
{
    // --folder replaces the given program folder, and a trailing slash is added to it.
    window::LaunchOptions options = window::ParseCommandLine({"--folder", "/data/tovane"}, "/opt/tovane/");
    EXPECT_EQ(options.programFolder, "/data/tovane/");
    EXPECT_FALSE(options.maintenanceMode);
    EXPECT_EQ(options.downloadPageAddress, window::kDefaultDownloadPageAddress);
    // The comment line and the section header are skipped, spaces around "=" are allowed, and
    // "true" sets the flag.
    window::ApplySettingsFile("# comment\n[tovane]\nmaintenanceMode = true\ndownloadPageAddress=https://example.jp/x\n",
                              options, false);
    EXPECT_TRUE(options.maintenanceMode);
    EXPECT_EQ(options.downloadPageAddress, "https://example.jp/x");

    options = window::ParseCommandLine({"--maintenance"}, "/opt/tovane");
    EXPECT_EQ(options.programFolder, "/opt/tovane/");
    // With the last argument true, maintenanceMode=false in the file does not undo --maintenance
    // from the command line.
    window::ApplySettingsFile("maintenanceMode=false\n", options, true);
    EXPECT_TRUE(options.maintenanceMode);

    // An option missing its value and an unknown option both leave a non-empty error.
    EXPECT_FALSE(window::ParseCommandLine({"--folder"}, "/").error.empty());
    EXPECT_FALSE(window::ParseCommandLine({"--bogus"}, "/").error.empty());
}

TEST(TwipsTest, PixelsFromTheScreensTwipsPerPixel)
{
    // There are 1440 twips to an inch: 1440/96 gives 15, and 1440/120 gives 12.
    EXPECT_EQ(window::TwipsPerPixel(96), 15);
    EXPECT_EQ(window::TwipsPerPixel(120), 12);
    // 5880/15 is exactly 392. 6100/15 is 406.67, which rounds up to 407. 6050/15 is 403.33, which
    // rounds down to 403. The result is rounded to the nearest pixel.
    EXPECT_EQ(window::TwipsToPixels(5880, 15), 392);
    EXPECT_EQ(window::TwipsToPixels(6100, 15), 407);
    EXPECT_EQ(window::TwipsToPixels(6050, 15), 403);
}

} // namespace
