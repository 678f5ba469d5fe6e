/*
 * Tests for the ui text helpers: grouping by thousands, the update information box, the message
 * shown after an update, home folder shortening, launch options from the command line and the
 * settings file, and twips to pixels. The expected strings are exact, so any change of wording,
 * punctuation or line order in these functions fails here. Rebuild results are built by hand from
 * the Update helper, changing only the fields each case needs.
 */
#include "ui/input_rules.h"

#include "support/gtest_names.h"
#include "ui/launch_options.h"
#include "ui/messages.h"
#include "ui/start.h"
#include "ui/twips.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(GroupThousandsTest, GroupsInThreesAndLeavesZeroEmpty)
{
    EXPECT_EQ(ui::GroupThousands(123456), "123,456");
    EXPECT_EQ(ui::GroupThousands(124629), "124,629");
    EXPECT_EQ(ui::GroupThousands(1896), "1,896");
    EXPECT_EQ(ui::GroupThousands(999), "999");
    EXPECT_EQ(ui::GroupThousands(1000000), "1,000,000");
    // Zero gives an empty string, not "0", and a negative number keeps its sign before the groups.
    EXPECT_EQ(ui::GroupThousands(0), "");
    EXPECT_EQ(ui::GroupThousands(-1234), "-1,234");
}

TEST(UpdateInformationTest, SevenLines)
{
    // The prefecture count 48 is shown as 47, one less. The total of 0 is grouped to an empty
    // string, so nothing follows its ＝. The date is written as two-digit year, month and day.
    EXPECT_EQ(ui::UpdateInformationText(store::Date{2023, 8, 31}, 48, 123456, 0),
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
    // The three numbers are added, removed and changed, written 追加 214・廃止 21・変更 596. The records
    // count does not appear in the text.
    changes.area = {214, 21, 596};
    changes.offices = {283, 317, 749};
    changes.records = 2180;
    const std::string lines = ui::OfficeInformationLines(store::Date{2026, 4, 27}, 22420, changes);
    EXPECT_EQ(lines, "事業所データ数＝22,420（26/04/27）\n"
                     "前回の更新での変更＝住所 追加 214・廃止 21・変更 596／事業所 追加 283・廃止 317・変更 749\n");
    EXPECT_EQ(ui::UpdateInformationText(store::Date{2026, 4, 27}, 48, 1892, 124822, lines),
              "最新データ更新日＝26/04/27\n都道府県データ数＝47\n市郡町村データ数＝1,892\n全郵便番号データ＝124,822\n" +
                  lines + "\nトヴァネ（Ver2.6）\nCopyright © 2026 トヴァネ開発チーム");
    // A folder without offices, rebuilt once: nothing more than before.
    EXPECT_EQ(ui::OfficeInformationLines(std::nullopt, 0, store::StoredChanges{}), "");
    // Only the area codes changed.
    store::StoredChanges area;
    area.area = {2, 10, 0};
    area.records = 12;
    // With only area changes, the office count line and the office half of the changes line are
    // both left out.
    EXPECT_EQ(ui::OfficeInformationLines(std::nullopt, 0, area), "前回の更新での変更＝住所 追加 2・廃止 10・変更 0\n");
}

// Without data files the box says so instead of making up a date or a count below zero.
TEST(UpdateInformationTest, MissingDataGivesNoDateAndNoNegativeCount)
{
    const std::string text = ui::UpdateInformationText(std::nullopt, 0, 0, 0);
    // With no date, a note that ubinind.dat cannot be read takes the date's place, and 0
    // prefectures stays 0 rather than going below zero.
    EXPECT_EQ(text.substr(0, text.find('\n')), "最新データ更新日＝（ubinind.dat の日付を読めません）");
    EXPECT_NE(text.find("都道府県データ数＝0\n"), std::string::npos);
}

// A successful result whose counts 48, 1896 and 124629 are shown as 47, 1,896 and 124,629.
rebuild::RebuildResult Update()
{
    rebuild::RebuildResult result;
    result.ok = true;
    result.counts = {48, 1896, 124629, 124629};
    result.editionDate = {2026, 4, 27};
    return result;
}

// The message after an update: the edition and its counts as 更新情報 writes them, the offices
// where they were read, and what changed where there was data to compare with.
TEST(UpdateDoneMessageTest, TellsTheEditionAndWhatChanged)
{
    rebuild::RebuildResult first = Update();
    // When changes were not compared, the message says that no earlier data existed, instead of
    // listing counts.
    EXPECT_EQ(ui::UpdateDoneMessage(first), "郵便番号データを更新しました。\n\n"
                                            "最新データ更新日＝26/04/27\n"
                                            "都道府県データ数＝47\n"
                                            "市郡町村データ数＝1,896\n"
                                            "全郵便番号データ＝124,629\n"
                                            "\n前のデータがなかったため、変わった郵便番号は数えていません。");

    rebuild::RebuildResult both = Update();
    // Only the first office count, 22,360, appears in the message.
    both.offices = {22360, 21990};
    both.officeEditionDate = {2026, 4, 25};
    both.changes.compared = true;
    both.changes.area = {12, 3, 40};
    both.changes.officesRebuilt = true;
    both.changes.officesCompared = true;
    both.changes.offices = {0, 7, 1};
    // The office edition differs from the address edition, so the message ends with a note naming
    // both editions written in full.
    EXPECT_EQ(ui::UpdateDoneMessage(both), "郵便番号データを更新しました。\n\n"
                                           "最新データ更新日＝26/04/27\n"
                                           "都道府県データ数＝47\n"
                                           "市郡町村データ数＝1,896\n"
                                           "全郵便番号データ＝124,629\n"
                                           "事業所データ数＝22,360（26/04/25 の事業所データ）\n"
                                           "\n前のデータから変わった郵便番号：\n"
                                           "　住所　追加 12 件、廃止 3 件、変更 40 件\n"
                                           "　事業所　追加 0 件、廃止 7 件、変更 1 件\n"
                                           "\n住所の郵便番号は 2026-04-27 の版、事業所の個別郵便番号は 2026-04-25 "
                                           "の版で、版が違います。");

    rebuild::RebuildResult officesNew = both;
    // With the offices rebuilt but not compared, the office line says that no earlier office data
    // existed.
    officesNew.changes.officesCompared = false;
    const std::string text = ui::UpdateDoneMessage(officesNew);
    EXPECT_NE(text.find("\n　事業所　前の事業所データがなかったため、数えていません\n"), std::string::npos) << text;
}

TEST(ShortFolderTest, HomeIsWrittenAsTilde)
{
    EXPECT_EQ(ui::ShortFolder("/home/anna/.local/share/tovane/", "/home/anna"), "~/.local/share/tovane");
    EXPECT_EQ(ui::ShortFolder("/home/anna/", "/home/anna/"), "~");
    // The home prefix must end at a folder boundary, so /home/annabel is not shortened for home
    // /home/anna. Trailing slashes are dropped, and a home of "/" or "" leaves the path as it is.
    EXPECT_EQ(ui::ShortFolder("/home/annabel/tovane/", "/home/anna"), "/home/annabel/tovane");
    EXPECT_EQ(ui::ShortFolder("/opt/tovane/", "/"), "/opt/tovane");
    EXPECT_EQ(ui::ShortFolder("/opt/tovane/", ""), "/opt/tovane");
}

TEST(LaunchOptionsTest, CommandLineAndSettingsFile)
{
    ui::LaunchOptions options = ui::ParseCommandLine({"--folder", "/data/tovane"}, "/opt/tovane/");
    // The folder given gets a trailing slash.
    EXPECT_EQ(options.programFolder, "/data/tovane/");
    EXPECT_FALSE(options.maintenanceMode);
    EXPECT_EQ(options.downloadPageAddress, ui::kDefaultDownloadPageAddress);
    // Comment lines and a section header are skipped, and keys are read with or without blanks
    // around the equals sign.
    ui::ApplySettingsFile("# comment\n[tovane]\nmaintenanceMode = true\ndownloadPageAddress=https://example.jp/x\n",
                          options, false);
    EXPECT_TRUE(options.maintenanceMode);
    EXPECT_EQ(options.downloadPageAddress, "https://example.jp/x");

    options = ui::ParseCommandLine({"--maintenance"}, "/opt/tovane");
    EXPECT_EQ(options.programFolder, "/opt/tovane/");
    // With the third argument true, the file's maintenanceMode=false does not clear the flag that
    // --maintenance set.
    ui::ApplySettingsFile("maintenanceMode=false\n", options, true);
    EXPECT_TRUE(options.maintenanceMode);

    // A --folder with no value and an unknown option each set an error.
    EXPECT_FALSE(ui::ParseCommandLine({"--folder"}, "/").error.empty());
    EXPECT_FALSE(ui::ParseCommandLine({"--bogus"}, "/").error.empty());

    // Files to open in 一括変換, made absolute; after "--" a name may start with "-".
#ifdef _WIN32
    const std::string absolute = "C:\\lists\\a.xlsx";
#else
    const std::string absolute = "/lists/a.xlsx";
#endif
    // Options may sit between file names. Relative names are made absolute against the current
    // folder, and after "--", "-c.tsv" is a file name.
    options = ui::ParseCommandLine({absolute, "--maintenance", "b.csv", "--", "-c.tsv"}, "/opt/tovane");
    EXPECT_TRUE(options.error.empty()) << options.error;
    EXPECT_TRUE(options.maintenanceMode);
    ASSERT_EQ(options.listFiles.size(), 3u);
    EXPECT_EQ(options.listFiles[0], absolute);
    EXPECT_EQ(options.listFiles[1], (std::filesystem::current_path() / "b.csv").string());
    EXPECT_EQ(ui::ListFileAtStart(options), absolute);
    // Only the first file is opened, and the message names it and then each file left unopened.
    EXPECT_EQ(ui::ListFilesNotOpened(options), "一括変換で一度に開けるのは 1 つのファイルです。「" + absolute +
                                                   "」を開きました。「" + options.listFiles[1] + "」「" +
                                                   options.listFiles[2] + "」は開いていません。");
    options.listFiles.resize(1);
    // With a single file nothing is left unopened, so the message is empty, and with no files
    // there is nothing to open at start.
    EXPECT_EQ(ui::ListFilesNotOpened(options), "");
    EXPECT_FALSE(ui::ListFileAtStart(ui::ParseCommandLine({}, "/")));
}

TEST(TwipsTest, PixelsFromTheScreensTwipsPerPixel)
{
    // 1440 divided by the dots per inch: 96 gives 15 and 120 gives 12.
    EXPECT_EQ(ui::TwipsPerPixel(96), 15);
    EXPECT_EQ(ui::TwipsPerPixel(120), 12);
    // Division rounds to the nearest pixel: 5880/15 is exactly 392, 6100/15 ≈ 406.7 gives 407 and
    // 6050/15 ≈ 403.3 gives 403.
    EXPECT_EQ(ui::TwipsToPixels(5880, 15), 392);
    EXPECT_EQ(ui::TwipsToPixels(6100, 15), 407);
    EXPECT_EQ(ui::TwipsToPixels(6050, 15), 403);
}

} // namespace
