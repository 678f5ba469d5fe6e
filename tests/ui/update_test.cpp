/*
 * Tests the data update: which dropped files count as sources, and how Update reacts when the
 * chosen files hold an older edition, a newer one, the same one, or cannot be used. Each
 * UpdateFlow test starts from a data folder already updated once with April 2026 zips of both
 * files. It then writes zips into a separate downloads folder, points the fake chooser at them and
 * runs Update again. The fake feedback records questions and messages, RecordingFace records what
 * the window was asked to show, and folder snapshots show whether any data file changed.
 */
#include "ui/update.h"

#include "rebuild/source_text.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "support/temp_folder.h"
#include "support/zip_files.h"
#include "ui/changes_list.h"
#include "ui/messages.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

using buildtest::OfficeRow;
using testsupport::Row;
using Strings = std::vector<std::string>;

// One drop: name becomes the test case name, dropped holds the paths, and taken says whether
// DroppedSources must give them back.
struct DropCase
{
    std::string name;
    Strings dropped; // "" stands for an item that is no local file (a web address)
    bool taken;
};

class DroppedFiles : public testing::TestWithParam<DropCase>
{
};

TEST_P(DroppedFiles, AreTakenOnlyAsThePostOfficesFiles)
{
    const DropCase& c = GetParam();
    // Acceptance is all or nothing: a taken drop comes back as the whole list in its order, and a
    // refused one as an empty list. Zip or csv names pass in any letter case and need not match
    // exactly ("ken_all(1).csv"). Three files, a file of another kind beside a zip, an empty path
    // and no items at all are refused.
    EXPECT_EQ(ui::DroppedSources(c.dropped), c.taken ? c.dropped : Strings{});
}

INSTANTIATE_TEST_SUITE_P(Drops, DroppedFiles,
                         testing::Values(DropCase{"OneZip", {"/home/a/ken_all.zip"}, true},
                                         DropCase{"ZipAndCsvInCapitals", {"/d/JIGYOSYO.CSV", "/d/KEN_ALL.ZIP"}, true},
                                         DropCase{"RenamedCsv", {"/d/ken_all(1).csv"}, true},
                                         DropCase{"ThreeFiles", {"/d/a.zip", "/d/b.zip", "/d/c.zip"}, false},
                                         DropCase{"ATextFile", {"/d/notes.txt"}, false},
                                         DropCase{"AZipBesideAWorkbook", {"/d/ken_all.zip", "/d/list.xlsx"}, false},
                                         DropCase{"AWebAddress", {""}, false}, DropCase{"Nothing", {}, false},
                                         DropCase{"ANameThatOnlyEndsLikeOne", {"/d/zip"}, false}),
                         testsupport::CaseName());

// A window that records what the update asked of it.
class RecordingFace final : public ui::UpdateFace
{
public:
    // Counts the calls, so a test can require exactly one new-data refresh per accepted run.
    void ShowNewData() override { ++newData; }
    // Keeps a copy of each list shown, so a test can inspect the list after the offer was taken.
    void ShowChanges(const ui::ChangeList& changes) override { shown.push_back(changes); }

    int newData = 0;
    std::vector<ui::ChangeList> shown;
};

// The post office's files as zips, their entries dated as the post office dates them.
constexpr std::time_t kAugust2023 = 1692878400; // 2023-08-24 12:00 UTC
constexpr std::time_t kApril2026 = 1777291200;  // 2026-04-27
constexpr std::time_t kMay2026 = 1780056000;    // 2026-05-29

// The April edition holds Chiyoda and Otemachi; the later zips swap Otemachi for Marunouchi, which
// gives one added and one abolished code.
const Row kChiyoda = {"東京都", "千代田区", "千代田", "1000001"};
const Row kOtemachi = {"東京都", "千代田区", "大手町", "1000004"};
const Row kMarunouchi = {"東京都", "千代田区", "丸の内", "1000005"};
const OfficeRow kKunaicho = {"東京都", "千代田区", "千代田", "１－１", "宮内庁", "1008111"};

// The entry date becomes the edition the update reports: kAugust2023 shows up as 2023-08-24 in the
// messages.
std::string AreaZip(const std::vector<Row>& rows, std::time_t date)
{
    return testsupport::ZipBytes({{"KEN_ALL.CSV", buildtest::SourceText(rows), true, false, date}});
}

std::string OfficeZip(const std::vector<OfficeRow>& rows, std::time_t date)
{
    return testsupport::ZipBytes({{"JIGYOSYO.CSV", buildtest::OfficeText(rows), true, false, date}});
}

bool Holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// データ更新 over a folder whose data is of the April 2026 edition, both files.
class UpdateFlow : public testing::Test
{
protected:
    // The first run must report new data exactly once, and the failure text shows the last
    // message. Feedback and face are then replaced, so each test counts only its own runs.
    void SetUp() override
    {
        testsupport::WriteFile(downloads.PathOf("ken_all.zip"), AreaZip({kChiyoda, kOtemachi}, kApril2026));
        testsupport::WriteFile(downloads.PathOf("jigyosyo.zip"), OfficeZip({kKunaicho}, kApril2026));
        Choose({"ken_all.zip", "jigyosyo.zip"});
        Run();
        ASSERT_EQ(face.newData, 1) << (feedback.messages.empty() ? "" : feedback.messages.back().text);
        feedback = testsupport::FakeFeedback();
        face = RecordingFace();
    }

    // Replaces the earlier answer with full paths in downloads; an empty list acts as a cancelled
    // chooser and produces no message.
    void Choose(const Strings& names)
    {
        fileChooser.answer.clear();
        for (const std::string& name : names)
            fileChooser.answer.push_back(downloads.PathOf(name));
    }

    // A new Update is built on every run, so state carried between runs lives only in the data
    // folder and the fakes.
    void Run()
    {
        ui::Update(data, {}, ui::UpdateServices{feedback, fileChooser, trash, eventPump}, face).FromChooser();
    }

    testsupport::TempFolder folder;
    testsupport::TempFolder downloads;
    // Declared after folder, so it is constructed from a path that already exists.
    store::DataFolder data{folder.Path()};
    testsupport::FakeFeedback feedback;
    testsupport::FakeFileChooser fileChooser;
    testsupport::FakeTrash trash;
    testsupport::FakeEventPump eventPump;
    RecordingFace face;
};

// An older edition is read only when the user answers はい; いいえ, the default, leaves every
// file as it was and says nothing more.
TEST_F(UpdateFlow, OlderEditionAsksFirstAndRecordsNothing)
{
    testsupport::WriteFile(downloads.PathOf("old.zip"), AreaZip({kChiyoda, kMarunouchi}, kAugust2023));
    Choose({"old.zip"});
    // Taken before the run so the refusal can be shown to leave every file byte for byte as it
    // was.
    const testsupport::FolderSnapshot before = testsupport::Snapshot(folder.Path());

    Run();
    ASSERT_EQ(feedback.questions.size(), 1u);
    const std::string& question = feedback.questions[0].text;
    EXPECT_TRUE(
        Holds(question, "「" + downloads.PathOf("old.zip") +
                            "」（住所の郵便番号）は 2023-08-24 の版で、いまのデータ（2026-04-27 の版）より古い"))
        << question;
    EXPECT_TRUE(Holds(question, "古い版に戻しますか？")) << question;
    EXPECT_EQ(feedback.questions[0].caption, std::string(ui::kOlderEditionCaption));
    EXPECT_TRUE(feedback.messages.empty());
    EXPECT_EQ(face.newData, 0);
    EXPECT_EQ(testsupport::SnapshotDifference(before, testsupport::Snapshot(folder.Path())), "");
    // The cursor is restored even though the run stopped at the question.
    EXPECT_EQ(eventPump.busyCursors, eventPump.restoredCursors);

    // The second run asks again, hence two questions, and this time the old edition is read.
    feedback.answerYes = true;
    Run();
    EXPECT_EQ(feedback.questions.size(), 2u);
    EXPECT_EQ(face.newData, 1);
    ASSERT_EQ(feedback.messages.size(), 1u);
    // Going back records nothing, so there are no changes to list and no offer.
    const ui::ChangeList changes = ui::ListChanges(data);
    EXPECT_TRUE(changes.rows.empty());
    EXPECT_EQ(feedback.messages[0].text,
              "郵便番号データを古い版に戻しました。\n\n"
              "最新データ更新日＝23/08/24\n都道府県データ数＝1\n市郡町村データ数＝1\n全郵便番号データ＝2\n\n"
              "住所の郵便番号を「old.zip」の 2023-08-24 の版に戻しました（これまでは 2026-04-27 の版）。\n"
              "古い版に戻したので、廃止された郵便番号の記録にも、変わった郵便番号の一覧にも、何も加えていません。\n"
              "事業所の個別郵便番号は前のまま（2026-04-27 の版）で、住所の郵便番号（2023-08-24 の版）と版が違います。"
              "同じ版の jigyosyo.zip も一緒に選ぶと揃います。");
    EXPECT_EQ(feedback.messages[0].offer, "") << "nothing recorded, nothing to list";
    // The abolished-codes file keeps its earlier contents.
    EXPECT_EQ(testsupport::ReadFile(folder.PathOf("haishi.dat")), before.at("haishi.dat"));
}

// A newer edition asks nothing; its message offers the changed codes, and taking the offer lists
// them, as a spreadsheet takes them when copied.
TEST_F(UpdateFlow, NewerEditionOffersTheChangedCodes)
{
    testsupport::WriteFile(downloads.PathOf("ken_all.zip"), AreaZip({kChiyoda, kMarunouchi}, kMay2026));
    Choose({"ken_all.zip"});
    // The fake accepts the offer button, so ShowChanges must be called once.
    feedback.takeOffer = true;

    Run();
    EXPECT_TRUE(feedback.questions.empty());
    EXPECT_EQ(face.newData, 1);
    ASSERT_EQ(feedback.messages.size(), 1u);
    EXPECT_EQ(feedback.messages[0].offer, std::string(ui::kShowChangesButton));
    EXPECT_TRUE(Holds(feedback.messages[0].text, "　住所　追加 1 件、廃止 1 件、変更 0 件"))
        << feedback.messages[0].text;
    ASSERT_EQ(face.shown.size(), 1u);
    const ui::ChangeList& list = face.shown[0];
    EXPECT_EQ(list.caption, "変わった郵便番号（26/05/29 の更新）");
    EXPECT_TRUE(Holds(list.summary, "前のデータから変わった郵便番号 2 件（住所 追加 1・廃止 1・変更 0）"))
        << list.summary;
    // One tab-separated line per code, with a header line. The abolished 100-0004 has an empty
    // after-address and the added 100-0005 an empty before-address.
    EXPECT_EQ(ui::ChangesText(list), "郵便番号\t変更\t種類\t更新前の住所\t更新後の住所\n"
                                     "100-0004\t廃止\t住所\t東京都千代田区大手町\t\n"
                                     "100-0005\t追加\t住所\t\t東京都千代田区丸の内\n");
    // The index list picks rows of the list: {1} keeps only the second row, and the header stays.
    const int second[] = {1};
    EXPECT_EQ(ui::ChangesText(list, second),
              "郵便番号\t変更\t種類\t更新前の住所\t更新後の住所\n100-0005\t追加\t住所\t\t東京都千代田区丸の内\n");
}

// The same edition again changes nothing: nothing to offer. Files of two editions chosen
// together are named with their dates.
TEST_F(UpdateFlow, NothingChangedOffersNothingAndTwoEditionsAreNamed)
{
    // The April zip again changes nothing. The office data is also April, so no edition mismatch
    // is reported.
    Choose({"ken_all.zip"});
    Run();
    ASSERT_EQ(feedback.messages.size(), 1u);
    EXPECT_EQ(feedback.messages[0].offer, "");
    EXPECT_TRUE(Holds(feedback.messages[0].text, "　住所　追加 0 件、廃止 0 件、変更 0 件"));
    EXPECT_FALSE(Holds(feedback.messages[0].text, "版が違います"));

    // May office data beside April address data: the message names each file with its date and
    // puts the address file first, although it was chosen second.
    testsupport::WriteFile(downloads.PathOf("jigyosyo.zip"), OfficeZip({kKunaicho}, kMay2026));
    Choose({"jigyosyo.zip", "ken_all.zip"});
    Run();
    ASSERT_EQ(feedback.messages.size(), 2u);
    EXPECT_TRUE(Holds(feedback.messages[1].text, "住所の郵便番号（「ken_all.zip」）は 2026-04-27 の版、事業所の個別郵便"
                                                 "番号（「jigyosyo.zip」）は 2026-05-29 の版で、版が違います。"))
        << feedback.messages[1].text;
}

// A refused file, a cancelled chooser and too many files: a message or none, and the data as it
// was.
TEST_F(UpdateFlow, RefusedOrCancelledLeavesTheData)
{
    // A zip without the expected entry, which must be refused by name.
    testsupport::WriteFile(downloads.PathOf("other.zip"), testsupport::ZipBytes({{"README.TXT", "nothing"}}));
    const testsupport::FolderSnapshot before = testsupport::Snapshot(folder.Path());
    // Three runs: cancelled gives no message, other.zip gives one naming it, and three files give
    // the too-many message.
    for (const Strings& chosen :
         {Strings{}, Strings{"other.zip"}, Strings{"ken_all.zip", "jigyosyo.zip", "other.zip"}}) {
        Choose(chosen);
        Run();
    }
    ASSERT_EQ(feedback.messages.size(), 2u);
    EXPECT_TRUE(Holds(feedback.messages[0].text, "other.zip")) << feedback.messages[0].text;
    EXPECT_EQ(feedback.messages[1].text, std::string(ui::kTooManySourcesMessage));
    EXPECT_EQ(face.newData, 0);
    EXPECT_TRUE(feedback.questions.empty());
    // Both snapshots go through WithLockFile, so they are compared on equal terms.
    EXPECT_EQ(testsupport::SnapshotDifference(testsupport::WithLockFile(before),
                                              testsupport::WithLockFile(testsupport::Snapshot(folder.Path()))),
              "");
}

} // namespace
