/*
 * Tests the history side of the store: the byte layout of office, retired and change records,
 * FindRetired's search by code prefix up to a limit, and FindChanges and ReadChangeSummary over
 * the change file. It also covers what each of these gives when its file is missing or has been
 * renamed away under a pinned folder. Each test writes its records into a temporary folder before
 * looking them up.
 */
#include "store/history.h"

#include "platform/files.h"
#include "store/data_files.h"
#include "store/office_records.h"
#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// Builds a 420-byte office: a postcode area row for the given code and town, a fixed street and
// the given name, all in code page 932.
store::OfficeRecord Office(std::string_view code, std::string_view townUtf8, std::string_view nameUtf8)
{
    store::OfficeRecord r = store::AsOfficeRecord(Postcode(code, "東京都", "千代田区", townUtf8));
    store::SetText(r.street, Sjis("１－１"));
    store::SetText(r.name, Sjis(nameUtf8));
    return r;
}

// The places of the fields, spelled out: an office reads as an area row plus street and name,
// and the history's and the changes' records hold the office layout at fixed places.
TEST(OfficeRecords, StandWhereTheLayoutsSay)
{
    // The office layout: the area row fills bytes 0 to 129 with its 10-byte code at 120, the
    // street runs from 130 to 259 and is blank after its 6 bytes, and the name starts at 260.
    const std::string office = Bytes(std::vector{Office("1008111", "千代田", "宮内庁")});
    ASSERT_EQ(office.size(), 420u);
    EXPECT_EQ(office.substr(120, 10), "1008111   ");
    EXPECT_EQ(office.substr(130, 6), Sjis("１－１"));
    EXPECT_EQ(office.substr(136, 124), std::string(124, ' '));
    EXPECT_EQ(office.substr(260, 6), Sjis("宮内庁"));
    store::PostcodeRecord area;
    // The front of an office decodes as a PostcodeRecord because the office begins with the area
    // row.
    store::Decode(office.data(), area);
    EXPECT_EQ(store::Text(area.town), Sjis("千代田"));
    EXPECT_EQ(store::Text(area.code), "1008111");

    store::RetiredRecord retired;
    store::SetText(retired.code, "1000004");
    store::SetText(retired.retiredOn, "2026-04-27");
    retired.last = Office("1000004", "大手町", "");
    const std::string history = Bytes(std::vector{retired});
    // A retired record is a 10-byte code and a 10-byte date before the 420-byte office, so the
    // office's code lands at 20 + 120 = 140.
    ASSERT_EQ(history.size(), 440u);
    EXPECT_EQ(history.substr(0, 20), "1000004   2026-04-27");
    EXPECT_EQ(history.substr(20, 6), Sjis("東京都"));
    EXPECT_EQ(history.substr(140, 10), "1000004   ");

    store::ChangeRecord change;
    store::SetText(change.code, "1000004");
    change.change = store::kChangeChanged;
    change.source = store::kSourceOffice;
    change.rowsBefore = 2;
    // Four distinct bytes show their stored order: the expected header ends 04 03 02 01, low byte
    // first, after the code, the two one-byte fields and rowsBefore's 02 00 00 00.
    change.rowsAfter = 0x01020304;
    change.before = Office("1000004", "大手町", "甲");
    change.after = store::BlankOfficeRecord();
    const std::string changes = Bytes(std::vector{change});
    ASSERT_EQ(changes.size(), 860u);
    EXPECT_EQ(FirstDifference(std::string("1000004   CJ\x02\x00\x00\x00\x04\x03\x02\x01", 20), changes.substr(0, 20)),
              "");
    EXPECT_EQ(changes.substr(20 + 120, 10), "1000004   ");
    EXPECT_EQ(changes.substr(20 + 260, 2), Sjis("甲"));
    // A change record is a 20-byte header plus the before and after offices, 20 + 420 + 420 = 860
    // bytes; a blank after office is 420 blanks from byte 440.
    EXPECT_EQ(changes.substr(440), std::string(420, ' '));
    store::ChangeRecord back;
    store::Decode(changes.data(), back);
    EXPECT_EQ(back.rowsAfter, 0x01020304);
    EXPECT_EQ(store::RawText(back.before.name), store::RawText(change.before.name));
}

store::RetiredRecord Retired(std::string_view code)
{
    store::RetiredRecord r;
    store::SetText(r.code, code);
    store::SetText(r.retiredOn, "2024-01-02");
    r.last = Office(code, "町", "");
    return r;
}

// One case: the test name, the prefix sought, the most records to return, and the codes expected
// in order.
struct FindCase
{
    std::string name;
    std::string prefix;
    int32_t limit;
    std::vector<std::string> codes;
};

class FindRetired : public testing::TestWithParam<FindCase>
{
};

TEST_P(FindRetired, HalvesTheHistoryToThePrefix)
{
    TempFolder folder;
    // The history is in ascending code order, and the cases aim at the first and last entries, a
    // run, a gap and both ends.
    WriteRecords(folder.PathOf("haishi.dat"), std::vector{Retired("0600000"), Retired("1000001"), Retired("1000002"),
                                                          Retired("1000010"), Retired("9999999")});
    std::vector<store::RetiredRecord> found;
    ASSERT_FALSE(store::FindRetired(store::DataFolder(folder.Path()), GetParam().prefix, GetParam().limit, found));
    std::vector<std::string> codes;
    for (const auto& r : found)
        codes.emplace_back(store::Text(r.code));
    EXPECT_EQ(codes, GetParam().codes);
}

// RunCutByTheLimit matches four codes but keeps the first two; PastEveryCode is eight digits,
// longer than any stored code, and matches nothing; an empty prefix matches all five.
INSTANTIATE_TEST_SUITE_P(
    Prefixes, FindRetired,
    testing::Values(FindCase{"WholeCode", "1000002", 10, {"1000002"}},
                    FindCase{"FirstEntry", "0600000", 10, {"0600000"}},
                    FindCase{"LastEntry", "9999999", 10, {"9999999"}},
                    FindCase{"RunOfCodes", "10000", 10, {"1000001", "1000002", "1000010"}},
                    FindCase{"RunCutByTheLimit", "1", 2, {"1000001", "1000002"}}, FindCase{"Between", "5", 10, {}},
                    FindCase{"BeforeEveryCode", "0000000", 10, {}}, FindCase{"PastEveryCode", "99999999", 10, {}},
                    FindCase{"EveryEntry", "", 10, {"0600000", "1000001", "1000002", "1000010", "9999999"}}),
    CaseName());

TEST(History, MissingFilesHoldNothing)
{
    TempFolder folder;
    const store::DataFolder data(folder.Path());
    // The outputs start out non-empty and stored.records starts at 7, so the checks show that a
    // missing file clears the outputs and resets the summary.
    std::vector<store::RetiredRecord> retired{Retired("1")};
    std::vector<store::ChangeRecord> changes(1);
    store::StoredChanges stored;
    stored.records = 7;
    EXPECT_FALSE(store::FindRetired(data, "1", 10, retired));
    EXPECT_FALSE(store::FindChanges(data, "1", 10, changes));
    EXPECT_FALSE(store::ReadChangeSummary(data, stored));
    EXPECT_TRUE(retired.empty());
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(stored, store::StoredChanges{});
    EXPECT_EQ(ListFolder(folder.Path()), "");
}

store::ChangeRecord Change(std::string_view code, char change, char source)
{
    store::ChangeRecord r;
    store::SetText(r.code, code);
    r.change = change;
    r.source = source;
    r.before = store::BlankOfficeRecord();
    r.after = store::BlankOfficeRecord();
    return r;
}

TEST(History, ChangesAreCountedAndFoundByCode)
{
    TempFolder folder;
    const store::DataFolder data(folder.Path());
    WriteRecords(folder.PathOf("henko.dat"),
                 std::vector{Change("1000004", 'A', 'J'), Change("1000004", 'R', 'K'), Change("1000005", 'C', 'K'),
                             Change("1008111", 'A', 'J'), Change("1008926", 'R', 'J')});
    store::StoredChanges stored;
    ASSERT_FALSE(store::ReadChangeSummary(data, stored));
    EXPECT_EQ(stored.records, 5);
    // These counts fit the five records only if source J counts toward offices and K toward area
    // rows, each in the order A, R, C: J has two A and one R, K one R and one C.
    EXPECT_EQ(stored.area, (store::ChangeCounts{0, 1, 1}));
    EXPECT_EQ(stored.offices, (store::ChangeCounts{2, 1, 0}));

    std::vector<store::ChangeRecord> found;
    ASSERT_FALSE(store::FindChanges(data, "1000004", 10, found));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].source, 'J');
    EXPECT_EQ(found[1].source, 'K');
}

// The files beside the four are pinned with them: a rebuild's rename is not seen.
TEST(History, PinnedFolderReadsTheFilesItPinned)
{
    TempFolder folder;
    WriteDataSet(folder.Path(), SmallCountry());
    WriteRecords(folder.PathOf("haishi.dat"), std::vector{Retired("1000004")});
    WriteRecords(folder.PathOf("henko.dat"), std::vector{Change("1000004", 'R', 'K')});
    WriteRecords(folder.PathOf("jigyosyo.dat"), std::vector{Office("1008111", "千代田", "宮内庁")});
    const store::DataFolder data(folder.Path());
    const store::DataFolder pinned = data.Pin();

    // A two-record history replaces the pinned one by rename and the change file is taken away, so
    // each count shows which files a folder reads.
    WriteRecords(folder.PathOf("haishi.new"), std::vector{Retired("1000004"), Retired("1000005")});
    ASSERT_TRUE(PutInPlace(folder.PathOf("haishi.new"), folder.PathOf("haishi.dat")));
#ifdef _WIN32
    // Windows keeps a removed file's name until the last program holding it open closes it: there
    // the file is moved aside, as the rebuild's switch moves the old files.
    ASSERT_EQ(platform::RenameFile(folder.PathOf("henko.dat"), folder.PathOf("henko.dat.aside")), 0);
#else
    ASSERT_EQ(std::remove(folder.PathOf("henko.dat").c_str()), 0);
#endif

    // The pinned folder still counts the removed change file's record and the old history's single
    // entry; no office index was written, hence 0.
    const store::ExtraCounts counts = store::CountExtraDataFiles(pinned);
    EXPECT_EQ(counts.officeCount, 1);
    EXPECT_EQ(counts.officeIndexCount, 0);
    EXPECT_EQ(counts.retiredCount, 1);
    EXPECT_EQ(counts.changeCount, 1);
    std::vector<store::RetiredRecord> found;
    ASSERT_FALSE(store::FindRetired(pinned, "", 10, found));
    EXPECT_EQ(found.size(), 1u);
    ASSERT_FALSE(store::FindRetired(data, "", 10, found));
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(store::CountExtraDataFiles(data).changeCount, 0);
}

} // namespace
