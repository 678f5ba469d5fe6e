/*
 * Each test rebuilds the data files in a temporary folder from fixture CSV rows. It then runs the
 * number search, the address search, Copy, CodeLookup or AddressResolver over those files.
 * OfficeSearchTest::SetUp builds kArea and kOffices, and a test that needs another edition calls
 * Build again over the same folder. Each helper makes a fresh DataFolder and fresh counts per
 * call, so it reads whichever rebuild came last. The parameterised suites reuse that fixture
 * through WithParamInterface, one test per table entry, and check the rows a Listed sink collects.
 */
#include "locate/address_resolver.h"
#include "lookup/code_lookup.h"
#include "lookup/copy.h"
#include "lookup/located_rows.h"
#include "lookup/search.h"
#include "rebuild/rebuild.h"
#include "rebuild/source_text.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "support/temp_folder.h"
#include "text/codec.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The large offices' codes and the retired codes in the searches, Copy and the resolver, over a
// folder that the rebuild writes from a few lines of KEN_ALL.CSV and JIGYOSYO.CSV.
namespace {

using buildtest::OfficeRow;
using testsupport::Row;
using testsupport::Sjis;

// 1008111 is an area code here as well as 宮内庁's, to show the area rows of a code come first.
const std::vector<Row> kArea = {{"東京都", "千代田区", "千代田", "1000001"},
                                {"東京都", "千代田区", "丸の内", "1000005"},
                                {"東京都", "千代田区", "霞が関", "1008111"}};

// 1008111 shares its code with a kArea row, and 1008792 and 6028611 have codes no area row has.
// 1000002 sorts between the area codes 1000001 and 1000005, which the number search test relies on
// for its merged order.
const std::vector<OfficeRow> kOffices = {
    {"東京都", "千代田区", "千代田", "１－１", "宮内庁", "1008111"},
    {"東京都", "千代田区", "丸の内", "２丁目７－２", "日本郵便　株式会社", "1008792"},
    {"京都府", "京都市上京区", "京都御苑", "３", "宮内庁　京都事務所", "6028611"},
    {"東京都", "千代田区", "千代田", "２－２", "千代田商事　株式会社", "1000002"},
};

// Every row goes into rows in arrival order, but only search rows go into found, so once a summary
// row arrives the two vectors stop sharing indexes.
struct Listed : lookup::SearchSink
{
    std::vector<std::string> rows; // List3 as the window fills it, summary rows included
    std::vector<store::FoundRow> found;
    void AddSearchRow(std::string_view cp932Row, const store::FoundRow& row) override
    {
        rows.emplace_back(cp932Row);
        found.push_back(row);
    }
    void AddSummaryRow(std::string_view cp932Row) override { rows.emplace_back(cp932Row); }

    // "A1000001", "J1008111", "R1008792": each search row's kind and code.
    std::vector<std::string> Codes() const
    {
        std::vector<std::string> codes;
        // The letter comes from indexing "AJR" with the kind's integer value, so it follows the
        // order in which RowKind's enumerators are declared.
        for (const store::FoundRow& row : found)
            codes.push_back(std::string(1, "AJR"[static_cast<int>(row.kind)]) +
                            std::string(store::Text(row.record.code)));
        return codes;
    }
};

class OfficeSearchTest : public ::testing::Test
{
protected:
    // Writes both CSVs into the fixture's folder and rebuilds the data files there; a second call
    // overwrites the earlier edition in place. The ASSERT only returns from this helper, so a
    // failed rebuild marks the test failed while the caller goes on running.
    void Build(const std::vector<Row>& area, const std::vector<OfficeRow>& offices)
    {
        testsupport::WriteFile(folder.PathOf("KEN_ALL.CSV"), buildtest::SourceText(area));
        testsupport::WriteFile(folder.PathOf("JIGYOSYO.CSV"), buildtest::OfficeText(offices));
        testsupport::FakeTrash trash;
        const rebuild::RebuildResult result = rebuild::RebuildDataFiles(store::DataFolder(folder.Path()), trash, {});
        ASSERT_TRUE(result.ok) << rebuild::Describe(result.error);
    }
    void SetUp() override { Build(kArea, kOffices); }

    store::DataFolder Data() const { return store::DataFolder(folder.Path()).Pin(); }

    lookup::SearchResult Number(std::u16string_view digits, Listed& listed) const
    {
        // The folder and its counts are read anew on each call, so a search after a second Build
        // sees the new files; the number search is given the index count, the address search the
        // postcode count.
        const store::DataFolder data = Data();
        return lookup::NumberSearch(data, digits, store::CountDataFiles(data).indexCount, listed);
    }
    lookup::SearchResult Address(std::u16string_view text, Listed& listed) const
    {
        const store::DataFolder data = Data();
        std::unique_ptr<locate::AddressResolver> resolver;
        return lookup::AddressSearchOrLocate(data, text, store::CountDataFiles(data).postcodeCount, listed, resolver);
    }
    std::string Copy(const std::string& row, const lookup::CopyOptions& options) const
    {
        const lookup::CopyOutcome copied = lookup::CopyChosenRow(Data(), true, row, 0, 0, options);
        // Both outcomes become one string: the copied text, or the message prefixed with
        // "(message) " when nothing was copied, so each case compares a single value.
        return copied.text ? *copied.text : "(message) " + copied.message;
    }

    testsupport::TempFolder folder;
};

TEST_F(OfficeSearchTest, NumberSearchListsOfficesWithTheAreaRowsInCodeOrder)
{
    Listed listed;
    const lookup::SearchResult result = Number(u"100", listed);
    EXPECT_FALSE(result.fault);
    EXPECT_TRUE(result.found);
    // For the prefix "100" the area and office rows merge by code: J1000002 falls between A1000001
    // and A1000005, and for 1008111 the area row comes before the office.
    EXPECT_EQ(listed.Codes(),
              (std::vector<std::string>{"A1000001", "J1000002", "A1000005", "A1008111", "J1008111", "J1008792"}));
    // All six rows count, offices included, and the result's summary is the plain summary for six.
    EXPECT_EQ(result.rowCount, 6);
    EXPECT_EQ(lookup::SummaryRowOf(result), lookup::SummaryRow(6));

    // An office's row shows its street and name, and ends in J and its record's number.
    const std::string& office = listed.rows[4];
    const std::string text = Sjis("1008111  東京都　千代田区　千代田１－１　宮内庁");
    EXPECT_EQ(office.substr(0, text.size()), text);
    // The row is padded to kWideRowWidth, then one kind letter, then the record number's digits; a
    // record number of 3 gives kWideRowWidth + 2.
    EXPECT_EQ(office.size(), static_cast<std::size_t>(lookup::kWideRowWidth) + 1 +
                                 std::to_string(listed.found[4].recordNumber).size());
    // This search gave the sink no summary rows, so rows[i] and found[i] describe the same row,
    // and each row must parse back to its own kind and record number.
    for (std::size_t i = 0; i < listed.rows.size(); ++i) {
        const std::optional<lookup::RowReference> reference = lookup::SearchRowReference(listed.rows[i]);
        ASSERT_TRUE(reference.has_value()) << i;
        EXPECT_EQ(reference->kind, listed.found[i].kind) << i;
        EXPECT_EQ(reference->recordNumber, listed.found[i].recordNumber) << i;
    }
    // An area row is as it always was.
    EXPECT_EQ(listed.rows[0], lookup::SearchRow(testsupport::Postcode("1000001", "東京都", "千代田区", "千代田"),
                                                listed.found[0].recordNumber));
    // Only the whole code of an office.
    Listed one;
    Number(u"1008792", one);
    EXPECT_EQ(one.Codes(), std::vector<std::string>{"J1008792"});
}

TEST_F(OfficeSearchTest, OfficeRowsCountTowardsTheCap)
{
    std::vector<OfficeRow> many;
    // 1200 offices coded 1001000 to 1002199, all under the prefix "100", so together with kArea's
    // three rows the search runs past the cap.
    for (int i = 0; i < 1200; ++i)
        many.push_back({"東京都", "千代田区", "丸の内", "１－" + std::to_string(i), "会社" + std::to_string(i),
                        std::to_string(1001000 + i)});
    Build(kArea, many);
    Listed listed;
    const lookup::SearchResult result = Number(u"100", listed);
    EXPECT_TRUE(result.capped);
    // The cap counts office rows along with area rows: rowCount stops at kMaxSearchRows, and
    // exactly 1000 rows reach the sink.
    EXPECT_EQ(result.rowCount, lookup::kMaxSearchRows);
    ASSERT_EQ(listed.found.size(), 1000u);
    // 1000001 and 1000005, then 998 offices from 1001000; 1008111's rows are never reached.
    EXPECT_EQ(listed.Codes()[1], "A1000005");
    EXPECT_EQ(listed.Codes()[2], "J1001000");
    EXPECT_EQ(listed.Codes().back(), "J1001997");
}

// One address search: the kinds and codes expected in list order, and how many of them come before
// the summary that separates them.
struct AddressCase
{
    const char* name;
    const char16_t* text;
    std::vector<std::string> codes; // kinds and codes of the search rows
    int32_t areaRows;               // what the area rows' summary counts, before the offices
};

class OfficeAddressTest : public OfficeSearchTest, public ::testing::WithParamInterface<AddressCase>
{
};

TEST_P(OfficeAddressTest, ListsTheOfficesUnderASummaryOfTheirOwn)
{
    const AddressCase& c = GetParam();
    Listed listed;
    const lookup::SearchResult result = Address(c.text, listed);
    EXPECT_FALSE(result.fault);
    EXPECT_EQ(listed.Codes(), c.codes);
    // Rows before the summary count as area rows even when the resolver put an office there. For
    // ByName, J1008111 is the resolver's row, so 2 rows minus 1 leaves one office, J6028611.
    const int32_t offices = static_cast<int32_t>(c.codes.size()) - c.areaRows;
    EXPECT_EQ(result.officeRowCount, offices);
    EXPECT_EQ(result.rowCount, static_cast<int32_t>(c.codes.size()));
    // With no office rows the sink gets only search rows; TownOfBoth yields one area row and no
    // summary row at all.
    if (offices == 0) {
        EXPECT_EQ(listed.rows.size(), c.codes.size()); // no summary between
        return;
    }
    // The area rows, their summary, the offices; the list ends in the offices' summary.
    ASSERT_EQ(listed.rows.size(), c.codes.size() + 1);
    // When areaRows is 0, as in ByTownAndStreet, this summary is the first row and is expected to
    // count zero.
    const std::string& areaSummary = listed.rows[static_cast<std::size_t>(c.areaRows)];
    EXPECT_EQ(areaSummary,
              result.located ? lookup::LocatedSummaryRow(c.areaRows, result.reached) : lookup::SummaryRow(c.areaRows));
    // The summary between the area rows and the offices must not parse back to a row reference.
    EXPECT_FALSE(lookup::SearchRowReference(areaSummary).has_value());
    // The offices' summary carries only the office count, for example 1 for 丸の内.
    EXPECT_EQ(lookup::SummaryRowOf(result),
              Sjis("＊＊＊＊  " + std::to_string(offices) + " 件 事業所が見つかりました　＊＊＊＊"));
}

// Expected codes list the rows before the summary first, then the offices. 京都市 appears only in an
// office's city, and that case expects an empty list.
INSTANTIATE_TEST_SUITE_P(Cases, OfficeAddressTest,
                         ::testing::Values(
                             // No area row holds it: the resolver reads it as an office's name, and the offices
                             // already listed by it are not listed twice.
                             AddressCase{"ByName", u"宮内庁", {"J1008111", "J6028611"}, 1},
                             AddressCase{"ByNameWithoutLegalForm", u"日本郵便", {"J1008792"}, 1},
                             AddressCase{"ByTownAndStreet", u"千代田１－１", {"J1008111"}, 0},
                             AddressCase{"AcrossTownAndStreet", u"内２丁目", {"J1008792"}, 0},
                             AddressCase{"AreaRowsThenOffices", u"丸の内", {"A1000005", "J1008792"}, 1},
                             AddressCase{"TownOfBoth", u"千代田区千代田", {"A1000001"}, 1},
                             AddressCase{"AreaRowsAlone", u"霞が関", {"A1008111"}, 1},
                             AddressCase{"CityIsNotSearchedInOffices", u"京都市", {}, 0}),
                         testsupport::CaseName());

// One copy of 日本郵便's number-search row under the given CopyOptions, with the exact text expected.
struct OfficeCopyCase
{
    const char* name;
    lookup::CopyOptions options;
    const char* expected;
};

class OfficeCopyTest : public OfficeSearchTest, public ::testing::WithParamInterface<OfficeCopyCase>
{
};

TEST_P(OfficeCopyTest, CopiesTheCodeOrTheAddressWithStreetAndName)
{
    Listed listed;
    // The whole code finds only the office's row, and that row is the one copied.
    Number(u"1008792", listed);
    ASSERT_EQ(listed.rows.size(), 1u);
    EXPECT_EQ(Copy(listed.rows[0], GetParam().options), GetParam().expected);
}

// Options: copyAddress, fullWidth, withDash, withPrefecture, withBlanks.
INSTANTIATE_TEST_SUITE_P(Cases, OfficeCopyTest,
                         ::testing::Values(OfficeCopyCase{"Code", {}, "100-8792"},
                                           OfficeCopyCase{
                                               "CodeFullWidth", {false, true, true, false, true}, "１００－８７９２"},
                                           OfficeCopyCase{"AddressHalfWidthBlank",
                                                          {true, false, true, false, true},
                                                          "千代田区 丸の内２丁目７－２ 日本郵便　株式会社"},
                                           OfficeCopyCase{"AddressFullWidthBlank",
                                                          {true, true, true, true, false},
                                                          "東京都千代田区丸の内２丁目７－２　日本郵便　株式会社"}),
                         testsupport::CaseName());

TEST_F(OfficeSearchTest, RetiredCodeAnswersWithItsLastAddressAndNamesNoRecord)
{
    // The next edition drops 日本郵便's code and the area code 1000005.
    Build({kArea[0], kArea[2]}, {kOffices[0], kOffices[2], kOffices[3]});
    // 1008792 was an office's code and 1000005 an area code. Both are gone from the rebuilt
    // edition, so each is answered from the history as a retired row.
    for (const char16_t* code : {u"1008792", u"1000005"}) {
        Listed listed;
        const lookup::SearchResult result = Number(code, listed);
        EXPECT_FALSE(result.fault);
        EXPECT_TRUE(result.found);
        EXPECT_TRUE(result.retired);
        // The retired row reaches the sink but counts zero in rowCount, and its reference carries
        // record number 0.
        EXPECT_EQ(result.rowCount, 0);
        ASSERT_EQ(listed.found.size(), 1u);
        EXPECT_EQ(listed.found[0].kind, store::RowKind::Retired);
        EXPECT_EQ(lookup::SummaryRowOf(result), Sjis("＊＊＊＊  この番号は廃止されました　＊＊＊＊"));
        EXPECT_EQ(lookup::SearchRowReference(listed.rows[0]), (lookup::RowReference{store::RowKind::Retired, 0}));
        const std::string row = text::ToUtf8(listed.rows[0]);
        EXPECT_NE(row.find("【廃止】東京都　千代田区　丸の内"), std::string::npos) << row;
        EXPECT_NE(row.find("版で廃止）"), std::string::npos) << row;
        const std::string copied = Copy(listed.rows[0], {});
        // insert(3, "-") turns 1008792 into 100-8792, the form the message is expected to write
        // the code in.
        EXPECT_NE(copied.find("(message) 郵便番号 " + text::Utf16ToUtf8(code).insert(3, "-") + " は"),
                  std::string::npos)
            << copied;
        EXPECT_NE(copied.find("廃止されました"), std::string::npos) << copied;
    }
    // Only a whole code is looked up in the history.
    Listed part;
    // A six-digit prefix of the retired code: no current code starts with 100879 and the history
    // is not searched, so nothing is found and no row is added.
    EXPECT_FALSE(Number(u"100879", part).found);
    EXPECT_TRUE(part.rows.empty());
}

TEST_F(OfficeSearchTest, CodeLookupAnswersAreaOfficeAndRetiredCodes)
{
    // The same edition as the retired-code test, without kArea's 1000005 row and 日本郵便's office.
    Build({kArea[0], kArea[2]}, {kOffices[0], kOffices[2], kOffices[3]});
    lookup::CodeLookup codes;
    // Open and Find are expected to return false when they succeed; whether a code was found is
    // reported separately in answer.found.
    ASSERT_FALSE(codes.Open(Data()));
    lookup::CodeAnswer answer;
    ASSERT_FALSE(codes.Find(u"1008111", answer));
    ASSERT_TRUE(answer.found);
    EXPECT_EQ(answer.row.kind, store::RowKind::Area); // the area row comes before the office
    ASSERT_FALSE(codes.Find(u"6028611", answer));
    ASSERT_TRUE(answer.found);
    EXPECT_EQ(answer.row.kind, store::RowKind::Office);
    EXPECT_EQ(store::Text(answer.row.record.name), Sjis("宮内庁　京都事務所"));
    EXPECT_EQ(store::Text(answer.row.record.street), Sjis("３"));
    EXPECT_EQ(store::Text(answer.row.record.town), Sjis("京都御苑"));
    EXPECT_EQ(answer.count, 1);
    ASSERT_FALSE(codes.Find(u"1008792", answer));
    ASSERT_TRUE(answer.found);
    EXPECT_EQ(answer.row.kind, store::RowKind::Retired);
    EXPECT_EQ(store::Text(answer.row.record.code), "1008792");
    EXPECT_EQ(store::Text(answer.row.record.name), Sjis("日本郵便　株式会社"));
    EXPECT_EQ(store::Text(answer.row.retiredOn).size(), 10u);
    ASSERT_FALSE(codes.Find(u"1000005", answer));
    ASSERT_TRUE(answer.found);
    EXPECT_EQ(answer.row.kind, store::RowKind::Retired);
    // A code that is neither current nor retired still gives a false return, with found left
    // false.
    ASSERT_FALSE(codes.Find(u"1000009", answer));
    EXPECT_FALSE(answer.found);
}

// One Locate call: the code and kind expected of the first record, and how far the resolver is
// expected to reach.
struct LocateCase
{
    const char* name;
    const char16_t* address;
    const char* firstCode;
    store::Reached reached;
    bool office;
};

class OfficeLocateTest : public OfficeSearchTest, public ::testing::WithParamInterface<LocateCase>
{
};

TEST_P(OfficeLocateTest, AnOfficesNameGetsItsOwnCodeFirst)
{
    const LocateCase& c = GetParam();
    // The resolver is built directly over the pinned folder, without going through the address
    // search.
    locate::AddressResolver resolver(Data());
    const locate::LocateResult result = resolver.Locate(c.address);
    ASSERT_FALSE(result.fault);
    // An empty record list stops the test here, before front() is read.
    ASSERT_FALSE(result.records.empty());
    EXPECT_EQ(store::Text(result.records.front().record.code), c.firstCode);
    EXPECT_EQ(result.records.front().kind == store::RowKind::Office, c.office);
    EXPECT_EQ(result.reached, c.reached) << store::Describe(result.reached);
}

INSTANTIATE_TEST_SUITE_P(Cases, OfficeLocateTest,
                         ::testing::Values(LocateCase{"NameAlone", u"宮内庁", "1008111", store::Reached::OfficeName,
                                                      true},
                                           LocateCase{"AddressThenName", u"東京都千代田区千代田1-1 宮内庁", "1008111",
                                                      store::Reached::OfficeName, true},
                                           LocateCase{"NameThenAddress", u"日本郵便株式会社 東京都千代田区丸の内2-7-2",
                                                      "1008792", store::Reached::OfficeName, true},
                                           LocateCase{"AddressAlone", u"東京都千代田区丸の内2-7-2", "1000005",
                                                      store::Reached::TownAndNote, false},
                                           // The name is 京都's office's, the address Tokyo's: the address alone.
                                           LocateCase{"NameOutsideTheCity", u"東京都千代田区丸の内 宮内庁京都事務所",
                                                      "1000005", store::Reached::TownAndNote, false}),
                         testsupport::CaseName());

} // namespace
