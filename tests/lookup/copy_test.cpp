/*
 * Tests the path from a chosen list row to clipboard text. ChosenRecordNumber turns a search row's
 * trailing number, or a browse row's position counted from BrowseState.firstPostcode, into a
 * postcode record number. ReadCopyRecord reads that record and reports Damaged outside the file,
 * and CopyText formats it under CopyOptions. The lists come from the real search and browse steps
 * over a small data set, so row indexes match the list a user sees.
 */
#include "lookup/copy.h"

#include "lookup/browse.h"
#include "lookup/search.h"
#include "support/fixtures.h"
#include "support/gtest_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace testsupport;

struct CopyCase
{
    const char* name;
    lookup::CopyOptions options;
    const char* expected;
};

class CopyTextTest : public ::testing::TestWithParam<CopyCase>
{
};

TEST_P(CopyTextTest, FormsTheClipboardText)
{
    const CopyCase& c = GetParam();
    // Every case formats the same record, so only the options change the text; fullWidth and
    // withDash leave the address cases unchanged.
    EXPECT_EQ(lookup::CopyText(Postcode("0640941", "北海道", "札幌市中央区", "旭ケ丘"), c.options), c.expected);
}

// Options: copyAddress, fullWidth, withDash, withPrefecture, withBlanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyTextTest,
    ::testing::Values(
        CopyCase{"CodeAsAtStartUp", {}, "064-0941"},
        CopyCase{"CodeHalfWidthNoDash", {false, false, false, false, true}, "0640941"},
        CopyCase{"CodeFullWidthDash", {false, true, true, false, true}, "０６４－０９４１"},
        CopyCase{"CodeFullWidthNoDash", {false, true, false, false, true}, "０６４０９４１"},
        CopyCase{"AddressAsAtStartUp", {true, false, true, false, true}, "札幌市中央区 旭ケ丘"},
        CopyCase{"AddressPrefectureBlanks", {true, false, true, true, true}, "北海道 札幌市中央区 旭ケ丘"},
        CopyCase{"AddressJoined", {true, false, true, false, false}, "札幌市中央区旭ケ丘"},
        CopyCase{"AddressPrefectureJoined", {true, true, false, true, false}, "北海道札幌市中央区旭ケ丘"}),
    testsupport::CaseName());

// Takes browse, search and summary rows into one list, so indexes match the list as shown, with
// the summary row included.
struct Rows : lookup::RowSink, lookup::SearchSink
{
    std::vector<std::string> rows;
    void AddRow(std::string_view cp932) override { rows.emplace_back(cp932); }
    void AddSearchRow(std::string_view cp932Row, const store::FoundRow&) override { rows.emplace_back(cp932Row); }
    void AddSummaryRow(std::string_view cp932Row) override { rows.emplace_back(cp932Row); }
};

class CopyRecordTest : public ::testing::Test
{
protected:
    void SetUp() override { WriteDataSet(folder.Path(), SmallCountry()); }
    // Copies the record a chosen row names using the default options, or gives "(none)" when no
    // number was chosen or reading the record faults.
    std::string Copy(std::optional<int32_t> number)
    {
        store::PostcodeRecord record;
        if (!number || lookup::ReadCopyRecord(data, *number, record))
            return "(none)";
        return lookup::CopyText(record, {});
    }
    TempFolder folder;
    store::DataFolder data{folder.Path()};
};

TEST_F(CopyRecordTest, SearchRowCopiesTheRecordItNames)
{
    Rows list3;
    const lookup::SearchResult r = lookup::AddressSearch(data, u"旭", 10, list3);
    ASSERT_EQ(r.rowCount, 2);
    // The summary row is appended where the list shows it, as the last row after the two found.
    list3.rows.push_back(lookup::SummaryRow(r.rowCount));
    EXPECT_EQ(Copy(lookup::ChosenRecordNumber(true, list3.rows[0], 0, 0)), "064-0941");
    EXPECT_EQ(Copy(lookup::ChosenRecordNumber(true, list3.rows[1], 1, 0)), "040-0075");
    EXPECT_EQ(lookup::ChosenRecordNumber(true, list3.rows[2], 2, 0), std::nullopt);  // the summary row
    EXPECT_EQ(lookup::ChosenRecordNumber(true, list3.rows[0], -1, 0), std::nullopt); // nothing chosen
}

TEST_F(CopyRecordTest, BrowseRowCopiesTheCitysRecordAtItsPosition)
{
    Rows list2, list3;
    lookup::BrowseState state;
    ASSERT_FALSE(lookup::BrowseStep2(data, state, list2).fault);
    ASSERT_FALSE(lookup::BrowseStep3(data, state, list3).fault);
    ASSERT_EQ(list3.rows.size(), 3u);
    // The default BrowseState lists the first city, whose rows start at firstPostcode; row 2 is
    // two records further on.
    EXPECT_EQ(Copy(lookup::ChosenRecordNumber(false, list3.rows[0], 0, state.firstPostcode)), "064-0941");
    EXPECT_EQ(Copy(lookup::ChosenRecordNumber(false, list3.rows[2], 2, state.firstPostcode)), "060-0042");
    EXPECT_EQ(lookup::ChosenRecordNumber(false, list3.rows[0], -1, state.firstPostcode), std::nullopt);
}

TEST_F(CopyRecordTest, RecordOutsideTheFileIsDamage)
{
    store::PostcodeRecord record;
    // Record numbers count from 1 and this data set holds ten, so 0, a negative number and 11 all
    // fall outside the file.
    for (int32_t n : {0, -1, 11})
        EXPECT_EQ(lookup::ReadCopyRecord(data, n, record).kind, store::FaultKind::Damaged) << n;
    EXPECT_FALSE(lookup::ReadCopyRecord(data, 10, record));
}

TEST(SearchRowRecordNumberTest, ReadsOnlyDigitsAfterBlanks)
{
    // Only a trailing run of digits names a record; a blank inside the run, a letter, zero, blanks
    // alone, a two-character row or a number too large for int32_t give nothing.
    EXPECT_EQ(lookup::SearchRowRecordNumber("x      12"), 12);
    EXPECT_EQ(lookup::SearchRowRecordNumber("1234567"), 1234567);
    EXPECT_EQ(lookup::SearchRowRecordNumber("x  12 34"), std::nullopt);
    EXPECT_EQ(lookup::SearchRowRecordNumber("x      1x"), std::nullopt);
    EXPECT_EQ(lookup::SearchRowRecordNumber("       "), std::nullopt);
    EXPECT_EQ(lookup::SearchRowRecordNumber("      0"), std::nullopt);
    EXPECT_EQ(lookup::SearchRowRecordNumber("12"), std::nullopt);
    EXPECT_EQ(lookup::SearchRowRecordNumber("x99999999999"), std::nullopt);
}

} // namespace
