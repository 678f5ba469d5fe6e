/*
 * Tests how rebuild::RebuildDataFiles turns dated KEN_ALL.CSV and JIGYOSYO.CSV sources into data
 * files, and what it records in henko.dat (changes) and haishi.dat (history). Each test writes
 * source files into a temporary folder, with the file time set to noon of a January 2024 day,
 * which the rebuild takes as the edition date. It then rebuilds, and reads the two record files
 * back as text lines to compare with the expected ones. The parameterised suites run sequences of
 * updates, older editions and failing rebuilds, and a FakeTrash collects the files each rebuild
 * sets aside.
 */
#include "platform/files.h"
#include "platform/trash.h"
#include "rebuild/rebuild.h"
#include "rebuild/update_records.h"
#include "source_text.h"
#include "store/data_files.h"
#include "store/history.h"
#include "store/office_records.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "support/permissions.h"
#include "support/temp_folder.h"
#include "text/codec.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace store {

// Declared in store so that gtest finds it by argument-dependent lookup and prints a readable
// ChangeSummary when an EXPECT_EQ on one fails; the bools come out as 1 or 0, e.g. "compared 1
// area 1/1/1 offices rebuilt 0 compared 0 0/0/0".
void PrintTo(const ChangeSummary& s, std::ostream* out)
{
    // Writes added/retired/changed in that order, the same order the cases use in their braces, so
    // {0, 1, 0} prints as "0/1/0".
    auto counts = [](const ChangeCounts& c) {
        return std::to_string(c.added) + "/" + std::to_string(c.retired) + "/" + std::to_string(c.changed);
    };
    *out << "compared " << s.compared << " area " << counts(s.area) << " offices rebuilt " << s.officesRebuilt
         << " compared " << s.officesCompared << " " << counts(s.offices);
}

} // namespace store

namespace {

using buildtest::OfficeRow;
using testsupport::Row;

// One rebuild: the area rows, the offices' rows (none: no offices file this time), and the day
// in January 2024 the post office made them (the offices' another where officeDay says so);
// whether an edition older than the data is read on purpose.
struct Step
{
    // The rows written to KEN_ALL.CSV for this step, in the order given; the order matters to the
    // cases that test reordering.
    std::vector<Row> area;
    // std::nullopt makes Run delete JIGYOSYO.CSV, so a file left by an earlier step is not read
    // again.
    std::optional<std::vector<OfficeRow>> offices;
    int day;
    // Zero means the offices file is dated like the area file; any other day dates it on its own.
    int officeDay = 0;
    // Passed straight to RebuildOptions::allowOlder; without it an older edition is refused.
    bool allowOlder = false;
};

// The steps run in order on one folder, and only the state after the last step is checked.
struct UpdateCase
{
    std::string name;
    std::vector<Step> steps;
    std::vector<std::string> changes; // henko.dat after the last step
    std::vector<std::string> history; // haishi.dat
    store::ChangeSummary summary;     // of the last step
};

// Noon of the day, local time, in nanoseconds.
int64_t Noon(int day)
{
    // Zero-initialised, so minutes and seconds are 0 and only year, month, day and hour are set.
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 0;
    local.tm_mday = day;
    local.tm_hour = 12;
    // A negative tm_isdst lets mktime decide whether daylight saving applies, so the time stays
    // noon on that date in any zone.
    local.tm_isdst = -1;
    // mktime gives seconds since the epoch; times 10^9 gives the nanoseconds the dated write
    // expects, so Noon(2) - Noon(1) is 86,400,000,000,000 where the day has 24 hours.
    return static_cast<int64_t>(std::mktime(&local)) * 1'000'000'000;
}

void WriteDated(const std::string& path, const std::string& bytes, int64_t ns)
{
    // A fatal assertion in a helper returns only from the helper, so the calling test goes on
    // after a failed write, with the failure recorded.
    ASSERT_TRUE(testsupport::WriteDatedFile(path, bytes, ns)) << path;
}

// A record as a test names it: the town, and an office's name after it; "-" for none.
std::string Shown(const store::OfficeRecord& r)
{
    // The fixed-size fields are cut to their text and turned to UTF-8, so they compare with the
    // UTF-8 literals of the cases.
    const std::string town = text::ToUtf8(store::Text(r.town));
    const std::string name = text::ToUtf8(store::Text(r.name));
    // All three empty is the empty side of an added or retired record, e.g. the "before" of
    // "1000011 A K 0>1 - 内幸町".
    if (town.empty() && name.empty() && store::Text(r.code).empty())
        return "-";
    // An area record has no name, so it shows as "大手町"; an office shows as "千代田・宮内庁".
    return name.empty() ? town : town + "・" + name;
}

// "1000005 C K 1>1 丸の内 大手町": code, change, source, rows before and after, the records.
std::vector<std::string> Changes(const std::string& folder)
{
    // One line per record in file order; the change letter is A, R or C, and the source is K for
    // area rows or J for offices, as the expected lines show.
    std::vector<std::string> lines;
    for (const auto& r : testsupport::ReadRecords<store::ChangeRecord>(folder + "henko.dat"))
        lines.push_back(std::string(store::Text(r.code)) + " " + r.change + " " + r.source + " " +
                        std::to_string(r.rowsBefore) + ">" + std::to_string(r.rowsAfter) + " " + Shown(r.before) + " " +
                        Shown(r.after));
    return lines;
}

// "1000004 2024-01-02 大手町": code, the day it was gone, its last record.
std::vector<std::string> History(const std::string& folder)
{
    // Lines follow haishi.dat's own order; retiredOn is already a "YYYY-MM-DD" text, e.g.
    // "2024-01-02" for a code gone in the day-2 edition.
    std::vector<std::string> lines;
    for (const auto& r : testsupport::ReadRecords<store::RetiredRecord>(folder + "haishi.dat"))
        lines.push_back(std::string(store::Text(r.code)) + " " + std::string(store::Text(r.retiredOn)) + " " +
                        Shown(r.last));
    return lines;
}

// Members are initialised in declaration order, so folder must stay above data, which is built
// from folder.Path(); each test gets a fresh folder.
class Update : public testing::TestWithParam<UpdateCase>
{
protected:
    // Writes this step's sources into the data folder itself and rebuilds with no event callback;
    // the date on the area file becomes the edition day that the test checks against step.day.
    rebuild::RebuildResult Run(const Step& step)
    {
        WriteDated(folder.PathOf("KEN_ALL.CSV"), buildtest::SourceText(step.area), Noon(step.day));
        if (step.offices)
            WriteDated(folder.PathOf("JIGYOSYO.CSV"), buildtest::OfficeText(*step.offices),
                       Noon(step.officeDay != 0 ? step.officeDay : step.day));
        else
            std::remove(folder.PathOf("JIGYOSYO.CSV").c_str());
        rebuild::RebuildOptions options;
        options.allowOlder = step.allowOlder;
        // The empty {} is the event callback, which other tests count or use to interfere while
        // the rebuild runs.
        return rebuild::RebuildDataFiles(data, trash, {}, options);
    }

    testsupport::TempFolder folder;
    store::DataFolder data{folder.Path()};
    testsupport::FakeTrash trash;
};

// Every step must succeed; a failed step stops the case and prints the described error instead of
// running later steps on bad data.
TEST_P(Update, KeepsTheHistoryAndTellsWhatChanged)
{
    const UpdateCase& c = GetParam();
    rebuild::RebuildResult result;
    for (const Step& step : c.steps) {
        result = Run(step);
        ASSERT_TRUE(result.ok) << rebuild::Describe(result.error);
    }
    EXPECT_EQ(Changes(folder.Path()), c.changes);
    EXPECT_EQ(History(folder.Path()), c.history);
    EXPECT_EQ(result.changes, c.summary);
    // The retired count is the whole history, not this step's: in HistoryKeepsEveryUpdate the last
    // step retires one code but two entries are expected.
    EXPECT_EQ(result.retiredCount, static_cast<int32_t>(c.history.size()));
    store::StoredChanges stored;
    // The summary stored in the folder must carry the same area and office counts as the one
    // returned.
    ASSERT_FALSE(store::ReadChangeSummary(data, stored));
    EXPECT_EQ(stored.area, c.summary.area);
    EXPECT_EQ(stored.offices, c.summary.offices);
    EXPECT_EQ(result.editionDate.day, c.steps.back().day);
}

const Row kChiyoda = {"東京都", "千代田区", "千代田", "1000001"};
const Row kOtemachi = {"東京都", "千代田区", "大手町", "1000004"};
const Row kMarunouchi = {"東京都", "千代田区", "丸の内", "1000005"};
// OfficeRow fields run prefecture, city, town, street, name, code; nameReading is left empty, so
// OfficeLine writes its placeholder reading.
const OfficeRow kKunaicho = {"東京都", "千代田区", "千代田", "１－１", "宮内庁", "1008111"};
const OfficeRow kSomusho = {"東京都", "千代田区", "霞が関", "２－１－２", "総務省", "1008926"};
const OfficeRow kTower = {"東京都", "港区", "芝公園", "４－２－８", "東京タワー", "1058511"};

// Same prefecture and city for every row, so the Osaka case differs only by town and code.
Row Osaka(const std::string& town, const std::string& code)
{
    return {"大阪府", "大阪市北区", town, code};
}

// Other summary fields keep their default values, which is how the office-less cases expect them.
store::ChangeSummary Compared(store::ChangeCounts area)
{
    store::ChangeSummary summary;
    summary.compared = true;
    summary.area = area;
    return summary;
}

// compared false is the first time offices are read: OfficesReadForTheFirstTime expects rebuilt
// but not compared, with zero counts.
store::ChangeSummary WithOffices(store::ChangeSummary summary, bool compared, store::ChangeCounts offices)
{
    summary.officesRebuilt = true;
    summary.officesCompared = compared;
    summary.offices = offices;
    return summary;
}

// Ten rows; the code 1000009 on records 9 and 10, which index order puts 10 first.
std::vector<Row> TenRows(bool withNine)
{
    std::vector<Row> rows;
    for (int i = 1; i <= 8; ++i)
        rows.push_back({"東京都", "千代田区", "町" + std::to_string(i), "100000" + std::to_string(i)});
    if (withNine) {
        rows.push_back({"東京都", "千代田区", "町9", "1000009"});
        rows.push_back({"東京都", "千代田区", "町10", "1000009"});
    }
    return rows;
}

// Forty rows; the new set without the rows 11 to 20, and with 21 to 30 moved to the end: more
// rows gone at one place than the comparison looks ahead, and rows found behind it.
std::vector<Row> Forty(bool later)
{
    std::vector<Row> rows;
    auto add = [&](int from, int to) {
        for (int i = from; i <= to; ++i)
            rows.push_back({"東京都", "千代田区", "町" + std::to_string(i), std::to_string(1000000 + i)});
    };
    if (!later) {
        add(1, 40);
        return rows;
    }
    add(1, 10);
    add(31, 40);
    add(21, 30);
    return rows;
}

// Each '#' in turn is replaced: the first by the code, the second by the number, so "# R K 1>0 町#
// -" becomes "1000011 R K 1>0 町11 -" for i = 11, ten lines in all.
std::vector<std::string> FortyLines(const std::string& format)
{
    std::vector<std::string> lines;
    for (int i = 11; i <= 20; ++i) {
        std::string line = format;
        line.replace(line.find('#'), 1, std::to_string(1000000 + i));
        line.replace(line.find('#'), 1, std::to_string(i));
        lines.push_back(line);
    }
    return lines;
}

// A Step brace reads {area, offices, day, officeDay, allowOlder}, and a summary's counts read
// {added, retired, changed}. In AddedRetiredAndChanged, 1000004 disappears (R, entered in history
// on 2024-01-02), 1000005's town changes (C), and 1000011 appears (A), giving {1, 1, 1}. In
// ChangedCodesShowTheRowsThatDiffer, 5300003 keeps the same set of towns despite reordering and a
// repeated row, so only 5300001 and 5300002 count as changed.
INSTANTIATE_TEST_SUITE_P(
    Updates, Update,
    testing::Values(
        UpdateCase{"FirstBuildHasNothingToCompare", {{{kChiyoda, kOtemachi}, std::nullopt, 1}}, {}, {}, {}},
        UpdateCase{
            "AddedRetiredAndChanged",
            {{{kChiyoda, kMarunouchi, kOtemachi}, std::nullopt, 1},
             {{kChiyoda,
               {"東京都", "千代田区", "丸の内（次のビルを除く）", "1000005"},
               {"東京都", "千代田区", "内幸町", "1000011"}},
              std::nullopt,
              2}},
            {"1000004 R K 1>0 大手町 -", "1000005 C K 1>1 丸の内 丸の内（次のビルを除く）", "1000011 A K 0>1 - 内幸町"},
            {"1000004 2024-01-02 大手町"},
            Compared({1, 1, 1})},
        // A row the other side lacks shows what changed; order and repeats change nothing.
        UpdateCase{"ChangedCodesShowTheRowsThatDiffer",
                   {{{Osaka("梅田", "5300001"), Osaka("角田町", "5300001"), Osaka("曽根崎", "5300002"),
                      Osaka("堂山町", "5300002"), Osaka("中崎", "5300003"), Osaka("中崎西", "5300003")},
                     std::nullopt,
                     1},
                    {{Osaka("梅田", "5300001"), Osaka("茶屋町", "5300001"), Osaka("曽根崎", "5300002"),
                      Osaka("中崎西", "5300003"), Osaka("中崎", "5300003"), Osaka("中崎", "5300003")},
                     std::nullopt,
                     2}},
                   {"5300001 C K 2>2 角田町 茶屋町", "5300002 C K 2>1 堂山町 曽根崎"},
                   {},
                   Compared({0, 0, 2})},
        UpdateCase{"HistoryKeepsEveryUpdate",
                   {{{kChiyoda, kOtemachi, kMarunouchi}, std::nullopt, 1},
                    {{kChiyoda, kMarunouchi}, std::nullopt, 2},
                    {{kChiyoda}, std::nullopt, 3}},
                   {"1000005 R K 1>0 丸の内 -"},
                   {"1000004 2024-01-02 大手町", "1000005 2024-01-03 丸の内"},
                   Compared({0, 1, 0})},
        UpdateCase{"RetiredCodeComingBackKeepsItsEntry",
                   {{{kChiyoda, kOtemachi}, std::nullopt, 1},
                    {{kChiyoda}, std::nullopt, 2},
                    {{kChiyoda, {"東京都", "千代田区", "大手町一丁目", "1000004"}}, std::nullopt, 3}},
                   {"1000004 A K 0>1 - 大手町一丁目"},
                   {"1000004 2024-01-02 大手町"},
                   Compared({1, 0, 0})},
        UpdateCase{"CodeRetiredAgainReplacesItsEntry",
                   {{{kChiyoda, kOtemachi}, std::nullopt, 1},
                    {{kChiyoda}, std::nullopt, 2},
                    {{kChiyoda, {"東京都", "千代田区", "大手町一丁目", "1000004"}}, std::nullopt, 3},
                    {{kChiyoda}, std::nullopt, 4}},
                   {"1000004 R K 1>0 大手町一丁目 -"},
                   {"1000004 2024-01-04 大手町一丁目"},
                   Compared({0, 1, 0})},
        UpdateCase{"RowsRemovedInABlockAndMoved",
                   {{Forty(false), std::nullopt, 1}, {Forty(true), std::nullopt, 2}},
                   FortyLines("# R K 1>0 町# -"),
                   FortyLines("# 2024-01-02 町#"),
                   Compared({0, 10, 0})},
        UpdateCase{"RetiredCodeKeepsItsFirstRowInIndexOrder",
                   {{TenRows(true), std::nullopt, 1}, {TenRows(false), std::nullopt, 2}},
                   {"1000009 R K 2>0 町10 -"},
                   {"1000009 2024-01-02 町10"},
                   Compared({0, 1, 0})},
        UpdateCase{
            "OfficesAddedRetiredAndChanged",
            {{{kChiyoda}, std::vector{kKunaicho, kSomusho}, 1},
             {{kChiyoda},
              std::vector{OfficeRow{"東京都", "千代田区", "千代田", "１－１", "宮内庁長官官房", "1008111"}, kTower},
              2}},
            {"1008111 C J 1>1 千代田・宮内庁 千代田・宮内庁長官官房", "1008926 R J 1>0 霞が関・総務省 -",
             "1058511 A J 0>1 - 芝公園・東京タワー"},
            {"1008926 2024-01-02 霞が関・総務省"},
            WithOffices(Compared({0, 0, 0}), true, {1, 1, 1})},
        UpdateCase{"OfficesReadForTheFirstTime",
                   {{{kChiyoda}, std::nullopt, 1}, {{kChiyoda}, std::vector{kKunaicho}, 2}},
                   {},
                   {},
                   WithOffices(Compared({0, 0, 0}), false, {0, 0, 0})},
        UpdateCase{"OfficesNotReadThisTime",
                   {{{kChiyoda, kOtemachi}, std::vector{kKunaicho, kSomusho}, 1}, {{kChiyoda}, std::nullopt, 2}},
                   {"1000004 R K 1>0 大手町 -"},
                   {"1000004 2024-01-02 大手町"},
                   Compared({0, 1, 0})},
        // Sorted by code, then change: the office's arrival before the area code's departure.
        UpdateCase{
            "CodeMovesFromTheAreaToAnOffice",
            {{{kChiyoda, kOtemachi}, std::vector{kKunaicho}, 1},
             {{kChiyoda},
              std::vector{kKunaicho, OfficeRow{"東京都", "千代田区", "大手町", "１－１", "大手町ビル", "1000004"}},
              2}},
            {"1000004 A J 0>1 - 大手町・大手町ビル", "1000004 R K 1>0 大手町 -"},
            {"1000004 2024-01-02 大手町"},
            WithOffices(Compared({0, 1, 0}), true, {1, 0, 0})},
        UpdateCase{"SameEditionAgainChangesNothing",
                   {{{kChiyoda, kOtemachi}, std::nullopt, 2}, {{kChiyoda, kOtemachi}, std::nullopt, 2}},
                   {},
                   {},
                   Compared({0, 0, 0})},
        // Going back on purpose records nothing: the codes the older edition lacks are live, and
        // the history and the changes of the edition left stay out of the step back's files.
        UpdateCase{"OlderEditionOnPurposeRecordsNothing",
                   {{{kChiyoda, kOtemachi, kMarunouchi}, std::nullopt, 1},
                    {{kChiyoda, kMarunouchi, {"東京都", "千代田区", "内幸町", "1000011"}}, std::nullopt, 3},
                    {{kChiyoda, kOtemachi}, std::nullopt, 2, 0, true}},
                   {},
                   {"1000004 2024-01-03 大手町"},
                   {}},
        // Forward again from the step back: compared with the data in use, as any update is.
        UpdateCase{"NewerEditionAfterAStepBackComparesWithTheDataInUse",
                   {{{kChiyoda, kOtemachi, kMarunouchi}, std::nullopt, 1},
                    {{kChiyoda, kMarunouchi}, std::nullopt, 3},
                    {{kChiyoda, kOtemachi}, std::nullopt, 2, 0, true},
                    {{kChiyoda, kMarunouchi}, std::nullopt, 3}},
                   {"1000004 R K 1>0 大手町 -", "1000005 A K 0>1 - 丸の内"},
                   {"1000004 2024-01-03 大手町"},
                   Compared({1, 1, 0})},
        // Each file decides for itself: the newer area codes are recorded, the older offices not.
        UpdateCase{"OlderOfficesBesideNewerAreaCodes",
                   {{{kChiyoda, kOtemachi}, std::vector{kKunaicho}, 1, 3},
                    {{kChiyoda}, std::vector{kKunaicho, kSomusho}, 2, 2, true}},
                   {"1000004 R K 1>0 大手町 -"},
                   {"1000004 2024-01-02 大手町"},
                   [] {
                       // The area file (day 2) is newer than the data (day 1) and is compared,
                       // retiring 1000004. The offices file (day 2) is older than the offices in
                       // use (day 3) and is read on purpose, so it is rebuilt but not compared.
                       store::ChangeSummary summary = Compared({0, 1, 0});
                       summary.officesRebuilt = true;
                       return summary;
                   }()},
        UpdateCase{
            "CodeRetiredFromBothKeepsTheAreaRow",
            {{{kChiyoda, kOtemachi},
              std::vector{OfficeRow{"東京都", "千代田区", "大手町", "１－１", "大手町ビル", "1000004"}},
              1},
             {{kChiyoda}, std::vector{kKunaicho}, 2}},
            {"1000004 R J 1>0 大手町・大手町ビル -", "1000004 R K 1>0 大手町 -", "1008111 A J 0>1 - 千代田・宮内庁"},
            {"1000004 2024-01-02 大手町"},
            WithOffices(Compared({0, 1, 0}), true, {1, 1, 0})}),
    testsupport::CaseName());

// Without an offices file the office files stay the very files they were, not copies.
TEST(UpdateWithoutOffices, KeepsTheOfficeFiles)
{
    // No dates are set on these sources, since only the office files' identity and bytes matter
    // here.
    testsupport::TempFolder folder;
    const store::DataFolder data(folder.Path());
    testsupport::FakeTrash trash;
    testsupport::WriteFile(folder.PathOf("KEN_ALL.CSV"), buildtest::SourceText({kChiyoda}));
    testsupport::WriteFile(folder.PathOf("JIGYOSYO.CSV"), buildtest::OfficeText({kKunaicho}));
    ASSERT_TRUE(rebuild::RebuildDataFiles(data, trash, {}).ok);
    // Removing the offices source makes the second rebuild run without one.
    std::remove(folder.PathOf("JIGYOSYO.CSV").c_str());
    const std::string officeBytes = testsupport::ReadFile(folder.PathOf("jigyosyo.dat"));
    const std::string indexBytes = testsupport::ReadFile(folder.PathOf("jigyoind.dat"));
    // The inode identifies the file itself, so an equal inode afterwards means the file was
    // neither rewritten under a new file nor replaced by a copy.
    const store::FileIdentity before = store::IdentityOfPath(folder.PathOf("jigyosyo.dat"));
    ASSERT_TRUE(before.present);

    const rebuild::RebuildResult result = rebuild::RebuildDataFiles(data, trash, {});
    ASSERT_TRUE(result.ok) << rebuild::Describe(result.error);
    EXPECT_FALSE(result.changes.officesRebuilt);
    const store::FileIdentity after = store::IdentityOfPath(folder.PathOf("jigyosyo.dat"));
    ASSERT_TRUE(after.present);
    EXPECT_EQ(after.inode, before.inode);
    EXPECT_EQ(testsupport::ReadFile(folder.PathOf("jigyosyo.dat")), officeBytes);
    EXPECT_EQ(testsupport::ReadFile(folder.PathOf("jigyoind.dat")), indexBytes);
    // The two office files are not among the six, since they were kept.
    EXPECT_EQ(trash.trashed.size(), 6u) << "the four area files, the history and the changes";
}

// An edition older than the data it would replace is refused unless asked for, before anything
// is written, with both editions named; the data it would replace is that of its own kind.
struct OlderCase
{
    std::string name;
    int areaDay;                      // of KEN_ALL.CSV chosen; the data in use is of the 2nd
    int officeDay;                    // of JIGYOSYO.CSV chosen; 0: none chosen
    std::vector<std::string> older;   // "kind chosen inUse" of each older source
    std::vector<std::string> changes; // henko.dat once read on purpose: of the newer file only
};

// Sources are chosen from a separate downloads folder through options.sourcePath and
// secondSourcePath, while the data folder keeps no sources of its own.
class OlderEdition : public testing::TestWithParam<OlderCase>
{
protected:
    testsupport::TempFolder folder;
    testsupport::TempFolder downloads;
    store::DataFolder data{folder.Path()};
    testsupport::FakeTrash trash;
};

// Two rebuilds set up data of the day-2 edition with history for 1000004 and 1008926. The data
// folder's sources are then removed, so only the chosen downloads can be read.
TEST_P(OlderEdition, IsRefusedWithBothEditionsNamedAndEveryFileAsItWas)
{
    const OlderCase& c = GetParam();
    WriteDated(folder.PathOf("KEN_ALL.CSV"), buildtest::SourceText({kChiyoda, kOtemachi}), Noon(1));
    WriteDated(folder.PathOf("JIGYOSYO.CSV"), buildtest::OfficeText({kKunaicho, kSomusho}), Noon(1));
    ASSERT_TRUE(rebuild::RebuildDataFiles(data, trash, {}).ok);
    WriteDated(folder.PathOf("KEN_ALL.CSV"), buildtest::SourceText({kChiyoda}), Noon(2));
    WriteDated(folder.PathOf("JIGYOSYO.CSV"), buildtest::OfficeText({kKunaicho}), Noon(2));
    ASSERT_TRUE(rebuild::RebuildDataFiles(data, trash, {}).ok);
    std::remove(folder.PathOf("KEN_ALL.CSV").c_str());
    std::remove(folder.PathOf("JIGYOSYO.CSV").c_str());
    rebuild::RebuildOptions options;
    options.sourcePath = downloads.PathOf("ken_all.csv");
    WriteDated(options.sourcePath, buildtest::SourceText({kChiyoda, kMarunouchi}), Noon(c.areaDay));
    if (c.officeDay != 0) {
        options.secondSourcePath = downloads.PathOf("jigyosyo.csv");
        WriteDated(options.secondSourcePath, buildtest::OfficeText({kTower}), Noon(c.officeDay));
    }
    // Taken after the chosen sources are written, so the snapshot covers exactly what the refused
    // rebuild must leave untouched.
    const testsupport::FolderSnapshot before = testsupport::Snapshot(folder.Path());
    int eventPasses = 0;

    const rebuild::RebuildResult refused = rebuild::RebuildDataFiles(
        data, trash, [&] { ++eventPasses; }, options);
    ASSERT_FALSE(refused.ok);
    EXPECT_EQ(refused.error.kind, rebuild::RebuildErrorKind::OlderEdition);
    std::vector<std::string> older;
    for (const rebuild::OlderSource& source : refused.error.olderSources)
        older.push_back(std::string(source.kind == rebuild::SourceKind::Office ? "office " : "area ") +
                        rebuild::DateText(source.chosen) + " " + rebuild::DateText(source.inUse));
    EXPECT_EQ(older, c.older);
    const std::string message = rebuild::Describe(refused.error);
    for (const rebuild::OlderSource& source : refused.error.olderSources)
        EXPECT_NE(message.find("「" + source.fileName + "」（" +
                               (source.kind == rebuild::SourceKind::Office ? "事業所の個別" : "住所の") +
                               "郵便番号）は " + rebuild::DateText(source.chosen) + " の版で、いまのデータ（" +
                               rebuild::DateText(source.inUse) + " の版）より古い"),
                  std::string::npos)
            << message;
    EXPECT_NE(message.find("データファイルは元のままです。"), std::string::npos) << message;
    EXPECT_EQ(eventPasses, 0);
    EXPECT_EQ(testsupport::SnapshotDifference(before, testsupport::Snapshot(folder.Path())), "");
    // The trash is not cleared here, so the count includes the two setup rebuilds; the refused one
    // adds nothing.
    EXPECT_EQ(trash.trashed.size(), 8u) << "only the second rebuild's, of the first one's files";

    // Asked for, the same files are read, and what replaced what is told.
    options.allowOlder = true;
    const rebuild::RebuildResult read = rebuild::RebuildDataFiles(data, trash, {}, options);
    ASSERT_TRUE(read.ok) << rebuild::Describe(read.error);
    // True only when the area day is before 2: OfficesBesideNewerAreaCodes chooses day 3, so only
    // the office flag is set.
    EXPECT_EQ(read.olderEdition, c.areaDay < 2);
    EXPECT_EQ(read.olderOfficeEdition, c.officeDay != 0 && c.officeDay < 2);
    // Both replaced dates are required even in AreaCodesAlone, where no offices file is chosen.
    ASSERT_TRUE(read.replacedEditionDate && read.replacedOfficeEditionDate);
    EXPECT_EQ(read.replacedEditionDate->day, 2);
    EXPECT_EQ(read.replacedOfficeEditionDate->day, 2);
    EXPECT_EQ(read.sourceName, options.sourcePath);
    EXPECT_EQ(read.officeSourceName, options.secondSourcePath);
    // Reading an older edition on purpose leaves the history byte for byte as it was before the
    // attempt.
    EXPECT_EQ(testsupport::ReadFile(folder.PathOf("haishi.dat")), before.at("haishi.dat"));
    EXPECT_EQ(Changes(folder.Path()), c.changes);
}

// In OfficesBesideNewerAreaCodes, the day-3 area file adds 1000005 against the in-use {1000001},
// and that is the only change recorded.
INSTANTIATE_TEST_SUITE_P(
    Editions, OlderEdition,
    testing::Values(
        OlderCase{"AreaCodesAlone", 1, 0, {"area 2024-01-01 2024-01-02"}, {}},
        OlderCase{"OfficesBesideNewerAreaCodes", 3, 1, {"office 2024-01-01 2024-01-02"}, {"1000005 A K 0>1 - 丸の内"}},
        OlderCase{"Both", 1, 1, {"area 2024-01-01 2024-01-02", "office 2024-01-01 2024-01-02"}, {}}),
    testsupport::CaseName());

// A rebuild that fails, at whatever point, leaves every file as it was: the history too.
struct FailedCase
{
    std::string name;
    std::function<void(const testsupport::TempFolder&)> change; // the sources of the update
    std::function<void(const testsupport::TempFolder&)> during; // while events run
    rebuild::RebuildErrorKind kind;
};

class FailedUpdate : public testing::TestWithParam<FailedCase>
{
protected:
    testsupport::TempFolder folder;
    store::DataFolder data{folder.Path()};
    testsupport::FakeTrash trash;
};

// Two rebuilds leave a history of two entries, after which the case's change is applied and the
// folder is snapshotted. The trash is cleared, so the final check sees only what the failing
// rebuild set aside.
TEST_P(FailedUpdate, LeavesEveryFileAsItWas)
{
    WriteDated(folder.PathOf("KEN_ALL.CSV"), buildtest::SourceText({kChiyoda, kOtemachi, kMarunouchi}), Noon(1));
    WriteDated(folder.PathOf("JIGYOSYO.CSV"), buildtest::OfficeText({kKunaicho, kSomusho}), Noon(1));
    ASSERT_TRUE(rebuild::RebuildDataFiles(data, trash, {}).ok);
    WriteDated(folder.PathOf("KEN_ALL.CSV"), buildtest::SourceText({kChiyoda, kMarunouchi}), Noon(2));
    WriteDated(folder.PathOf("JIGYOSYO.CSV"), buildtest::OfficeText({kKunaicho}), Noon(2));
    ASSERT_TRUE(rebuild::RebuildDataFiles(data, trash, {}).ok);
    // One area retirement (1000004) and one office retirement (1008926).
    ASSERT_EQ(History(folder.Path()).size(), 2u);
    GetParam().change(folder);
    const testsupport::FolderSnapshot before = testsupport::Snapshot(folder.Path());
    trash.trashed.clear();

    // The case's during runs as the event callback, i.e. while the rebuild is under way.
    const rebuild::RebuildResult result = rebuild::RebuildDataFiles(data, trash, [&] { GetParam().during(folder); });
    EXPECT_EQ(result.error.kind, GetParam().kind) << rebuild::Describe(result.error);
    EXPECT_NE(rebuild::Describe(result.error).find("データファイルは元のままです。"), std::string::npos);
    EXPECT_EQ(testsupport::SnapshotDifference(before, testsupport::Snapshot(folder.Path())), "");
    EXPECT_TRUE(trash.trashed.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedUpdate,
    testing::Values(
        FailedCase{"BadLastLineOfTheOffices",
                   [](const testsupport::TempFolder& folder) {
                       // The undated area file only needs to parse; the failure must come from the
                       // offices file.
                       testsupport::WriteFile(folder.PathOf("KEN_ALL.CSV"), buildtest::SourceText({kChiyoda}));
                       // Three fields on the final line trip the field count only after the
                       // earlier valid line has been read, so the failure comes late in the read.
                       testsupport::WriteFile(folder.PathOf("JIGYOSYO.CSV"),
                                              buildtest::OfficeText({kTower}) + "1,2,3\r\n");
                   },
                   [](const testsupport::TempFolder&) {}, rebuild::RebuildErrorKind::FieldCount},
        FailedCase{"SwitchCutShortAtTheLastFile",
                   [](const testsupport::TempFolder& folder) {
                       testsupport::WriteFile(folder.PathOf("KEN_ALL.CSV"), buildtest::SourceText({kChiyoda}));
                   },
                   [](const testsupport::TempFolder& folder) {
                       // Deletes the new henko.dat prepared beside the old one while events run;
                       // the case expects CannotReplace and every file as before.
                       std::remove((folder.PathOf("henko.dat") + std::string(rebuild::kNewFileSuffix)).c_str());
                   },
                   rebuild::RebuildErrorKind::CannotReplace},
        FailedCase{"HistoryWhereAFolderStands",
                   [](const testsupport::TempFolder& folder) {
                       testsupport::WriteFile(folder.PathOf("KEN_ALL.CSV"), buildtest::SourceText({kChiyoda}));
                       // With a folder standing at haishi.dat's path, the history cannot be read
                       // as a file, and HistoryUnreadable is expected.
                       std::remove(folder.PathOf("haishi.dat").c_str());
                       platform::MakeFolder(folder.PathOf("haishi.dat"));
                   },
                   [](const testsupport::TempFolder&) {}, rebuild::RebuildErrorKind::HistoryUnreadable}),
    testsupport::CaseName());

TEST(UpdateHistory, UnreadableHistoryStopsTheRebuild)
{
    testsupport::TempFolder folder;
    const store::DataFolder data(folder.Path());
    testsupport::FakeTrash trash;
    testsupport::WriteFile(folder.PathOf("KEN_ALL.CSV"), buildtest::SourceText({kChiyoda, kOtemachi}));
    ASSERT_TRUE(rebuild::RebuildDataFiles(data, trash, {}).ok);
    testsupport::WriteFile(folder.PathOf("KEN_ALL.CSV"), buildtest::SourceText({kChiyoda}));
    ASSERT_TRUE(rebuild::RebuildDataFiles(data, trash, {}).ok);
    const testsupport::FolderSnapshot before = testsupport::Snapshot(folder.Path());
    rebuild::RebuildResult result;
    {
        // The guard makes haishi.dat unreadable for its lifetime. The block ends before the
        // snapshot comparison, so only the rebuild runs while the file is unreadable.
        testsupport::UnreadableFile unreadable(folder.PathOf("haishi.dat"));
        if (!unreadable.Active())
            GTEST_SKIP() << "the file cannot be made unreadable";
        result = rebuild::RebuildDataFiles(data, trash, {});
    }
    EXPECT_EQ(result.error.kind, rebuild::RebuildErrorKind::HistoryUnreadable);
    // The error names the history file, and the message quotes that same name.
    EXPECT_EQ(result.error.fileName, "haishi.dat");
    const std::string message = rebuild::Describe(result.error);
    EXPECT_NE(message.find("「haishi.dat」を読み込めません"), std::string::npos) << message;
    EXPECT_EQ(testsupport::SnapshotDifference(before, testsupport::Snapshot(folder.Path())), "");
}

// The history an installed program ships starts a folder's own; a folder that has one keeps it.
TEST(UpdateHistory, StartsFromTheSeedOnlyWithoutAHistoryOfItsOwn)
{
    testsupport::TempFolder shipped;
    WriteDated(shipped.PathOf("KEN_ALL.CSV"), buildtest::SourceText({kChiyoda, kOtemachi, kMarunouchi}), Noon(1));
    testsupport::FakeTrash trash;
    ASSERT_TRUE(rebuild::RebuildDataFiles(store::DataFolder(shipped.Path()), trash, {}).ok);
    WriteDated(shipped.PathOf("KEN_ALL.CSV"), buildtest::SourceText({kChiyoda, kMarunouchi}), Noon(2));
    ASSERT_TRUE(rebuild::RebuildDataFiles(store::DataFolder(shipped.Path()), trash, {}).ok);
    const std::string seed = shipped.PathOf("haishi.dat");
    ASSERT_EQ(History(shipped.Path()), std::vector<std::string>{"1000004 2024-01-02 大手町"});

    testsupport::TempFolder user;
    const store::DataFolder data(user.Path());
    rebuild::RebuildOptions options;
    options.historySeedPath = seed;
    WriteDated(user.PathOf("KEN_ALL.CSV"), buildtest::SourceText({kChiyoda, kMarunouchi}), Noon(2));
    ASSERT_TRUE(rebuild::RebuildDataFiles(data, trash, {}, options).ok);
    // The user folder has no haishi.dat of its own, so its first rebuild takes the seed byte for
    // byte.
    EXPECT_EQ(testsupport::ReadFile(user.PathOf("haishi.dat")), testsupport::ReadFile(seed));

    WriteDated(user.PathOf("KEN_ALL.CSV"), buildtest::SourceText({kChiyoda}), Noon(3));
    // The day-3 edition retires 1000005, which is added to the history taken from the seed.
    ASSERT_TRUE(rebuild::RebuildDataFiles(data, trash, {}, options).ok);
    EXPECT_EQ(History(user.Path()),
              (std::vector<std::string>{"1000004 2024-01-02 大手町", "1000005 2024-01-03 丸の内"}));
    // With the seed gone the rebuild still succeeds, and the count of two shows it read the
    // folder's own history.
    std::remove(seed.c_str());
    ASSERT_TRUE(rebuild::RebuildDataFiles(data, trash, {}, options).ok);
    EXPECT_EQ(History(user.Path()).size(), 2u) << "the folder's own history, not the seed's";
}

} // namespace
