/*
 * Tests the prefecture list and the three browse steps over a small data set written fresh for
 * each test. BrowseStep2 fills a BrowseState with the chosen prefecture's city range, and
 * BrowseStep3 reads that range to list the city's postcode rows. Each step sends Shift-JIS rows to
 * a RowSink and returns a fault that marks out-of-range links as Damaged instead of reading past a
 * file's end.
 */
#include "lookup/browse.h"

#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace testsupport;

// Collects every row a step sends, in order, so a test can compare the whole list.
struct Rows : lookup::RowSink
{
    std::vector<std::string> rows;
    void AddRow(std::string_view cp932) override { rows.emplace_back(cp932); }
};

class BrowseTest : public ::testing::Test
{
protected:
    // The 2 and 1 passed here are the saved prefecture and city positions that step one is
    // expected to read back.
    void SetUp() override { WriteDataSet(folder.Path(), SmallCountry(), 2, 1); }
    TempFolder folder;
    store::DataFolder data{folder.Path()};
    lookup::BrowseState state;
};

TEST_F(BrowseTest, PrefecturesAreAllRecordsButTheLast)
{
    Rows list1;
    // Asked for four records, the list holds three, because the record after the prefectures is
    // not a prefecture.
    const lookup::FillResult r = lookup::ListPrefectures(data, 4, list1);
    EXPECT_FALSE(r.fault);
    EXPECT_EQ(list1.rows, (std::vector<std::string>{Sjis("北海道  "), Sjis("青森県  "), Sjis("東京都  ")}));
}

TEST_F(BrowseTest, StepOneReadsTheSavedPositionsFromTheRecordAfterThePrefectures)
{
    // With three prefectures, position 3 is the record just after them, and that record holds the
    // saved positions.
    state.prefectureIndex = 3;
    EXPECT_FALSE(lookup::BrowseStep1(data, state));
    EXPECT_EQ(state.savedPrefectureIndex, 2);
    EXPECT_EQ(state.savedCityIndex, 1);
}

TEST_F(BrowseTest, StepTwoListsThePrefecturesCitiesInRecordOrder)
{
    Rows list2;
    state.prefectureIndex = 2;
    const lookup::FillResult r = lookup::BrowseStep2(data, state, list2);
    EXPECT_FALSE(r.fault);
    EXPECT_EQ(list2.rows, (std::vector<std::string>{Sjis("千代田区"), Sjis("中央区"), Sjis("港区")}));
    EXPECT_EQ(state.firstCity, 4);
    EXPECT_EQ(state.lastCity, 6);
    // Counted in characters: 千代田区 is four characters, though it is eight bytes in Shift-JIS.
    EXPECT_EQ(r.longestLength, 4);
}

TEST_F(BrowseTest, StepThreeListsTheTownsOfTheChosenCity)
{
    Rows list2, list3;
    state.prefectureIndex = 0;
    ASSERT_FALSE(lookup::BrowseStep2(data, state, list2).fault);
    // Step three needs firstCity from step two, and city position 1 counted from it is city record
    // 2.
    state.cityIndex = 1;
    const lookup::FillResult r = lookup::BrowseStep3(data, state, list3);
    EXPECT_FALSE(r.fault);
    EXPECT_EQ(state.cityRecord, 2);
    EXPECT_EQ(state.firstPostcode, 4);
    EXPECT_EQ(state.lastPostcode, 5);
    EXPECT_EQ(list3.rows, (std::vector<std::string>{Sjis("0400044  函館市　青柳町"), Sjis("0400075  函館市　旭町")}));
    // Sixteen characters: seven digits, two blanks, 函館市, the full-width space and 青柳町.
    EXPECT_EQ(r.longestLength, 16);
}

TEST_F(BrowseTest, LinksOutsideTheFileListOnlyWhatExistsAndReportDamage)
{
    // Prefecture 1 claims cities 2 .. 2,000,000,000; the city file holds 6.
    WriteRecords(data.PathOf(store::DataFile::Prefecture),
                 std::vector{Prefecture("北海道", 2, 2000000000), Prefecture("青森県", -5, 0)});
    Rows list2;
    lookup::FillResult r = lookup::BrowseStep2(data, state, list2);
    EXPECT_EQ(r.fault.kind, store::FaultKind::Damaged);
    EXPECT_EQ(r.fault.fileName, "city.dat");
    // Cities 2 to 6 are still listed before the damage is reported.
    EXPECT_EQ(list2.rows.size(), 5u);

    // City 1 claims postcode rows -3 .. 4: rows 1 .. 4 are listed and Copy counts from 1.
    WriteRecords(data.PathOf(store::DataFile::City), std::vector{City("札幌市中央区", -3, 4)});
    Rows list3;
    // Set by hand so that step three reads city record 1 without running step two.
    state.firstCity = 1;
    state.cityIndex = 0;
    r = lookup::BrowseStep3(data, state, list3);
    EXPECT_EQ(r.fault.kind, store::FaultKind::Damaged);
    EXPECT_EQ(list3.rows.size(), 4u);
    EXPECT_EQ(state.firstPostcode, 1);

    // A city position past the city file is damage, not a read past the end.
    state.cityIndex = 100;
    Rows none;
    EXPECT_EQ(lookup::BrowseStep3(data, state, none).fault.kind, store::FaultKind::Damaged);
    EXPECT_TRUE(none.rows.empty());
}

TEST_F(BrowseTest, EmptyRangeIsNoDamage)
{
    // A first postcode row past the last one is an empty range, so nothing is listed and no fault
    // is reported.
    WriteRecords(data.PathOf(store::DataFile::City), std::vector{City("空", 5, 4)});
    Rows list3;
    state.firstCity = 1;
    const lookup::FillResult r = lookup::BrowseStep3(data, state, list3);
    EXPECT_FALSE(r.fault);
    EXPECT_TRUE(list3.rows.empty());
}

TEST_F(BrowseTest, HugePositionsDoNotOverflow)
{
    Rows rows;
    // Positions at INT32_MAX must come back as damage, with no rows listed, rather than wrap
    // around to a valid position.
    state.prefectureIndex = INT32_MAX;
    EXPECT_EQ(lookup::BrowseStep1(data, state).kind, store::FaultKind::Damaged);
    EXPECT_EQ(lookup::BrowseStep2(data, state, rows).fault.kind, store::FaultKind::Damaged);
    state.firstCity = INT32_MAX;
    state.cityIndex = INT32_MAX;
    EXPECT_EQ(lookup::BrowseStep3(data, state, rows).fault.kind, store::FaultKind::Damaged);
    EXPECT_TRUE(rows.rows.empty());
}

} // namespace
