/*
 * Tests how a converted list is built and written. convert::BuildConvertedTable keeps each input
 * row and adds new columns after the widest row, filled from convert::Answers: a code or address
 * parts, a candidate count and a state text. convert::ListFormatOfPath picks the format from the
 * file name's ending. convert::WriteConvertedList writes the result as CSV, TSV or a workbook. The
 * WrittenListTest fixture writes a small data set, runs convert::Converter over a list and builds
 * the table. It then reads the written file back with table::ReadTableFile, or with openpyxl
 * through Python. The checks cover values, cell types, sheet name, column widths, encodings, and a
 * character outside code page 932, which stops the write with no file left behind.
 */
#include "convert/output.h"

#include "convert/converter.h"
#include "convert_support.h"
#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "support/temp_folder.h"
#include "table/read.h"
#include "table_support.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using convert::Direction;
using convert::Status;
using tabletest::Rows;

// Builds a row answer from a status, a code and a candidate count. A NotFound answer gets
// Reason::Empty, which the first test sees as the state text 空欄 with a count of 0.
convert::RowAnswer Answer(Status status, std::string code = {}, int32_t codes = 0)
{
    convert::RowAnswer answer;
    answer.status = status;
    answer.place.code = std::move(code);
    answer.codes = codes;
    if (status == Status::NotFound)
        answer.reason = convert::Reason::Empty;
    return answer;
}

// Row 3 has three cells, so the new columns start at index 3 for every row. The short rows are
// padded with empty cells up to that width.
TEST(ConvertedTableTest, KeepsEveryRowAndCellAndAddsTheColumnsAfterTheWidestRow)
{
    const table::Table list = tabletest::TableOf({{"住所", "メモ"}, {"港区六本木3-7-1"}, {}, {"", "", "x"}});
    convert::Answers answers(list.RowCount());
    answers[0] = Answer(Status::Header);
    answers[1] = Answer(Status::Found, "1060032", 1);
    answers[2] = Answer(Status::NotFound);
    answers[3] = Answer(Status::NotFound);
    // Only the first three answers are published; row 3, though filled, gets empty new cells, as
    // the last expected row shows.
    answers.Publish(3);

    table::Table converted;
    // Default options write a code with a hyphen, so 1060032 appears as 106-0032.
    ASSERT_TRUE(convert::BuildConvertedTable(list, {true, {0}, Direction::ToCode}, answers, convert::NewColumnOptions{},
                                             converted));
    const Rows expected = {{"住所", "メモ", "", "郵便番号", "候補数", "状態"},
                           {"港区六本木3-7-1", "", "", "106-0032", "1", "見つかりました"},
                           {"", "", "", "", "0", "空欄"},
                           {"", "", "x", "", "", ""}};
    EXPECT_EQ(tabletest::RowsOf(converted), expected) << tabletest::Show(tabletest::RowsOf(converted));

    // With CodeFormat::Plain the same code is written unchanged, at row 1, column 3.
    ASSERT_TRUE(convert::BuildConvertedTable(list, {true, {0}, Direction::ToCode}, answers,
                                             {convert::CodeFormat::Plain, std::nullopt}, converted));
    EXPECT_EQ(converted.Cell(1, 3), "1060032");
}

TEST(ConvertedTableTest, CodesGetTheAddressColumns)
{
    const table::Table list = tabletest::TableOf({{"1000001"}});
    convert::Answers answers(1);
    answers[0] = Answer(Status::Found, "1000001");
    answers[0].place.prefecture = "東京都";
    answers[0].place.city = "千代田区";
    answers[0].place.town = "千代田";
    answers.Publish(1);
    table::Table converted;
    // The layout has no header, so no row of column names is added. The found code's prefecture,
    // city and town fill the columns after the input cell.
    ASSERT_TRUE(convert::BuildConvertedTable(list, {false, {0}, Direction::ToAddress}, answers,
                                             convert::NewColumnOptions{}, converted));
    EXPECT_EQ(tabletest::RowsOf(converted),
              (Rows{{"1000001", "東京都", "千代田区", "千代田", "", "", "見つかりました"}}));
}

// Name, written code and address columns, with the address column 2 checked against code column 1.
TEST(ConvertedTableTest, CheckedCodesGetTheRightCodeWhereTheyAreWrong)
{
    const table::Table list =
        tabletest::TableOf({{"名称", "〒", "住所"}, {"a", "1000001", "千代田1"}, {"b", "600042", "大通西5"}, {"c"}});
    convert::Answers answers(list.RowCount());
    answers[0] = Answer(Status::Header);
    answers[1] = Answer(Status::TownAndNote, "1000001", 1);
    answers[1].check = convert::Check::Match;
    answers[2] = Answer(Status::TownAndNote, "0640820", 1);
    answers[2].check = convert::Check::Mismatch;
    answers[2].writtenCode = "0600042";
    answers[2].restoredZeros = true;
    answers[3] = Answer(Status::NotFound);
    answers[3].check = convert::Check::NoCode;
    answers[3].checkReason = convert::Reason::Empty;
    answers.Publish(4);
    // The layout's code column 1 tells the builder which input cell holds the written code.
    convert::Layout layout{true, {2}, Direction::Check};
    layout.codeColumn = 1;
    table::Table converted;
    // Row a matches, so its correct-code cell stays empty. Row b's written 600042 was padded to
    // 0600042 and written back as 060-0042. The right code 0640820 appears as 064-0820, and the
    // state notes the added zero. Row c has no cells to read and gets 郵便番号がありません with a count of
    // 0.
    ASSERT_TRUE(convert::BuildConvertedTable(list, layout, answers, convert::NewColumnOptions{}, converted));
    // The code a spreadsheet kept as a number is written back whole where it stood.
    const Rows expected = {{"名称", "〒", "住所", "正しい郵便番号", "候補数", "状態"},
                           {"a", "1000001", "千代田1", "", "1", "一致"},
                           {"b", "060-0042", "大通西5", "064-0820", "1", "番号違い（先頭の0を補いました）"},
                           {"c", "", "", "", "0", "郵便番号がありません"}};
    EXPECT_EQ(tabletest::RowsOf(converted), expected) << tabletest::Show(tabletest::RowsOf(converted));
}

struct FormatCase
{
    std::string name;
    std::string path;
    // nullopt expects an ending the writer cannot produce.
    std::optional<convert::ListFormat> format;
};

class ListFormatTest : public testing::TestWithParam<FormatCase>
{
};

TEST_P(ListFormatTest, TellsTheFormatFromTheNamesEnding)
{
    EXPECT_EQ(convert::ListFormatOfPath(GetParam().path), GetParam().format);
}

// Endings are compared without regard to case (LIST.CSV). .txt is written tab-separated, and .xls,
// .xlsm and a bare name "csv" give no format.
INSTANTIATE_TEST_SUITE_P(Names, ListFormatTest,
                         testing::Values(FormatCase{"Csv", "out/一覧.csv", convert::ListFormat::Csv},
                                         FormatCase{"UpperCase", "LIST.CSV", convert::ListFormat::Csv},
                                         FormatCase{"Tsv", "a.tsv", convert::ListFormat::Tsv},
                                         FormatCase{"Txt", "a.txt", convert::ListFormat::Tsv},
                                         FormatCase{"Xlsx", "a.xlsx", convert::ListFormat::Xlsx},
                                         FormatCase{"OldExcel", "a.xls", std::nullopt},
                                         FormatCase{"MacroWorkbook", "a.xlsm", std::nullopt},
                                         FormatCase{"NoEnding", "csv", std::nullopt}),
                         testsupport::CaseName());

// A list converted over the small country, as the command line converts it.
class WrittenListTest : public testing::Test
{
protected:
    // Each test starts with converttest::Country() written into its own data folder.
    void SetUp() override { testsupport::WriteDataSet(data.Path(), converttest::Country()); }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros return void and cannot be used
    // in a function that returns a table; a failed run still yields a table to compare.
    table::Table Convert(const table::Table& list, const convert::Layout& layout)
    {
        convert::Converter converter(store::DataFolder(data.Path()).Pin());
        convert::Answers answers(list.RowCount());
        EXPECT_EQ(converter.Run(list, layout, answers).end, convert::RunEnd::Finished);
        table::Table converted;
        EXPECT_TRUE(convert::BuildConvertedTable(list, layout, answers, convert::NewColumnOptions{}, converted));
        return converted;
    }

    // `data` holds the data set and `out` only the written lists, so listing `out` shows exactly
    // what a write left behind.
    testsupport::TempFolder data;
    testsupport::TempFolder out;
};

// openpyxl's view of a workbook: each row's cells as [value, data type]; whole numbers as
// integers.
nlohmann::json ReadWithOpenpyxl(const std::string& path, std::string& failure)
{
    // Whole floats become integers, so 42 compares as 42 rather than 42.0. ensure_ascii keeps the
    // output ASCII, and default=str turns values JSON cannot hold into text.
    const std::string script = R"(import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
def value(v):
    return int(v) if isinstance(v, float) and v.is_integer() else v
rows = [[[value(c.value), c.data_type] for c in row] for row in sheet.iter_rows()]
sys.stdout.write(json.dumps(rows, ensure_ascii=True, default=str))
)";
    std::string output;
    // A null result tells the caller that Python failed; `failure` then says why.
    if (!tabletest::RunPython(script, {path}, output, failure))
        return nullptr;
    return nlohmann::json::parse(output);
}

TEST_F(WrittenListTest, WorkbookKeepsEveryInputCellAndGivesTheNewColumnsAsText)
{
    std::string why;
    if (!tabletest::HaveOpenpyxl(why))
        GTEST_SKIP() << why;
    // The memo column holds 12.5, 0100001, =1+1 and 1e3 to test which texts become numbers in the
    // workbook. Column 1 holds codes, including 600042, which has lost its leading zero.
    const table::Table list = tabletest::TableOf({{"No", "郵便番号", "メモ"},
                                                  {"1", "600042", "12.5"},
                                                  {"2", "1000001", "0100001"},
                                                  {"3", "", "=1+1"},
                                                  {"4", "452-0961"},
                                                  {"5", "9999999", "1e3", "欄外"}});
    const convert::Layout layout{true, {1}, Direction::ToAddress};
    const table::Table converted = Convert(list, layout);
    const std::string path = out.PathOf("一覧.xlsx");
    // The input column count lets the writer tell input columns from the new ones. A false error
    // means success.
    ASSERT_FALSE(convert::WriteConvertedList(converted, layout, list.ColumnCount(), path, convert::ListFormat::Xlsx,
                                             table::CsvEncoding::Utf8WithBom));

    std::string failure;
    const nlohmann::json seen = ReadWithOpenpyxl(path, failure);
    ASSERT_FALSE(seen.is_null()) << failure;
    ASSERT_EQ(seen.size(), converted.RowCount());
    for (std::size_t r = 0; r < converted.RowCount(); ++r) {
        for (std::size_t c = 0; c < converted.CellCount(r); ++c) {
            const std::string_view cell = converted.Cell(r, c);
            const nlohmann::json& got = seen[r].at(c);
            // An empty converted cell must be no cell at all in the workbook, not an empty string.
            if (cell.empty()) {
                EXPECT_TRUE(got[0].is_null()) << "row " << r << ", column " << c;
                continue;
            }
            // Numbers stay numbers only in the input's columns that were not read.
            const bool number = c != 1 && c < list.ColumnCount() && got[1] == "n";
            const std::string text = number ? got[0].dump() : got[0].get<std::string>();
            EXPECT_EQ(text, cell) << "row " << r << ", column " << c;
            // The read code column and every new column must be text, so codes and counts never
            // turn into numbers here.
            if (c == 1 || c >= list.ColumnCount()) {
                EXPECT_EQ(got[1], "s") << "row " << r << ", column " << c;
            }
        }
    }
    // "1" in the No column is stored as a number.
    EXPECT_EQ(seen[1][0][1], "n");
    EXPECT_EQ(seen[2][2][1], "s") << "0100001 is no number's shortest text";
    // The padded code is written back whole into its input cell.
    EXPECT_EQ(seen[1][1][0], "060-0042");
    EXPECT_EQ(seen[1][6][0], "大通西");
    EXPECT_EQ(seen[1][7][0], "（１～１９丁目）");
    EXPECT_EQ(seen[1][9][0], "見つかりました（先頭の0を補いました）");
}

TEST_F(WrittenListTest, WorkbookKeepsItsSheetsNameAndWidthsAndTheCountsAreNumbers)
{
    std::string why;
    if (!tabletest::HaveOpenpyxl(why))
        GTEST_SKIP() << why;
    const std::string input = out.PathOf("顧客.xlsx");
    std::string failure;
    // The input workbook is named 顧客一覧, column A is 40 wide, and the memo 42 is a number cell.
    ASSERT_TRUE(converttest::WriteWithLibxlsxwriter(
        input, {{{"住所"}, {"メモ"}}, {{"東京都港区六本木3-7-1"}, {"42", true}}, {{"札幌市中央区大通西"}}}, failure,
        {"顧客一覧", {40, 0}}))
        << failure;
    const table::ReadResult read = table::ReadTableFile(input);
    ASSERT_FALSE(read.error) << table::Describe(read.error);
    EXPECT_EQ(read.look.name, "顧客一覧");
    ASSERT_GE(read.look.columnWidths.size(), 1u);
    const convert::Layout layout{true, {0}, Direction::ToCode};
    const table::Table converted = Convert(read.table, layout);
    const std::string path = out.PathOf("顧客_変換.xlsx");
    // Passing read.look carries the input's sheet name and column widths into the written
    // workbook.
    ASSERT_FALSE(convert::WriteConvertedList(converted, layout, read.table.ColumnCount(), path,
                                             convert::ListFormat::Xlsx, table::CsvEncoding::Utf8WithBom, {}, read.look));

    std::string output;
    ASSERT_TRUE(tabletest::RunPython(R"(import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
cell = lambda a: [sheet[a].value, sheet[a].data_type]
print(json.dumps({"title": sheet.title, "A": sheet.column_dimensions["A"].width,
                  "count": cell("D2"), "several": cell("D3"), "memo": cell("B2")}, ensure_ascii=False))
)",
                                     {path}, output, failure))
        << failure;
    const nlohmann::json seen = nlohmann::json::parse(output);
    EXPECT_EQ(seen["title"], "顧客一覧");
    EXPECT_NEAR(seen["A"].get<double>(), 40, 1);
    // Column D is the candidate count after the two input columns and the new code column. Row 2
    // has one candidate and row 3 has two; both are stored as numbers, unlike in the first
    // workbook test.
    EXPECT_EQ(seen["count"][0], 1);
    EXPECT_EQ(seen["count"][1], "n");
    EXPECT_EQ(seen["several"][0], 2);
    // The memo 42, read from a number cell, is written back as a number.
    EXPECT_EQ(seen["memo"][1], "n");
}

TEST_F(WrittenListTest, TabSeparatedTextReadsBackAsWritten)
{
    // The memo holds a line break and a tab, so the TSV writer's quoting must keep both inside one
    // cell.
    const table::Table list = tabletest::TableOf({{"住所", "メモ"}, {"東京都港区六本木3-7-1", "二行\nタブ\t"}});
    const convert::Layout layout{true, {0}, Direction::ToCode};
    const table::Table converted = Convert(list, layout);
    // Both encodings write to the same path, each overwriting the last, and each is read back
    // before the next.
    for (const table::CsvEncoding encoding : {table::CsvEncoding::Utf8WithBom, table::CsvEncoding::Cp932}) {
        const std::string path = out.PathOf("list.tsv");
        ASSERT_FALSE(convert::WriteConvertedList(converted, layout, list.ColumnCount(), path, convert::ListFormat::Tsv,
                                                 encoding));
        const table::ReadResult back = table::ReadTableFile(path);
        ASSERT_FALSE(back.error) << table::Describe(back.error);
        EXPECT_EQ(tabletest::RowsOf(back.table), tabletest::RowsOf(converted));
        // The reader tells the encoding from the bytes alone: a byte order mark means UTF-8, and
        // code page 932 otherwise here.
        EXPECT_EQ(back.encoding, encoding == table::CsvEncoding::Cp932 ? table::TextEncoding::Cp932
                                                                       : table::TextEncoding::Utf8WithBom);
    }
}

TEST_F(WrittenListTest, CharacterWithoutCodePage932FormIsNamedAndNothingIsWritten)
{
    // The emoji has no code page 932 form.
    const table::Table list = tabletest::TableOf({{"住所", "メモ"}, {"東京都港区六本木3-7-1", "😀"}});
    const convert::Layout layout{true, {0}, Direction::ToCode};
    const table::Table converted = Convert(list, layout);
    for (const convert::ListFormat format : {convert::ListFormat::Tsv, convert::ListFormat::Csv}) {
        const std::string path = out.PathOf(format == convert::ListFormat::Tsv ? "out.tsv" : "out.csv");
        const table::TableError error =
            convert::WriteConvertedList(converted, layout, list.ColumnCount(), path, format, table::CsvEncoding::Cp932);
        EXPECT_EQ(error.kind, table::TableErrorKind::NotInCp932);
        // Row and column count from 1: row 2, column 2 is the memo of the data row.
        EXPECT_EQ(error.row, 2);
        EXPECT_EQ(error.column, 2);
        // The error names the file by the part of its path after the out folder.
        EXPECT_EQ(error.fileName, path.substr(out.Path().size()));
        // Nothing is written, not even a partial file.
        EXPECT_EQ(testsupport::ListFolder(out.Path()), "");
    }
}

} // namespace
