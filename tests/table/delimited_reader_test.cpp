/*
 * Checks table::ReadDelimitedBytes and table::ReadPastedText against byte strings with their
 * expected rows, cells, encodings and errors. Each TextCase or PasteCase runs through one
 * parameterised test, named after its name field through testsupport::CaseName. The tests after
 * them set ReadOptions limits, a progress callback and a cancel flag, and check where and how the
 * reader stops.
 */
#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "table/read.h"
#include "table_support.h"

#include <gtest/gtest.h>

namespace {

using table::TableErrorKind;
using table::TextEncoding;
using tabletest::Rows;
using testsupport::Sjis;

// One delimited input with its separator and the expected rows and detected encoding. When error
// is not None, line (1-based) and detail are checked instead of the rows.
struct TextCase
{
    std::string name;
    std::string bytes;
    char separator = ',';
    Rows rows;
    TextEncoding encoding = TextEncoding::Utf8;
    TableErrorKind error = TableErrorKind::None;
    int64_t line = 0;
    std::string detail = {};
};

class DelimitedTest : public testing::TestWithParam<TextCase>
{
};

// On an error, the file name passed to the reader must come back in the error and the table must
// be empty. Only error-free cases compare rows and encoding.
TEST_P(DelimitedTest, SplitsCellsAndTellsTheEncoding)
{
    const TextCase& c = GetParam();
    const table::ReadResult result = table::ReadDelimitedBytes(c.bytes, c.separator, "一覧.csv");
    EXPECT_EQ(result.error.kind, c.error) << table::Describe(result.error);
    if (c.error != TableErrorKind::None) {
        EXPECT_EQ(result.error.line, c.line);
        EXPECT_EQ(result.error.detail, c.detail);
        EXPECT_EQ(result.error.fileName, "一覧.csv");
        EXPECT_EQ(result.table.RowCount(), 0u);
        return;
    }
    const Rows rows = tabletest::RowsOf(result.table);
    EXPECT_EQ(rows, c.rows) << tabletest::Show(rows);
    EXPECT_EQ(result.encoding, c.encoding);
}

// The UTF-8 byte order mark. A file that begins with it reports Utf8WithBom, and the mark is not
// part of the first cell.
const std::string kBom = "\xEF\xBB\xBF";

INSTANTIATE_TEST_SUITE_P(
    Text, DelimitedTest,
    testing::Values(
        TextCase{"CrLfRows",
                 "郵便番号,住所\r\n1000001,東京都千代田区千代田\r\n",
                 ',',
                 {{"郵便番号", "住所"}, {"1000001", "東京都千代田区千代田"}}},
        TextCase{"LastLineWithoutItsEnd", "a,b\nc,d", ',', {{"a", "b"}, {"c", "d"}}},
        TextCase{"CrLfLfAndCrMixed", "a\r\nb\nc\rd\r", ',', {{"a"}, {"b"}, {"c"}, {"d"}}},
        TextCase{"QuotedCommaAndDoubledQuotes",
                 "\"東京都,港区\",\"六本木\"\"ヒルズ\"\"\",x\n",
                 ',',
                 {{"東京都,港区", "六本木\"ヒルズ\"", "x"}}},
        TextCase{"LineBreaksInQuotesBecomeLf", "\"a\r\nb\rc\nd\",e\r\nf\r\n", ',', {{"a\nb\nc\nd", "e"}, {"f"}}},
        TextCase{"EmptyLineIsARowWithoutCells", "a\n\nb\n", ',', {{"a"}, {}, {"b"}}},
        TextCase{"EmptyCellsKeptToTheLastSeparator", ",,\nx,", ',', {{"", "", ""}, {"x", ""}}},
        TextCase{"QuotedEmptyCellIsACell", "\"\"\r\nx\r\n", ',', {{""}, {"x"}}},
        TextCase{"QuoteInsideAnUnquotedCellIsText", "ab\"c,d\"\n", ',', {{"ab\"c", "d\""}}},
        TextCase{"TextAfterTheClosingQuoteKept", "\"ab\"c,d", ',', {{"abc", "d"}}},
        TextCase{"RowsOfDifferentLengths", "a\nb,c,d\ne,f\n", ',', {{"a"}, {"b", "c", "d"}, {"e", "f"}}},
        TextCase{"TabSeparated", "a\tb,c\t\"d\te\"\n", '\t', {{"a", "b,c", "d\te"}}},
        TextCase{"ByteOrderMarkLeftOut", kBom + "a,b\r\n", ',', {{"a", "b"}}, TextEncoding::Utf8WithBom},
        TextCase{"Cp932",
                 Sjis("郵便番号,住所\r\n1000001,東京都千代田区\r\n"),
                 ',',
                 {{"郵便番号", "住所"}, {"1000001", "東京都千代田区"}},
                 TextEncoding::Cp932},
        // ソ and 表 end in 5C, 「"」's neighbours in the trail range: never a quote or separator.
        TextCase{
            "Cp932TrailBytesAreNoSeparators", Sjis("\"ソ,表\",能\r\n"), ',', {{"ソ,表", "能"}}, TextEncoding::Cp932},
        TextCase{"Cp932HalfWidthKana", Sjis("ﾄｳｷｮｳﾄ,ﾁﾖﾀﾞｸ\r\n"), ',', {{"ﾄｳｷｮｳﾄ", "ﾁﾖﾀﾞｸ"}}, TextEncoding::Cp932},
        // ﾅ表 in code page 932 is the valid UTF-8 "ŕ\": a line that could be either decides nothing.
        TextCase{"Cp932LineThatIsAlsoUtf8", Sjis("東京\r\nﾅ表\r\n"), ',', {{"東京"}, {"ﾅ表"}}, TextEncoding::Cp932},
        TextCase{"AsciiIsUtf8", "1000001\r\n", ',', {{"1000001"}}},
        TextCase{"OnlyEmptyLinesAreEmpty", "\r\n\r\n", ',', {}, TextEncoding::Utf8, TableErrorKind::Empty},
        TextCase{"OnlyByteOrderMarkIsEmpty", kBom, ',', {}, TextEncoding::Utf8, TableErrorKind::Empty},
        TextCase{
            "QuoteOpenToTheEnd", "a\n\"b,c\nd\n", ',', {}, TextEncoding::Utf8, TableErrorKind::UnterminatedQuote, 2},
        TextCase{"Utf8ThenCp932",
                 "東京\n" + Sjis("大阪") + "\n",
                 ',',
                 {},
                 TextEncoding::Utf8,
                 TableErrorKind::BadEncoding,
                 2,
                 "UTF-8"},
        // Its UTF-8 line is valid code page 932 bytes too; it is still not what the file began as.
        TextCase{"Cp932ThenUtf8",
                 Sjis("大阪\r\n") + "x\r\n東京\r\n",
                 ',',
                 {},
                 TextEncoding::Utf8,
                 TableErrorKind::BadEncoding,
                 3,
                 "シフトJIS（コードページ 932）"},
        TextCase{"ByteOrderMarkThenCp932",
                 kBom + "a\n" + Sjis("大阪"),
                 ',',
                 {},
                 TextEncoding::Utf8,
                 TableErrorKind::BadEncoding,
                 2,
                 "UTF-8"},
        TextCase{"NeitherEncoding", "a\n\x80\xFF\xFF\n", ',', {}, TextEncoding::Utf8, TableErrorKind::BadEncoding, 2},
        TextCase{"NulByte", std::string("abc\ndef\0ghi", 11), ',', {}, TextEncoding::Utf8, TableErrorKind::NotText, 2},
        TextCase{"Utf16WithByteOrderMark",
                 std::string("\xFF\xFE"
                             "a\0",
                             4),
                 ',',
                 {},
                 TextEncoding::Utf8,
                 TableErrorKind::Utf16},
        TextCase{"Utf16WithoutByteOrderMark",
                 std::string("a\0,\0b\0", 6),
                 ',',
                 {},
                 TextEncoding::Utf8,
                 TableErrorKind::Utf16}),
    testsupport::CaseName());

// One pasted text with its expected rows. No separator is given because cells are split at tabs
// and line breaks.
struct PasteCase
{
    std::string name;
    std::string text;
    Rows rows;
    TableErrorKind error = TableErrorKind::None;
};

class PasteTest : public testing::TestWithParam<PasteCase>
{
};

// Rows are compared for error cases too, where they must be empty. A failed paste has no file
// name, and its message speaks of pasted text instead.
TEST_P(PasteTest, ReadsWhatSpreadsheetsPutOnTheClipboard)
{
    const PasteCase& c = GetParam();
    const table::ReadResult result = table::ReadPastedText(c.text);
    EXPECT_EQ(result.error.kind, c.error) << table::Describe(result.error);
    EXPECT_EQ(tabletest::RowsOf(result.table), c.rows) << tabletest::Show(tabletest::RowsOf(result.table));
    if (c.error != TableErrorKind::None) {
        EXPECT_TRUE(result.error.fileName.empty());
        EXPECT_NE(table::Describe(result.error).find("貼り付けたテキスト"), std::string::npos);
    }
}

// A comma is plain text here and only tabs split cells. Empty input is refused as Empty, non-UTF-8
// bytes as BadEncoding and a NUL byte as NotText.
INSTANTIATE_TEST_SUITE_P(
    Clipboard, PasteTest,
    testing::Values(
        PasteCase{"ColumnWithTrailingLineBreak",
                  "東京都港区六本木6-10-1\r\n大阪府大阪市北区梅田\r\n",
                  {{"東京都港区六本木6-10-1"}, {"大阪府大阪市北区梅田"}}},
        PasteCase{"OneCellWithoutLineBreak", "1000001", {{"1000001"}}},
        PasteCase{"CellWithLineBreakQuoted", "\"東京都港区\n六本木\"\t1066108\n", {{"東京都港区\n六本木", "1066108"}}},
        PasteCase{"EmptyCellsBetweenTabs", "a\t\tc\n\t\n", {{"a", "", "c"}, {"", ""}}},
        PasteCase{"CommaIsText", "a,b\tc\n", {{"a,b", "c"}}},
        // Only a file begins with a byte order mark: in pasted text U+FEFF is a character of the cell.
        PasteCase{"LeadingFeffIsText",
                  "\xEF\xBB\xBF"
                  "a\n",
                  {{"\xEF\xBB\xBF"
                    "a"}}},
        PasteCase{"Empty", "", {}, TableErrorKind::Empty},
        PasteCase{"NotUtf8", "\x93\x8C\x8B\x9E\n", {}, TableErrorKind::BadEncoding},
        PasteCase{"Nul", std::string("ab\0c\n", 5), {}, TableErrorKind::NotText}),
    testsupport::CaseName());

TEST(DelimitedLimitsTest, RefusesMoreRowsColumnsOrCellsThanItsLimitsNamingThem)
{
    // Limits of two rows and three columns. The cells limit is added further down.
    table::ReadOptions options;
    options.limits.rows = 2;
    options.limits.columns = 3;

    // Three rows exceed the limit of two, while exactly two rows pass, so the limit itself is
    // allowed.
    const auto rows = table::ReadDelimitedBytes("a\nb\nc\n", ',', "x.csv", options);
    EXPECT_EQ(rows.error.kind, TableErrorKind::TooManyRows);
    EXPECT_EQ(rows.error.limit, 2u);
    EXPECT_EQ(table::ReadDelimitedBytes("a\nb\n", ',', "x.csv", options).error.kind, TableErrorKind::None);

    const auto columns = table::ReadDelimitedBytes("a,b,c\n\"x\ny\",b,c,d\n", ',', "x.csv", options);
    EXPECT_EQ(columns.error.kind, TableErrorKind::TooManyColumns);
    EXPECT_EQ(columns.error.row, 2);
    EXPECT_EQ(columns.error.line, 3);
    EXPECT_NE(table::Describe(columns.error).find("3 行目"), std::string::npos) << table::Describe(columns.error);

    // Two rows of three cells make six cells, one over the limit of five. The message names the
    // limit.
    options.limits.cells = 5;
    const auto cells = table::ReadDelimitedBytes("a,b,c\nd,e,f\n", ',', "x.csv", options);
    EXPECT_EQ(cells.error.kind, TableErrorKind::TooManyCells);
    EXPECT_NE(table::Describe(cells.error).find("5 個"), std::string::npos) << table::Describe(cells.error);
}

TEST(DelimitedLimitsTest, ReadsCellsOfAHundredThousandCharactersWhole)
{
    // The unquoted cell is 100,000 'x' and the quoted one is 100,000 "東" (300,000 UTF-8 bytes).
    // Both must come back whole.
    const std::string longCell(100'000, 'x');
    std::string kanji;
    for (int i = 0; i < 100'000; ++i)
        kanji += "東";
    const auto result = table::ReadDelimitedBytes("\"" + kanji + "\"," + longCell + "\n", ',', "long.csv");
    ASSERT_FALSE(result.error) << table::Describe(result.error);
    EXPECT_EQ(result.table.Cell(0, 0), kanji);
    EXPECT_EQ(result.table.Cell(0, 1), longCell);
}

TEST(DelimitedProgressTest, ReportsRowsAndBytesAndStopsWhenCancelled)
{
    // 50,000 rows of about 30 bytes, roughly 1.5 MB, so the reader reports progress more than
    // once.
    std::string text;
    for (int i = 0; i < 50'000; ++i)
        text += "東京都港区六本木" + std::to_string(i) + "\n";
    std::vector<table::ReadProgress> seen;
    table::ReadOptions options;
    options.progress = [&](const table::ReadProgress& p) { seen.push_back(p); };
    ASSERT_FALSE(table::ReadDelimitedBytes(text, ',', "x.csv", options).error);
    ASSERT_GE(seen.size(), 2u);
    // The row count may stay the same between reports, but bytesRead must grow with each one.
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i].rows, seen[i - 1].rows);
        EXPECT_GT(seen[i].bytesRead, seen[i - 1].bytesRead);
    }
    // The last report covers the whole input and every row.
    EXPECT_EQ(seen.back().bytesRead, seen.back().bytesTotal);
    EXPECT_EQ(seen.back().rows, 50'000u);

    // The first progress report sets the flag. The reader must then return Cancelled with no rows.
    std::atomic<bool> cancel{false};
    options.cancel = &cancel;
    options.progress = [&](const table::ReadProgress&) { cancel = true; };
    const auto cancelled = table::ReadDelimitedBytes(text, ',', "x.csv", options);
    EXPECT_EQ(cancelled.error.kind, TableErrorKind::Cancelled);
    EXPECT_EQ(cancelled.table.RowCount(), 0u);
}

} // namespace
