// FindIndexStart against the walk it replaced: a halving that reads one entry per probe and then
// steps back entry by entry to the first match. The walk is kept here as the reference.
#include "lookup/index_entries.h"
#include "lookup/search.h"
#include "rebuild/rebuild.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "text/codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// Reads the code field of entry n; a fault ends the search.
using ReadCode = std::function<store::Fault(int32_t n, store::TextField<10>& code)>;

// The walk: halving as the window's first version did, then back one entry at a time.
lookup::IndexStart WalkBack(const ReadCode& read, std::u16string_view searchText, int32_t indexCount)
{
    lookup::IndexStart start;
    const std::size_t length = searchText.size();
    store::TextField<10> code;
    auto compare = [&](int32_t n, int& order) {
        if ((start.fault = read(n, code)))
            return false;
        std::u16string key = text::ToUtf16(store::RawText(code));
        key.resize(std::min(key.size(), length));
        order = key.compare(searchText);
        return true;
    };
    int order = 0;
    if (indexCount <= 2) {
        for (int32_t n = 1; n <= indexCount; ++n) {
            if (!compare(n, order))
                return start;
            if (order == 0) {
                start.found = true;
                start.position = n;
                return start;
            }
        }
        return start;
    }
    int32_t upper = indexCount, lower = 1, probe = indexCount / 2, position = 0;
    while (probe > 0) {
        if (!compare(probe, order))
            return start;
        if (order == 0) {
            position = probe;
            break;
        }
        if (order > 0) {
            upper = probe;
        } else {
            lower = probe;
            probe = upper;
        }
        if (upper == lower)
            return start;
        if (upper == lower + 1) {
            if (upper == 2) {
                probe = 1;
                upper = 1;
            } else {
                lower = upper;
            }
        } else {
            probe = lower + (upper - lower + 1) / 2;
        }
    }
    if (position == 0)
        return start;
    if (position > 1) {
        int32_t n = position;
        while (true) {
            if (!compare(n, order))
                return start;
            if (order != 0) {
                position = n + 1;
                break;
            }
            if (n == 1) {
                position = 1;
                break;
            }
            --n;
        }
    }
    start.found = true;
    start.position = position;
    return start;
}

// The walk's own way of reading: the file opened and closed for every entry.
ReadCode FromFile(const store::DataFolder& folder)
{
    return [folder](int32_t n, store::TextField<10>& code) {
        store::DataFiles files(folder);
        if (store::Fault fault = files.OpenDataFile(store::IndexFile))
            return fault;
        store::IndexRecord entry;
        store::Fault fault = files.File(store::DataFile::Index).Read(n, entry);
        code = entry.code;
        return fault;
    };
}

void ExpectSame(const lookup::IndexStart& found, const lookup::IndexStart& walked, std::u16string_view probe)
{
    EXPECT_EQ(found.fault.kind, walked.fault.kind) << text::Utf16ToUtf8(probe);
    EXPECT_EQ(found.fault.fileName, walked.fault.fileName) << text::Utf16ToUtf8(probe);
    EXPECT_EQ(found.found, walked.found) << text::Utf16ToUtf8(probe);
    EXPECT_EQ(found.position, walked.position) << text::Utf16ToUtf8(probe);
}

// Every prefix of every code, and for each its neighbours of the same length one below and one
// above (most of them found in no code), and texts longer than any code. Codes are digits.
std::vector<std::u16string> Probes(const std::vector<std::string>& codes)
{
    // A text of n digits with value v is n * 10^8 + v: sorting these sorts by length, then text.
    constexpr uint64_t kLength = 100000000;
    std::vector<uint64_t> keys = {1 * kLength, 1 * kLength + 9, 8 * kLength, 8 * kLength + 99999999,
                                  8 * kLength + 10000011};
    uint64_t limit = 1;
    for (std::size_t n = 1; n <= 7; ++n) {
        limit *= 10;
        for (const std::string& code : codes) {
            uint64_t value = 0;
            for (std::size_t i = 0; i < n && i < code.size(); ++i)
                value = value * 10 + static_cast<uint64_t>(code[i] - '0');
            keys.push_back(n * kLength + value);
            if (value > 0)
                keys.push_back(n * kLength + value - 1);
            if (value + 1 < limit)
                keys.push_back(n * kLength + value + 1);
        }
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<std::u16string> probes;
    for (uint64_t key : keys) {
        std::u16string probe(key / kLength, u'0');
        for (uint64_t value = key % kLength, i = probe.size(); i > 0; value /= 10, --i)
            probe[i - 1] = static_cast<char16_t>(u'0' + value % 10);
        probes.push_back(probe);
    }
    return probes;
}

void WriteIndex(const store::DataFolder& data, const std::vector<std::string>& codes)
{
    std::vector<store::IndexRecord> entries;
    for (std::size_t i = 0; i < codes.size(); ++i)
        entries.push_back(Index(codes[i], static_cast<int32_t>(i + 1)));
    WriteRecords(data.PathOf(store::DataFile::Index), entries);
}

struct SmallIndexCase
{
    const char* name;
    std::vector<std::string> codes;
};

class IndexStartAgainstWalkTest : public ::testing::TestWithParam<SmallIndexCase>
{
protected:
    TempFolder folder;
    store::DataFolder data{folder.Path()};
};

TEST_P(IndexStartAgainstWalkTest, FindsWhatTheWalkFound)
{
    const SmallIndexCase& c = GetParam();
    WriteIndex(data, c.codes);
    const auto count = static_cast<int32_t>(c.codes.size());
    for (const std::u16string& probe : Probes(c.codes))
        ExpectSame(lookup::FindIndexStart(data, probe, count), WalkBack(FromFile(data), probe, count), probe);
}

std::vector<std::string> Repeat(const std::string& code, std::size_t times)
{
    return std::vector<std::string>(times, code);
}

INSTANTIATE_TEST_SUITE_P(Cases, IndexStartAgainstWalkTest,
                         ::testing::Values(SmallIndexCase{"Empty", {}}, SmallIndexCase{"OneEntry", {"1000001"}},
                                           SmallIndexCase{"TwoEntries", {"1000001", "1000002"}},
                                           SmallIndexCase{"TwoEqualEntries", Repeat("1000001", 2)},
                                           SmallIndexCase{"ThreeEntries", {"0600041", "1000001", "1050011"}},
                                           SmallIndexCase{"AllEqual", Repeat("1234567", 9)},
                                           SmallIndexCase{
                                               "RunAtTheStartAndTheEnd",
                                               {"1000001", "1000001", "1000001", "2000000", "9000000", "9000000"}}),
                         testsupport::CaseName());

TEST(IndexStartAgainstWalk, EqualOnTheDamageTheWalkMet)
{
    TempFolder folder;
    const store::DataFolder data(folder.Path());
    WriteIndex(data, {"1000001", "1000002", "1000003"});
    for (int32_t count : {4, 1000, std::numeric_limits<int32_t>::max()}) {
        ExpectSame(lookup::FindIndexStart(data, u"2", count), WalkBack(FromFile(data), u"2", count), u"2");
        // Where the walk found a match before it read past the end it did not notice the damage;
        // an index shorter than its count is now damaged whatever the text.
        for (const char16_t* probe : {u"1", u"1000001", u"0"}) {
            const lookup::IndexStart start = lookup::FindIndexStart(data, probe, count);
            EXPECT_EQ(start.fault.kind, store::FaultKind::Damaged) << count;
            EXPECT_FALSE(start.found);
        }
    }
    const store::DataFolder none(folder.PathOf("none"));
    ExpectSame(lookup::FindIndexStart(none, u"1", 3), WalkBack(FromFile(none), u"1", 3), u"1");
}

// The shipped nationwide data, rebuilt once for the suite.
class ShippedIndexTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new TempFolder;
        std::filesystem::copy_file(TOVANE_SHIPPED_SOURCE, folder->PathOf("KEN_ALL.CSV"));
        FakeTrash trash;
        const rebuild::RebuildResult result = rebuild::RebuildDataFiles(store::DataFolder(folder->Path()), trash, {});
        ASSERT_TRUE(result.ok) << rebuild::Describe(result.error);
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    static TempFolder* folder;
};

TempFolder* ShippedIndexTest::folder = nullptr;

TEST_F(ShippedIndexTest, EveryPrefixAndItsNeighboursFindWhatTheWalkFound)
{
    const store::DataFolder data = store::DataFolder(folder->Path()).Pin();
    const auto index = ReadRecords<store::IndexRecord>(data.PathOf(store::DataFile::Index));
    ASSERT_EQ(index.size(), 124822u);
    std::vector<std::string> codes;
    for (const store::IndexRecord& entry : index)
        codes.emplace_back(store::Text(entry.code));
    // The walk reads from memory here: what it finds does not depend on how it reads.
    const ReadCode fromMemory = [&](int32_t n, store::TextField<10>& code) {
        code = index[static_cast<std::size_t>(n - 1)].code;
        return store::Fault{};
    };
    const auto count = static_cast<int32_t>(index.size());
    lookup::IndexEntries entries;
    ASSERT_FALSE(entries.Open(data, count));
    ASSERT_FALSE(entries.HoldAll());
    const std::vector<std::u16string> probes = Probes(codes);
    ASSERT_GT(probes.size(), 200000u);
    int found = 0;
    for (const std::u16string& probe : probes) {
        const lookup::IndexStart walked = WalkBack(fromMemory, probe, count);
        store::Fault fault;
        ASSERT_EQ(entries.FindFirst(probe, fault), walked.position) << text::Utf16ToUtf8(probe);
        ASSERT_FALSE(fault);
        // FindIndexStart is that search over the index it opens: asked for the shorter texts,
        // where the walk went back the furthest.
        if (probe.size() <= 3)
            ExpectSame(lookup::FindIndexStart(data, probe, count), walked, probe);
        found += walked.found;
    }
    // Both kinds of text were asked: those found and those found nowhere.
    EXPECT_GT(found, 100000);
    EXPECT_GT(static_cast<int>(probes.size()) - found, 50000);
}

// What the number search lists, from the index and the records in memory: from the first
// entry the walk found, each record while its code begins with the text, at most 1000.
std::vector<int32_t> ListedByTheWalk(const std::vector<store::IndexRecord>& index,
                                     const std::vector<store::PostcodeRecord>& records, int32_t first,
                                     std::u16string_view searchText)
{
    std::vector<int32_t> listed;
    for (std::size_t i = static_cast<std::size_t>(first); first > 0 && i <= index.size() && listed.size() < 1000; ++i) {
        const int32_t number = index[i - 1].postcodeRecord;
        std::u16string code = text::ToUtf16(store::RawText(records[static_cast<std::size_t>(number - 1)].code));
        if (code.compare(0, searchText.size(), searchText) != 0)
            break;
        listed.push_back(number);
    }
    return listed;
}

struct Listed : lookup::SearchSink
{
    std::vector<int32_t> numbers;
    void AddSearchRow(std::string_view, const store::FoundRow& row) override { numbers.push_back(row.recordNumber); }
};

TEST_F(ShippedIndexTest, NumberSearchListsWhatTheWalkListedForShortTexts)
{
    const store::DataFolder data = store::DataFolder(folder->Path()).Pin();
    const auto index = ReadRecords<store::IndexRecord>(data.PathOf(store::DataFile::Index));
    const auto records = ReadRecords<store::PostcodeRecord>(data.PathOf(store::DataFile::Postcode));
    std::vector<std::string> codes;
    for (const store::IndexRecord& entry : index)
        codes.emplace_back(store::Text(entry.code));
    const ReadCode fromMemory = [&](int32_t n, store::TextField<10>& code) {
        code = index[static_cast<std::size_t>(n - 1)].code;
        return store::Fault{};
    };
    const auto count = static_cast<int32_t>(index.size());
    // Up to three digits: runs from one row to far past the limit, read one by one or mapped.
    std::size_t lists = 0, capped = 0;
    for (const std::u16string& probe : Probes(codes)) {
        if (probe.size() > 3)
            continue;
        Listed listed;
        const lookup::SearchResult result = lookup::NumberSearch(data, probe, count, listed);
        ASSERT_FALSE(result.fault);
        const std::vector<int32_t> expected =
            ListedByTheWalk(index, records, WalkBack(fromMemory, probe, count).position, probe);
        ASSERT_EQ(listed.numbers, expected) << text::Utf16ToUtf8(probe);
        EXPECT_EQ(result.capped, expected.size() == 1000u);
        lists += !expected.empty();
        capped += result.capped;
    }
    EXPECT_GT(lists, 900u);
    EXPECT_GT(capped, 10u);
}

} // namespace
