/*
 * Checks that rebuild's index sorting agrees with plain ordinal UTF-16 order. SortEntries is
 * compared with std::sort, and IndexEntry and EntryRecordNumber with fixed texts. NumberIndex is
 * fed code fields through the same SetText rule the store writes with, and must give the order
 * that SortEntries gives to the matching entries. The parameter cases pin two visible effects:
 * record numbers compare as text, and only the first seven characters of a code count.
 */
#include "rebuild/number_index.h"

#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "text/codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using rebuild::NumberIndex;
// Builds count texts of zero to four characters from a fixed seed, so every run and every failure
// sees the same input, empty texts included.
std::vector<std::u16string> RandomTexts(unsigned seed, std::size_t count)
{
    // A small alphabet makes equal prefixes and texts that begin other texts common.
    const std::u16string alphabet = u" 019A\u3000\uFF10\uFF21";
    std::mt19937 random(seed);
    std::vector<std::u16string> texts;
    for (std::size_t i = 0; i < count; ++i) {
        std::u16string text;
        const std::size_t length = random() % 5;
        for (std::size_t k = 0; k < length; ++k)
            text.push_back(alphabet[random() % alphabet.size()]);
        texts.push_back(text);
    }
    return texts;
}

TEST(SortEntries, SortsOrdinally)
{
    for (std::size_t count : {0u, 1u, 2u, 5u, 6u, 14u, 15u, 100u, 3001u}) {
        // The seed is the count, so each size gets its own repeatable set of texts; sizes 0 and 1
        // check that nothing breaks with no pairs to compare.
        const auto texts = RandomTexts(static_cast<unsigned>(count), count);
        auto sorted = texts;
        rebuild::SortEntries(sorted);
        auto expected = texts;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected) << count << " texts";
    }
}

TEST(SortEntries, PutsATextBeforeTheLongerTextsItBegins)
{
    std::vector<std::u16string> texts = {u"12", u"1", u"", u"10", u"2", u"1\uFF10", u"1 "};
    rebuild::SortEntries(texts);
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"", u"1", u"1 ", u"10", u"12", u"1\uFF10", u"2"}));
}

TEST(IndexEntry, HasTheCodeFiveBlanksAndTheRecordNumber)
{
    // The record number follows the code as decimal text after blanks, and EntryRecordNumber must
    // read back numbers of every width from one digit to six.
    EXPECT_EQ(rebuild::IndexEntry(u"1000001   ", 12), u"1000001     12");
    for (int32_t number : {1, 10, 999999})
        EXPECT_EQ(rebuild::EntryRecordNumber(rebuild::IndexEntry(u"1000001   ", number)), number);
    EXPECT_EQ(rebuild::EntryRecordNumber(u"1000001     123456"), 123456);
}

// The index as (code field, record number) pairs in index order.
std::vector<std::pair<std::string, int32_t>> Indexed(const std::vector<std::pair<std::string, int32_t>>& records)
{
    // Each code goes through SetText into a 10-byte field first, so the index sees blank-padded
    // codes as the data files hold them; the pairs come back in the order Sort leaves them.
    NumberIndex index;
    for (const auto& [code, number] : records) {
        store::IndexRecord field; // reuse the writing rule to make a 10-byte code field
        store::SetText(field.code, code);
        index.Add(store::RawText(field.code), number);
    }
    index.Sort();
    std::vector<std::pair<std::string, int32_t>> out;
    for (std::size_t p = 0; p < index.Size(); ++p) {
        const store::IndexRecord record = index.RecordAt(p);
        out.emplace_back(std::string(store::RawText(record.code)), record.postcodeRecord);
    }
    return out;
}

struct OrderCase
{
    std::string name;
    std::vector<std::pair<std::string, int32_t>> records;  // in record order
    std::vector<std::pair<std::string, int32_t>> expected; // in index order
};

class NumberIndexOrder : public testing::TestWithParam<OrderCase>
{
};

TEST_P(NumberIndexOrder, SortsAsItsEntriesDo)
{
    EXPECT_EQ(Indexed(GetParam().records), GetParam().expected);
}

// Record numbers sort as text, so 10 comes before 2 and before 9 because the compare stops at the
// first differing digit. A short code's padding blank sorts before a longer code's digit. Codes
// that differ only after the seventh character become one key, so their records are ordered as for
// equal codes.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberIndexOrder,
    testing::Values(
        OrderCase{"Empty", {}, {}}, OrderCase{"One", {{"1000001", 1}}, {{"1000001   ", 1}}},
        OrderCase{"RecordNumbersAsText",
                  {{"1000001", 1}, {"1000001", 2}, {"1000001", 10}},
                  {{"1000001   ", 1}, {"1000001   ", 10}, {"1000001   ", 2}}},
        OrderCase{"TenBeforeNine", {{"1000001", 9}, {"1000001", 10}}, {{"1000001   ", 10}, {"1000001   ", 9}}},
        OrderCase{"LargeNumbersComeBackUnchanged",
                  {{"0600000", 999999}, {"0600000", 10}, {"0600000", 1}},
                  {{"0600000   ", 1}, {"0600000   ", 10}, {"0600000   ", 999999}}},
        OrderCase{"CodesAlone",
                  {{"9999999", 1}, {"1000000", 500000}, {"1000001", 2}, {"0100000", 99}},
                  {{"0100000   ", 99}, {"1000000   ", 500000}, {"1000001   ", 2}, {"9999999   ", 1}}},
        OrderCase{"ShortCodeBlankBeforeDigits", {{"10000", 1}, {"1000000", 2}}, {{"10000     ", 1}, {"1000000   ", 2}}},
        OrderCase{"OnlySevenCharactersCount",
                  {{"100000100", 2}, {"100000199", 10}},
                  {{"1000001   ", 10}, {"1000001   ", 2}}}),
    testsupport::CaseName());

// Codes the compact key cannot hold must give the order of the texts themselves.
TEST(NumberIndex, OrdersAnyCodeAsSortEntriesDoes)
{
    // The codes mix seven-digit codes with letters, blanks, a hyphen, double-byte text and a
    // control byte, so the order is checked beyond plain digits; the \x7F literal is split from
    // its digits because a hex escape would otherwise take them in.
    const std::vector<std::string> codes = {
        "1000001",
        "100000",
        "ABC1234",
        testsupport::Sjis("１００"),
        "1000001",
        "0000000",
        "100-0001",
        "a000000",
        testsupport::Sjis("東京"),
        "   1234",
        "1000002",
        testsupport::Sjis("ｱｲｳ1234"),
        "\x7F"
        "000000",
        "999999 ",
    };
    std::mt19937 random(7);
    std::vector<std::pair<std::string, int32_t>> records;
    // 400 records drawn with repetition, so codes recur and ties between equal codes fall to the
    // record-number text.
    for (int32_t number = 1; number <= 400; ++number)
        records.emplace_back(codes[random() % codes.size()], number);

    std::vector<std::u16string> entries;
    for (const auto& [code, number] : records) {
        store::IndexRecord field;
        store::SetText(field.code, code);
        // Each expected entry is built from the UTF-16 form of the same 10-byte field the index
        // receives.
        entries.push_back(rebuild::IndexEntry(text::ToUtf16(store::RawText(field.code)), number));
    }
    rebuild::SortEntries(entries);

    const auto indexed = Indexed(records);
    ASSERT_EQ(indexed.size(), entries.size());
    for (std::size_t p = 0; p < entries.size(); ++p) {
        EXPECT_EQ(indexed[p].second, rebuild::EntryRecordNumber(entries[p])) << "position " << p;
        store::IndexRecord expected;
        // The expected code is the entry's first seven UTF-16 units written back through SetText,
        // so the index must keep exactly what the entry's code part holds, padded out to the
        // field.
        store::SetText(expected.code, *text::FromUtf16(std::u16string_view(entries[p]).substr(0, 7)));
        EXPECT_EQ(indexed[p].first, std::string(store::RawText(expected.code))) << "position " << p;
    }
}

} // namespace
