/*
 * Tests the two postcode searches over a data folder's index and postcode files. The number search
 * finds a code prefix with FindIndexStart and scans the index from there. The address search finds
 * text inside the city and town fields. Both searches share a 1000-row cap and the same
 * fixed-width search rows, whose tail carries the record number. Each search reports its rows to a
 * SearchSink and returns a SearchResult holding found, capped, rowCount, longestLength and a fault
 * that names the file at fault. Several tests compare against a brute-force model (a linear index
 * scan, string_view::find, or decoding each record to UTF-16) over random inputs with fixed seeds,
 * so any failure repeats exactly.
 */
#include "lookup/search.h"

#include "lookup/copy.h"
#include "lookup/find_bytes.h"
#include "lookup/typed_text.h"
#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "text/codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// Sink that keeps everything a search reports, in call order. Tests reset it with {} or make a
// fresh one whenever they check a single search's output.
struct Found : lookup::SearchSink
{
    std::vector<std::string> rows;
    std::vector<int32_t> numbers;
    std::vector<store::FoundRow> found;
    std::vector<std::string> summaries;
    void AddSearchRow(std::string_view cp932Row, const store::FoundRow& row) override
    {
        rows.emplace_back(cp932Row);
        numbers.push_back(row.recordNumber);
        found.push_back(row);
    }
    void AddSummaryRow(std::string_view cp932Row) override { summaries.emplace_back(cp932Row); }
};

// ---------------------------------------------------------------------------------------------
// Rows and texts

TEST(SearchRowTest, IsTheRowTextFittedTo140BytesThenTheRecordNumber)
{
    const store::PostcodeRecord r = Postcode("1000001", "東京都", "千代田区", "千代田");
    const std::string rowText = Sjis("1000001  東京都　千代田区　千代田");
    EXPECT_EQ(lookup::SearchRowText(r), rowText);
    // The row text is padded with blanks to 140 bytes and the decimal record number is appended.
    // Here 7 adds a single digit after the padding.
    EXPECT_EQ(lookup::SearchRow(r, 7), rowText + std::string(140 - rowText.size(), ' ') + "7");
}

TEST(SearchRowTest, LastSevenCharactersGiveTheRecordNumberBack)
{
    // Every field full: the widest row text the record allows, 133 bytes.
    store::PostcodeRecord full;
    store::SetText(full.code, "1234567");
    store::SetText(full.prefecture, Sjis("鹿鹿鹿鹿鹿"));
    store::SetText(full.city, Sjis("市市市市市市市市市市市市市市市"));
    store::SetText(full.town, Sjis("町町町町町町町町町町町町町町町町町町町町町町町町町町町町町町町町町町町町町町町町"));
    // The code takes 7 bytes and two blanks follow. The three fields are joined by two-byte
    // blanks, so the total is 7 + 2 + 10 + 2 + 30 + 2 + 80 = 133.
    EXPECT_EQ(lookup::SearchRowText(full).size(), 133u);
    // Numbers from one to eight digits are used with both the short row and the widest row, so the
    // number must come back whatever its width and whatever padding comes before it.
    for (int32_t number : {1, 9, 10, 12, 999999, 1234567, 9999999, 12345678})
        for (const store::PostcodeRecord& r : {Postcode("1000001", "東京都", "千代田区", "千代田"), full})
            EXPECT_EQ(lookup::SearchRowRecordNumber(lookup::SearchRow(r, number)), number) << number;
}

TEST(SearchRowTest, SummaryRowCountsAndNamesNoRecord)
{
    EXPECT_EQ(lookup::SummaryRow(0), Sjis("＊＊＊＊  0 件 見つかりました　＊＊＊＊"));
    EXPECT_EQ(lookup::SummaryRow(1000), Sjis("＊＊＊＊  1000 件 見つかりました　＊＊＊＊"));
    // A summary row yields no record number, so it can't be taken for a search row.
    EXPECT_FALSE(lookup::SearchRowRecordNumber(lookup::SummaryRow(12)).has_value());
}

TEST(FindBytesTest, AgreesWithFindAtEveryOffsetAndLength)
{
    // Haystacks that end inside a block and needles up to longer than two blocks, with
    // candidates (first and last byte right, middle wrong) all over.
    std::mt19937 random(3);
    // 3000 rounds with a fixed seed. Drawing bytes only from a, b and 0x90 makes partial matches
    // frequent.
    for (int round = 0; round < 3000; ++round) {
        std::string haystack(random() % 100, 'a');
        for (char& c : haystack)
            c = "ab\x90"[random() % 3];
        std::string needle(1 + random() % 40, 'a');
        for (char& c : needle)
            c = "ab\x90"[random() % 3];
        // Half the time the needle is cut out of the haystack, so real matches are tested as well
        // as misses.
        if (random() % 2 == 0 && haystack.size() >= needle.size())
            needle = haystack.substr(random() % (haystack.size() - needle.size() + 1), needle.size());
        // Offsets run to one past the end. For any offset beyond the haystack the expected answer
        // is npos.
        for (std::size_t from = 0; from <= haystack.size() + 1; ++from)
            ASSERT_EQ(lookup::FindBytes(haystack, needle, from),
                      from <= haystack.size() ? std::string_view(haystack).find(needle, from) : std::string::npos)
                << "round " << round << " from " << from;
    }
    // An empty needle matches at 0, and an empty haystack holds no nonempty needle.
    EXPECT_EQ(lookup::FindBytes("abc", ""), 0u);
    EXPECT_EQ(lookup::FindBytes("", "a"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// FindIndexStart

// The first entry whose code begins with the text, by reading every entry.
int32_t FirstMatch(const std::vector<std::string>& codes, std::u16string_view searchText)
{
    // Returns a 1-based entry position, or 0 when nothing matches. Each key is cut to the text's
    // length so that only a prefix is compared; a text longer than the code never matches.
    for (std::size_t i = 0; i < codes.size(); ++i) {
        std::u16string key = text::ToUtf16(store::RawText(Index(codes[i], 1).code));
        key.resize(std::min(key.size(), searchText.size()));
        if (key == searchText)
            return static_cast<int32_t>(i + 1);
    }
    return 0;
}

// Entry i names record i + 1, so an entry's position and its record number coincide. Codes are
// written in the given order, and the cases and the sweep supply them sorted.
void WriteIndex(const store::DataFolder& data, const std::vector<std::string>& codes)
{
    std::vector<store::IndexRecord> entries;
    for (std::size_t i = 0; i < codes.size(); ++i)
        entries.push_back(Index(codes[i], static_cast<int32_t>(i + 1)));
    WriteRecords(data.PathOf(store::DataFile::Index), entries);
}

// Every prefix of every code, and texts that lie before, between and after them.
std::vector<std::u16string> Probes(const std::vector<std::string>& codes)
{
    // The fixed probes fall before the first code, between codes, after the last code, and past
    // seven digits (10000011). Sorting and unique then drop repeated probes.
    std::vector<std::u16string> texts = {u"0", u"00", u"05", u"4", u"95", u"99999999", u"10000011", u"0000000"};
    for (const std::string& code : codes)
        for (std::size_t n = 1; n <= code.size(); ++n)
            texts.push_back(text::ToUtf16(code.substr(0, n)));
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return texts;
}

struct IndexCase
{
    const char* name;
    std::vector<std::string> codes;
};

class FindIndexStartTest : public ::testing::TestWithParam<IndexCase>
{
protected:
    TempFolder folder;
    // data is declared after folder because members are built in declaration order, so folder
    // exists before its path is used.
    store::DataFolder data{folder.Path()};
};

TEST_P(FindIndexStartTest, FindsTheFirstMatchingEntry)
{
    const IndexCase& c = GetParam();
    WriteIndex(data, c.codes);
    for (const std::u16string& probe : Probes(c.codes)) {
        // The count passed is the number of entries written, so the search range is exactly the
        // file.
        const lookup::IndexStart start = lookup::FindIndexStart(data, probe, static_cast<int32_t>(c.codes.size()));
        ASSERT_FALSE(start.fault);
        const int32_t expected = FirstMatch(c.codes, probe);
        EXPECT_EQ(start.position, expected) << text::Utf16ToUtf8(probe);
        // found must agree with position: it is true just when some entry matches.
        EXPECT_EQ(start.found, expected > 0) << text::Utf16ToUtf8(probe);
    }
}

std::vector<std::string> Repeat(const std::string& code, int times)
{
    return std::vector<std::string>(static_cast<std::size_t>(times), code);
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The duplicate cases put a run of equal codes at the start, in the middle, at the end and across
// the whole index. In each one the expected answer is the first entry of the run, not just any
// entry of it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindIndexStartTest,
    ::testing::Values(IndexCase{"OneEntry", {"1000001"}}, IndexCase{"TwoEntries", {"1000001", "1000002"}},
                      IndexCase{"TwoEqualEntries", Repeat("1000001", 2)},
                      IndexCase{"ThreeEntries", {"0600041", "1000001", "1050011"}},
                      IndexCase{"DuplicatesAtTheStart",
                                Join({Repeat("1000001", 4), {"1000002", "2000000", "3000000"}})},
                      IndexCase{"DuplicatesInTheMiddle",
                                Join({{"0100000", "0200000"}, Repeat("1000001", 5), {"5000000", "6000000"}})},
                      IndexCase{"DuplicatesAtTheEnd", Join({{"0100000", "0200000", "0300000"}, Repeat("9000000", 4)})},
                      IndexCase{"AllEqual", Repeat("1234567", 9)},
                      IndexCase{"Distinct",
                                {"0010000", "0600041", "0600042", "0640941", "1000001", "1000005", "1040061", "1050011",
                                 "2000000", "5500001", "8000000", "9000000", "9999999"}}),
    testsupport::CaseName());

TEST(FindIndexStartSweep, AgreesWithALinearScanForEverySizeFromThreeOn)
{
    TempFolder folder;
    const store::DataFolder data(folder.Path());
    std::mt19937 random(7);
    // Every size from 3 to 70 is tried, each with a fresh random index, and every probe is checked
    // against FirstMatch.
    for (int size = 3; size <= 70; ++size) {
        // Codes from a small alphabet so that runs of equal prefixes are common.
        std::vector<std::string> codes;
        for (int i = 0; i < size; ++i)
            codes.push_back(std::string{static_cast<char>('1' + random() % 3), static_cast<char>('1' + random() % 3),
                                        static_cast<char>('1' + random() % 3)} +
                            "0000");
        // Sorted as an index is, so FirstMatch's first hit in this order is the answer expected.
        std::sort(codes.begin(), codes.end());
        WriteIndex(data, codes);
        for (const std::u16string& probe : Probes(codes)) {
            const lookup::IndexStart start = lookup::FindIndexStart(data, probe, size);
            ASSERT_FALSE(start.fault);
            ASSERT_EQ(start.position, FirstMatch(codes, probe))
                << "size " << size << " text " << text::Utf16ToUtf8(probe);
        }
    }
}

TEST(FindIndexStartDamage, IndexShorterThanItsCountIsDamageNotReadPastItsEnd)
{
    TempFolder folder;
    const store::DataFolder data(folder.Path());
    WriteIndex(data, {"1000001", "1000002", "1000003"});
    // Counts from one past the three real entries up to INT32_MAX must all report damage in
    // ubinind.dat, with found false.
    for (int32_t count : {4, 1000, std::numeric_limits<int32_t>::max()}) {
        const lookup::IndexStart start = lookup::FindIndexStart(data, u"2", count);
        EXPECT_EQ(start.fault.kind, store::FaultKind::Damaged) << count;
        EXPECT_EQ(start.fault.fileName, "ubinind.dat");
        EXPECT_FALSE(start.found);
    }
    // A folder that doesn't exist gives Missing rather than Damaged.
    EXPECT_EQ(lookup::FindIndexStart(store::DataFolder(folder.PathOf("none")), u"1", 3).fault.kind,
              store::FaultKind::Missing);
}

// ---------------------------------------------------------------------------------------------
// Number search

class NumberSearchTest : public ::testing::Test
{
protected:
    // Each test starts from the SmallCountry data set. Search's default count of 10 matches that
    // set's entries, and tests that rewrite the set pass their own count.
    void SetUp() override { WriteDataSet(folder.Path(), SmallCountry()); }
    lookup::SearchResult Search(std::u16string_view digits, int32_t indexCount = 10)
    {
        return lookup::NumberSearch(data, digits, indexCount, found);
    }
    TempFolder folder;
    store::DataFolder data{folder.Path()};
    Found found;
};

TEST_F(NumberSearchTest, ListsEveryCodeWithTheDigitsInIndexOrder)
{
    const lookup::SearchResult r = Search(u"10");
    EXPECT_FALSE(r.fault);
    EXPECT_TRUE(r.found);
    EXPECT_FALSE(r.capped);
    EXPECT_EQ(r.rowCount, 4);
    EXPECT_EQ(found.numbers, (std::vector<int32_t>{7, 8, 9, 10}));
    EXPECT_EQ(found.rows[0], lookup::SearchRow(Postcode("1000001", "東京都", "千代田区", "千代田"), 7));
    EXPECT_EQ(r.longestLength, 21); // 1000001, two blanks, 東京都　千代田区　千代田
}

TEST_F(NumberSearchTest, FirstAndLastEntriesAreFound)
{
    EXPECT_EQ(Search(u"0300000").rowCount, 1); // entry 1
    EXPECT_EQ(Search(u"105").rowCount, 1);     // the last entry
    // found is shared by both searches, so it holds both record numbers: entry 1 names record 6
    // and the last entry names record 10.
    EXPECT_EQ(found.numbers, (std::vector<int32_t>{6, 10}));
}

TEST_F(NumberSearchTest, NothingFoundAddsNoRow)
{
    // Texts that begin no code, one of them eight digits long, must leave found false and the
    // counts at zero.
    for (const char16_t* digits : {u"12", u"06400000", u"99"}) {
        const lookup::SearchResult r = Search(digits);
        EXPECT_FALSE(r.fault);
        EXPECT_FALSE(r.found) << text::Utf16ToUtf8(digits);
        EXPECT_EQ(r.rowCount, 0);
        EXPECT_EQ(r.longestLength, 0);
    }
    EXPECT_TRUE(found.rows.empty());
}

TEST_F(NumberSearchTest, EqualCodesComeInIndexOrder)
{
    std::vector<Row> rows;
    for (int i = 0; i < 10; ++i)
        rows.push_back({"東京都", "千代田区", "町" + std::to_string(i + 1), "1000001"});
    WriteDataSet(folder.Path(), rows);
    EXPECT_EQ(Search(u"1000001").rowCount, 10);
    // The expected order is the order of the index that WriteDataSet writes, not ascending record
    // number.
    EXPECT_EQ(found.numbers, (std::vector<int32_t>{1, 10, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(NumberSearchTest, EntryNamingARecordOutsideUbinnoIsDamage)
{
    // Zero, a negative, one past the ten records and INT32_MAX all lie outside ubinno.dat's
    // records 1 to 10.
    for (int32_t bad : {0, -3, 11, std::numeric_limits<int32_t>::max()}) {
        auto index = ReadRecords<store::IndexRecord>(data.PathOf(store::DataFile::Index));
        index[7].postcodeRecord = bad; // the second entry beginning with 10
        WriteRecords(data.PathOf(store::DataFile::Index), index);
        // found is reset so that each bad value is judged on its own rows.
        found = {};
        const lookup::SearchResult r = Search(u"10");
        EXPECT_EQ(r.fault.kind, store::FaultKind::Damaged) << bad;
        EXPECT_EQ(r.fault.fileName, "ubinno.dat");
        EXPECT_EQ(r.rowCount, 1); // the row before the damage stays listed
    }
}

TEST_F(NumberSearchTest, EntryNamingARecordOutsideUbinnoIsDamageInALongScanToo)
{
    std::vector<Row> rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back({"東京都", "千代田区", "町" + std::to_string(i), "1000001"});
    WriteDataSet(folder.Path(), rows);
    // Entry 30, counted from zero, comes after 30 good matches, so the damage is met deep in the
    // scan while the 30 earlier rows stay listed.
    for (int32_t bad : {0, 41}) {
        auto index = ReadRecords<store::IndexRecord>(data.PathOf(store::DataFile::Index));
        index[30].postcodeRecord = bad;
        WriteRecords(data.PathOf(store::DataFile::Index), index);
        found = {};
        const lookup::SearchResult r = Search(u"100", 40);
        EXPECT_EQ(r.fault.kind, store::FaultKind::Damaged) << bad;
        EXPECT_EQ(r.fault.fileName, "ubinno.dat");
        EXPECT_EQ(r.rowCount, 30);
    }
}

TEST_F(NumberSearchTest, ScanStopsAtTheCountTakenAtStartUp)
{
    EXPECT_EQ(Search(u"10", 8).rowCount, 2); // entries 7 and 8 of 10
    // A count of 11 claims one entry more than the index holds, so the scan reports damage.
    EXPECT_EQ(Search(u"10", 11).fault.kind, store::FaultKind::Damaged);
}

// ---------------------------------------------------------------------------------------------
// The row limit, for both searches

struct CapCase
{
    const char* name;
    int matches;
    bool address;
};

class SearchCapTest : public ::testing::TestWithParam<CapCase>
{
};

TEST_P(SearchCapTest, StopsAtTheThousandthRow)
{
    const CapCase& c = GetParam();
    TempFolder folder;
    std::vector<Row> rows;
    // One record before the matches and one after keep the run of matches away from both ends of
    // the file.
    rows.push_back({"北海道", "札幌市", "北", "0010000"});
    for (int i = 0; i < c.matches; ++i)
        rows.push_back({"東京都", "千代田区", "千代田" + std::to_string(i), "1000001"});
    rows.push_back({"東京都", "港区", "芝", "1050011"});
    WriteDataSet(folder.Path(), rows);
    Found found;
    const auto count = static_cast<int32_t>(rows.size());
    const lookup::SearchResult r =
        c.address ? lookup::AddressSearch(store::DataFolder(folder.Path()), u"千代田区", count, found)
                  : lookup::NumberSearch(store::DataFolder(folder.Path()), u"1000001", count, found);
    EXPECT_FALSE(r.fault);
    const int32_t expected = std::min(c.matches, 1000);
    EXPECT_EQ(r.rowCount, expected);
    EXPECT_EQ(static_cast<int32_t>(found.rows.size()), expected);
    // capped is expected at exactly 1000 matches too, so reaching the limit counts as capped even
    // when no match is left out.
    EXPECT_EQ(r.capped, c.matches >= 1000);
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchCapTest,
                         ::testing::Values(CapCase{"Number999", 999, false}, CapCase{"Number1000", 1000, false},
                                           CapCase{"Number1001", 1001, false}, CapCase{"Address999", 999, true},
                                           CapCase{"Address1000", 1000, true}, CapCase{"Address1001", 1001, true}),
                         testsupport::CaseName());

// ---------------------------------------------------------------------------------------------
// Address search

// A postcode record with the city and town fields given as raw bytes (no fill added).
store::PostcodeRecord RawRecord(std::string_view city, std::string_view town)
{
    // Starts from a record with empty city and town and then overwrites their leading bytes. Input
    // longer than a field is cut to the field's size.
    store::PostcodeRecord r = Postcode("1000001", "東京都", "", "");
    std::memcpy(r.city.data(), city.data(), std::min(city.size(), r.city.size()));
    std::memcpy(r.town.data(), town.data(), std::min(town.size(), r.town.size()));
    return r;
}

class AddressSearchTest : public ::testing::Test
{
protected:
    void Write(const std::vector<store::PostcodeRecord>& records)
    {
        WriteRecords(data.PathOf(store::DataFile::Postcode), records);
        // The count is kept so that Search covers exactly the records just written.
        count = static_cast<int32_t>(records.size());
    }
    std::vector<int32_t> Search(std::string_view utf8)
    {
        Found found;
        const lookup::SearchResult r =
            lookup::AddressSearch(data, lookup::CleanAddressText(text::Utf8ToUtf16(utf8)), count, found);
        EXPECT_FALSE(r.fault) << utf8;
        // rowCount must equal the number of rows the sink received.
        EXPECT_EQ(r.rowCount, static_cast<int32_t>(found.numbers.size()));
        return found.numbers;
    }
    TempFolder folder;
    store::DataFolder data{folder.Path()};
    int32_t count = 0;
};

using Numbers = std::vector<int32_t>;

TEST_F(AddressSearchTest, FindsPartsOfCityAndTownNamesInRecordOrder)
{
    WriteDataSet(folder.Path(), SmallCountry());
    // WriteDataSet doesn't go through Write, so the count is set by hand.
    count = 10;
    EXPECT_EQ(Search("千代田"), (Numbers{7, 8}));
    EXPECT_EQ(Search("中央"), (Numbers{1, 2, 3, 9}));
    EXPECT_EQ(Search("旭"), (Numbers{1, 5}));
    EXPECT_EQ(Search("北海道"), Numbers{});  // the prefecture is not searched
    EXPECT_EQ(Search("1000001"), Numbers{}); // nor the code
    EXPECT_EQ(Search("区大通"), Numbers{});  // across the city's trailing blanks
}

TEST_F(AddressSearchTest, RowsCarryTheMatchingRecordNumber)
{
    WriteDataSet(folder.Path(), SmallCountry());
    Found found;
    const lookup::SearchResult r = lookup::AddressSearch(data, u"函館", 10, found);
    EXPECT_FALSE(r.fault);
    ASSERT_EQ(found.rows.size(), 2u);
    EXPECT_EQ(found.rows[0], lookup::SearchRow(Postcode("0400044", "北海道", "函館市", "青柳町"), 4));
    EXPECT_EQ(lookup::SearchRowRecordNumber(found.rows[1]), 5);
    EXPECT_EQ(r.longestLength, 20); // 0400044, two blanks, 北海道　函館市　青柳町
}

TEST_F(AddressSearchTest, MatchesTheStoredFieldsExactly)
{
    Write({Postcode("0010000", "北海道", "札幌市北区", "北十条西 1丁目"),
           Postcode("0010001", "北海道", "ｻｯﾎﾟﾛｼ", "ＡＢＣ"), Postcode("0010002", "北海道", "サッポロシ", "abc"),
           Postcode("0010003", "北海道", "123456789012345678901234567890", "丁目"),
           Postcode("0010004", "北海道", "3条", "")});
    EXPECT_EQ(Search("  条西 1  "), (Numbers{1})); // blanks trimmed at the ends, searched inside
    EXPECT_EQ(Search("条西1"), Numbers{});
    EXPECT_EQ(Search("ｻｯﾎﾟﾛ"), (Numbers{2})); // width-sensitive both ways
    EXPECT_EQ(Search("サッポロ"), (Numbers{3}));
    EXPECT_EQ(Search("ABC"), Numbers{});
    EXPECT_EQ(Search("ａｂｃ"), Numbers{});
    EXPECT_EQ(Search("abc"), (Numbers{3})); // case-sensitive
    EXPECT_EQ(Search("ABc"), Numbers{});
    EXPECT_EQ(Search("890丁"), (Numbers{4})); // a city that fills its field runs into the town
    EXPECT_EQ(Search("3"), (Numbers{4, 5}));  // digits are text here
    EXPECT_EQ(Search("北区  "), (Numbers{1}));
    EXPECT_EQ(Search("区 北"), Numbers{}); // one blank, where the city has 20 before the town
}

TEST_F(AddressSearchTest, MatchStartingOnATrailByteIsRejectedButALaterOneFound)
{
    // 89 83 is one kanji; its trail byte followed by "A" (41) gives the bytes of "ア" (83 41).
    const std::string kanji = "\x89\x83";
    const std::string a = Sjis("ア");
    Write({RawRecord("", kanji + "A"), RawRecord(kanji + "A" + a, ""), RawRecord("", kanji + "A  " + a),
           RawRecord("X", "@")});
    // In record 1 the bytes of ア appear only across the kanji's trail byte, so that record is
    // rejected. Records 2 and 3 hold a real ア after the kanji and A, and record 4 holds none.
    EXPECT_EQ(Search("ア"), (Numbers{2, 3}));
    // "@" (40) is also the trail byte of the ideographic blank and of many kanji.
    Write({RawRecord(Sjis("機械"), Sjis("　")), RawRecord(Sjis("機"), "@")});
    // In record 1 the @ appears only as a trail byte, inside a kanji or a blank, while record 2's
    // town has a lone @.
    EXPECT_EQ(Search("@"), (Numbers{2}));
}

TEST_F(AddressSearchTest, PairCutByTheEndOfTheCityFieldIsNotACharacter)
{
    // City byte 30 is a lead byte whose trail would be the town's first byte: the fields are
    // decoded apart, so the city ends in a damaged character and the town starts with "c".
    const std::string lead = "\x93";
    const std::u16string pair = text::ToUtf16("\x93\x63"); // 田
    // 29 b bytes and then the lead byte fill the 30-byte city field exactly.
    Write({RawRecord(std::string(29, 'b') + lead, "c" + Sjis("田"))});
    EXPECT_EQ(Search("b"), (Numbers{1}));
    EXPECT_EQ(Search("c田"), (Numbers{1}));
    EXPECT_EQ(Search(text::Utf16ToUtf8(pair)), (Numbers{1})); // only the town's own 田
    EXPECT_EQ(Search("b田"), Numbers{});
    EXPECT_EQ(Search("bc"), Numbers{});
}

TEST_F(AddressSearchTest, CharacterWithTwoFormsIsFoundInBoth)
{
    // ≒ is 81 E0 and, in the NEC row, 87 90; 髙 is FB FC and, in the NEC-selected rows, EE E0.
    Write({RawRecord("\x81\xE0", "A"), RawRecord("B", "\x87\x90"), RawRecord("\x92\x86", "\xFB\xFC\x8B\xB4"),
           RawRecord("\x92\x86", "\xEE\xE0\x8B\xB4"), RawRecord("\x92\x86", "\x8D\x82\x8B\xB4")});
    EXPECT_EQ(Search("≒"), (Numbers{1, 2}));
    EXPECT_EQ(Search("髙橋"), (Numbers{3, 4}));
    EXPECT_EQ(Search("高橋"), (Numbers{5}));
    EXPECT_EQ(Search("橋"), (Numbers{3, 4, 5}));
}

TEST_F(AddressSearchTest, DamagedBytesAndUnencodableTextFindNothing)
{
    Write({RawRecord("\x85\x40", "\x80\xFD"), RawRecord("abc", "")});
    // Searches for U+FFFD and for characters without a CP932 form find nothing, even in record 1
    // with its damaged bytes, while plain text in record 2 is still found.
    EXPECT_EQ(Search("\xEF\xBF\xBD"), Numbers{}); // U+FFFD
    EXPECT_EQ(Search("é"), Numbers{});
    EXPECT_EQ(Search("😀"), Numbers{});
    EXPECT_EQ(Search("abc"), (Numbers{2}));
}

TEST_F(AddressSearchTest, FileShorterThanItsCountIsDamage)
{
    WriteDataSet(folder.Path(), SmallCountry());
    Found found;
    const lookup::SearchResult r = lookup::AddressSearch(data, u"千代田", 11, found);
    EXPECT_EQ(r.fault.kind, store::FaultKind::Damaged);
    EXPECT_EQ(r.fault.fileName, "ubinno.dat");
    count = 7; // a count below the file's searches only the first records
    EXPECT_EQ(Search("千代田"), (Numbers{7}));
}

// The search's meaning, by decoding: the text occurs in the decoded city field followed by the
// decoded town field, and every character of the text has a code page 932 form.
Numbers DecodedSearch(const std::vector<store::PostcodeRecord>& records, const std::u16string& searchText)
{
    Numbers numbers;
    // A text with any character lacking a CP932 form matches nothing.
    if (!text::FromUtf16(searchText))
        return numbers;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::u16string searched =
            text::ToUtf16(store::RawText(records[i].city)) + text::ToUtf16(store::RawText(records[i].town));
        if (searched.find(searchText) != std::u16string::npos)
            numbers.push_back(static_cast<int32_t>(i + 1));
    }
    return numbers;
}

TEST_F(AddressSearchTest, AgreesWithTheDecodedComparisonOnMixedAndDamagedBytes)
{
    // Pieces that make character boundaries hard: pairs whose trail bytes are ASCII, lone lead
    // bytes, unassigned pairs, characters with two forms, NULs and half-width katakana.
    const std::vector<std::string> pieces = {"A",        "B",        "@",        " ",        std::string(1, '\0'),
                                             "\xB1",     "\xDE",     "\x90\xE7", "\x91\xE3", "\x93\x63",
                                             "\x83\x41", "\x89\x83", "\x81\xE0", "\x87\x90", "\xFB\xFC",
                                             "\xEE\xE0", "\x85\x40", "\x81\x40", "\x93",     "\x81",
                                             "\x80",     "\xFD",     "\x8B\x40"};
    std::mt19937 random(11);
    auto fill = [&](std::size_t width) {
        std::string bytes;
        // A third of the fields are full width, and the rest take a random shorter length, which
        // can be zero.
        const std::size_t length = random() % 3 == 0 ? width : random() % width;
        while (bytes.size() < length)
            bytes += pieces[random() % pieces.size()];
        // resize can cut a two-byte piece in half, which leaves lone lead bytes at the field's
        // end, and the remainder is filled with blanks.
        bytes.resize(length);
        return bytes + std::string(width - length, ' ');
    };
    std::vector<store::PostcodeRecord> records;
    for (int i = 0; i < 300; ++i)
        records.push_back(RawRecord(fill(30), fill(80)));
    Write(records);

    int searches = 0;
    for (int i = 0; i < 600; ++i) {
        const store::PostcodeRecord& r = records[random() % records.size()];
        const std::u16string searched = text::ToUtf16(store::RawText(r.city)) + text::ToUtf16(store::RawText(r.town));
        const std::size_t from = random() % searched.size();
        // A slice of one to six units is cleaned, and slices that clean to nothing are skipped.
        const std::u16string searchText(lookup::CleanAddressText(searched.substr(from, 1 + random() % 6)));
        if (searchText.empty())
            continue;
        ++searches;
        ASSERT_EQ(Search(text::Utf16ToUtf8(searchText)), DecodedSearch(records, searchText))
            << text::Utf16ToUtf8(searchText);
    }
    // More than half of the 600 tries must turn into real searches, so the skipped slices can't
    // empty the test.
    EXPECT_GT(searches, 300);
}

TEST_F(AddressSearchTest, EveryCharacterWithTwoFormsIsFoundInEachOfItsForms)
{
    // The forms: every pair of the rows where code page 932 repeats characters, by decoding.
    std::map<char16_t, std::vector<std::string>> forms;
    for (unsigned lead : {0x81u, 0x87u, 0xEDu, 0xEEu, 0xFAu, 0xFBu, 0xFCu})
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            const std::u16string decoded = text::ToUtf16(pair);
            // 0x7F is never a Shift_JIS trail byte, so it is skipped. Only pairs that decode to a
            // single character with two forms are kept.
            if (trail != 0x7F && decoded.size() == 1 && text::HasTwoForms(decoded[0]))
                forms[decoded[0]].push_back(pair);
        }
    // More than 300 such characters must turn up, so a table that comes out too small fails here
    // instead of passing quietly.
    ASSERT_GT(forms.size(), 300u);
    std::vector<store::PostcodeRecord> records;
    std::map<char16_t, Numbers> expected;
    for (const auto& [c, pairs] : forms) {
        ASSERT_GE(pairs.size(), 2u);
        for (const std::string& pair : pairs) {
            // Each form gets a record of its own after a y, so a character's expected numbers list
            // every one of its forms' records.
            records.push_back(RawRecord("x", "y" + pair));
            expected[c].push_back(static_cast<int32_t>(records.size()));
        }
    }
    Write(records);
    for (const auto& [c, numbers] : expected)
        ASSERT_EQ(Search(text::Utf16ToUtf8(std::u16string(1, c))), numbers) << std::hex << static_cast<unsigned>(c);
}

} // namespace
