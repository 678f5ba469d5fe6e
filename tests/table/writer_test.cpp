/*
 * Writes tables as CSV in two encodings and as XLSX, then reads each file back to show nothing
 * changed. It also checks that refused cells, full disks, read-only folders, links and
 * cancellation leave the target file as it was, with nothing else left in the folder. Clipboard
 * text makes the same round trip through ReadPastedText. Workbooks are also opened with openpyxl
 * through a Python script when one is available. A TableError is false on success, so ASSERT_FALSE
 * on a write means the write succeeded.
 */
#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "support/permissions.h"
#include "support/temp_folder.h"
#include "table/read.h"
#include "table/write.h"
#include "table_support.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using table::CsvEncoding;
using table::TableErrorKind;
using tabletest::Rows;
using testsupport::Sjis;

// Every kind of cell a CSV writer must take care with.
const Rows kList = {
    {"郵便番号", "住所"},      {"0100001", "秋田県,秋田市"}, {"say \"hi\"", "一行目\n二行目"}, {}, {""}, {"x", ""},
    {"ﾄｳｷｮｳﾄ", "表ソ能（～）"}};
// This is the expected text for kList. A comma, quote or line break makes a cell quoted, with
// inner quotes doubled. A line break inside a cell stays a bare LF while rows end in CRLF. An
// empty row is just CRLF, but a row of one empty cell is "", so the two read back differently. In
// kList, 表, ソ and 能 end in the backslash byte in code page 932 and ～ is the fullwidth tilde, so
// the Cp932 test covers both.
const std::string kListCsv = "郵便番号,住所\r\n"
                             "0100001,\"秋田県,秋田市\"\r\n"
                             "\"say \"\"hi\"\"\",\"一行目\n二行目\"\r\n"
                             "\r\n"
                             "\"\"\r\n"
                             "x,\r\n"
                             "ﾄｳｷｮｳﾄ,表ソ能（～）\r\n";

TEST(CsvWriterTest, WritesUtf8WithByteOrderMarkThatReadsBackAsItWas)
{
    testsupport::TempFolder folder;
    const std::string path = folder.PathOf("out.csv");
    ASSERT_FALSE(table::WriteCsvFile(tabletest::TableOf(kList), path, CsvEncoding::Utf8WithBom));
    // The file must be the byte order mark followed by kListCsv; FirstDifference is expected to be
    // empty when they match.
    const std::string expected = "\xEF\xBB\xBF" + kListCsv;
    EXPECT_EQ(testsupport::FirstDifference(expected, testsupport::ReadFile(path)), "");

    const auto back = table::ReadTableFile(path);
    ASSERT_FALSE(back.error) << table::Describe(back.error);
    // Reading back reports Utf8WithBom and returns kList unchanged, including the empty row and
    // the single empty cell.
    EXPECT_EQ(tabletest::RowsOf(back.table), kList);
    EXPECT_EQ(back.encoding, table::TextEncoding::Utf8WithBom);
    // The folder holds out.csv alone, so nothing else the writer made survives.
    EXPECT_EQ(testsupport::ListFolder(folder.Path()), "out.csv");
}

TEST(CsvWriterTest, WritesCodePage932ThatReadsBackAsItWas)
{
    testsupport::TempFolder folder;
    const std::string path = folder.PathOf("out.csv");
    ASSERT_FALSE(table::WriteCsvFile(tabletest::TableOf(kList), path, CsvEncoding::Cp932));
    EXPECT_EQ(testsupport::FirstDifference(Sjis(kListCsv), testsupport::ReadFile(path)), "");

    // With no byte order mark, the reader must recognise code page 932 from the bytes alone and
    // still return every row as it was.
    const auto back = table::ReadTableFile(path);
    ASSERT_FALSE(back.error) << table::Describe(back.error);
    EXPECT_EQ(tabletest::RowsOf(back.table), kList);
    EXPECT_EQ(back.encoding, table::TextEncoding::Cp932);

    // EncodeCsv gives in memory the same bytes that WriteCsvFile put in the file.
    std::string encoded;
    ASSERT_FALSE(table::EncodeCsv(tabletest::TableOf(kList), CsvEncoding::Cp932, encoded));
    EXPECT_EQ(encoded, Sjis(kListCsv));
}

// Describes one cell that code page 932 cannot take, with the error kind and detail the writer
// must report. The detail is the offending character for NotInCp932 and empty for InvalidText.
struct RefusedCellCase
{
    std::string name;
    std::string cell;
    TableErrorKind error;
    std::string detail;
};

class CsvRefusedCellTest : public testing::TestWithParam<RefusedCellCase>
{
};

TEST_P(CsvRefusedCellTest, NamesTheCellAndLeavesTheTargetAsItWas)
{
    const RefusedCellCase& c = GetParam();
    testsupport::TempFolder folder;
    // The Japanese file name checks that the message quotes the name as given.
    const std::string path = folder.PathOf("住所.csv");
    testsupport::WriteFile(path, "old bytes\r\n");
    // The bad text sits inside the last cell, after other text. The error must therefore point at
    // row 3, column 2 (both one-based), which Describe names as column B.
    const Rows rows = {{"a", "b"}, {"c", "d"}, {"e", "東京都" + c.cell + "港区"}};

    const table::TableError error = table::WriteCsvFile(tabletest::TableOf(rows), path, CsvEncoding::Cp932);
    EXPECT_EQ(error.kind, c.error);
    EXPECT_EQ(error.row, 3);
    EXPECT_EQ(error.column, 2);
    EXPECT_EQ(error.detail, c.detail);
    const std::string message = table::Describe(error);
    EXPECT_NE(message.find("「住所.csv」の 3 行目、B 列"), std::string::npos) << message;
    // The existing file keeps its old bytes and no other file appears, so a refused write touches
    // nothing.
    EXPECT_EQ(testsupport::ReadFile(path), "old bytes\r\n");
    EXPECT_EQ(testsupport::ListFolder(folder.Path()), "住所.csv");
}

// Nul and a truncated UTF-8 sequence are not valid text at all. The two characters before them are
// valid but have no code page 932 form.
INSTANTIATE_TEST_SUITE_P(
    Cells, CsvRefusedCellTest,
    testing::Values(
        // U+301C WAVE DASH: code page 932 has only U+FF5E FULLWIDTH TILDE, which looks the same.
        RefusedCellCase{"WaveDashWithoutCp932Form", "\xE3\x80\x9C", TableErrorKind::NotInCp932, "\xE3\x80\x9C"},
        RefusedCellCase{"EmojiWithoutCp932Form", "\xF0\x9F\x98\x80", TableErrorKind::NotInCp932, "\xF0\x9F\x98\x80"},
        RefusedCellCase{"Nul", std::string(1, '\0'), TableErrorKind::InvalidText, ""},
        RefusedCellCase{"BrokenUtf8", "\xE6\x9D", TableErrorKind::InvalidText, ""}),
    testsupport::CaseName());

#ifndef _WIN32
// POSIX alone: a limit of the file size stands in for a full disk, and a folder's mode bits make
// it read-only (Windows' read-only attribute does not, and Wine applies no access lists); a
// link to a file stays a link (Windows makes links for administrators only).
TEST(ReplaceTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    testsupport::TempFolder folder;
    const std::string path = folder.PathOf("list.csv");
    const std::string old = "old,list\r\n";
    testsupport::WriteFile(path, old);
    // Each row is about 30 bytes, so 20,000 rows make roughly 600 KB of CSV, far past the 64 KB
    // limit. The XLSX is compressed, so its limit is 2 KB so that it fails too.
    Rows big;
    for (int i = 0; i < 20'000; ++i)
        big.push_back({"東京都港区六本木", std::to_string(i)});
    const table::Table bigTable = tabletest::TableOf(big);

    // The disk fills up after 64 KB.
    const bool csvFailed = testsupport::RunWithFileSizeLimit(64 << 10, [&] {
        return table::WriteCsvFile(bigTable, path, CsvEncoding::Utf8WithBom).kind == TableErrorKind::CannotWrite;
    });
    EXPECT_TRUE(csvFailed);
    const bool xlsxFailed = testsupport::RunWithFileSizeLimit(2 << 10, [&] {
        // The XLSX writer is given the CSV's path, so it too must leave that file's old bytes in
        // place.
        return table::WriteXlsxFile(bigTable, folder.PathOf("list.csv")).kind == TableErrorKind::CannotWrite;
    });
    EXPECT_TRUE(xlsxFailed);
    EXPECT_EQ(testsupport::ReadFile(path), old);
    EXPECT_EQ(testsupport::ListFolder(folder.Path()), "list.csv");

    // PermissionsApply reports whether mode bits are enforced here. Without that, the read-only
    // folder would not stop the writes, so the rest of the test is skipped.
    testsupport::PermissionsApply permissions;
    if (!permissions.Active())
        GTEST_SKIP() << "file permissions cannot be made to apply";
    // At 0555 the folder refuses new entries while list.csv itself stays writable. Both writers
    // must still fail with CannotWrite and leave list.csv unchanged.
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0555), 0);
    const table::TableError csv = table::WriteCsvFile(bigTable, path, CsvEncoding::Utf8WithBom);
    const table::TableError xlsx = table::WriteXlsxFile(bigTable, path);
    ::chmod(folder.Path().c_str(), 0755);
    EXPECT_EQ(csv.kind, TableErrorKind::CannotWrite);
    EXPECT_EQ(csv.osError, EACCES);
    EXPECT_EQ(xlsx.kind, TableErrorKind::CannotWrite);
    // The message quotes list.csv and says it cannot be written to.
    EXPECT_NE(table::Describe(csv).find("「list.csv」に書き込めません"), std::string::npos) << table::Describe(csv);
    EXPECT_EQ(testsupport::ReadFile(path), old);
    EXPECT_EQ(testsupport::ListFolder(folder.Path()), "list.csv");
}

TEST(ReplaceTest, KeepsTheOldFilesPermissionsAndALinkStaysALink)
{
    testsupport::TempFolder folder;
    const std::string real = folder.PathOf("real.csv");
    const std::string link = folder.PathOf("link.csv");
    testsupport::WriteFile(real, "old\r\n");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    // The link's target is relative, so it resolves to real.csv in the same folder.
    ASSERT_EQ(::symlink("real.csv", link.c_str()), 0);

    // Writing through link.csv must replace real.csv's contents while link.csv stays a symbolic
    // link and real.csv keeps mode 0640.
    ASSERT_FALSE(table::WriteCsvFile(tabletest::TableOf({{"new"}}), link, CsvEncoding::Utf8WithBom));
    struct stat st
    {
    };
    // lstat looks at the link itself; stat looks at the file the link leads to.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(testsupport::ReadFile(real), "\xEF\xBB\xBFnew\r\n");
    EXPECT_EQ(testsupport::ListFolder(folder.Path()), "link.csv real.csv");
}
#endif

TEST(ReplaceTest, ACancelledWriteLeavesTheTargetAsItWas)
{
    testsupport::TempFolder folder;
    const std::string path = folder.PathOf("list.xlsx");
    testsupport::WriteFile(path, "old");
    // The table has 10,000 one-cell rows. The cancel flag is set before either call, so both
    // writers stop with Cancelled without replacing list.xlsx, even the CSV writer aimed at the
    // same path.
    Rows big(10'000, {"a"});
    std::atomic<bool> cancel{true};
    table::WriteOptions options;
    options.cancel = &cancel;
    // The empty braces give default XlsxWriteOptions so that options can be passed fourth.
    EXPECT_EQ(table::WriteXlsxFile(tabletest::TableOf(big), path, {}, options).kind, TableErrorKind::Cancelled);
    EXPECT_EQ(table::WriteCsvFile(tabletest::TableOf(big), path, CsvEncoding::Cp932, options).kind,
              TableErrorKind::Cancelled);
    EXPECT_EQ(testsupport::ReadFile(path), "old");
    EXPECT_EQ(testsupport::ListFolder(folder.Path()), "list.xlsx");
}

// Holds rows, the text ClipboardText must give for them, and therefore the rows ReadPastedText
// must get back from that text.
struct ClipboardCase
{
    std::string name;
    Rows rows;
    std::string text;
};

class ClipboardTest : public testing::TestWithParam<ClipboardCase>
{
};

TEST_P(ClipboardTest, QuotesWhatSpreadsheetsQuoteAndPastesBackAsItWas)
{
    const ClipboardCase& c = GetParam();
    const table::Table table = tabletest::TableOf(c.rows);
    EXPECT_EQ(table::ClipboardText(table), c.text);
    const auto back = table::ReadPastedText(c.text);
    ASSERT_FALSE(back.error) << table::Describe(back.error);
    EXPECT_EQ(tabletest::RowsOf(back.table), c.rows);
}

// Cells are separated by tabs and each row ends in LF. Only a tab, a line break or a quote makes a
// cell quoted, with inner quotes doubled, so a comma stays bare. An empty row is a bare LF, while
// a row of one empty cell becomes "" so that pasting tells the two apart.
INSTANTIATE_TEST_SUITE_P(
    Cells, ClipboardTest,
    testing::Values(ClipboardCase{"OneColumn", {{"1000001"}, {"東京都千代田区"}}, "1000001\n東京都千代田区\n"},
                    ClipboardCase{"CommaIsNotQuoted", {{"a,b", "c"}}, "a,b\tc\n"},
                    ClipboardCase{"TabLineBreakAndQuoteQuoted",
                                  {{"a\tb", "c\nd", "say \"hi\"", "e"}},
                                  "\"a\tb\"\t\"c\nd\"\t\"say \"\"hi\"\"\"\te\n"},
                    ClipboardCase{"EmptyCellsAndRows", {{"", "x", ""}, {}, {""}}, "\tx\t\n\n\"\"\n"}),
    testsupport::CaseName());

TEST(ClipboardRowsTest, GivesTheChosenRowsInTheirOrder)
{
    const table::Table table = tabletest::TableOf({{"a"}, {"b"}, {"c"}});
    // The second argument lists row indices, and the rows come out in that order. An empty list
    // gives empty text, not the whole table.
    EXPECT_EQ(table::ClipboardText(table, {2, 0}), "c\na\n");
    EXPECT_EQ(table::ClipboardText(table, {}), "");
}

// openpyxl's view of a workbook: each row's cells as [value, data type].
nlohmann::json ReadWithOpenpyxl(const std::string& path, std::string& failure)
{
    // The script prints the active sheet as JSON. ensure_ascii keeps the output ASCII whatever the
    // cells hold, and default=str turns values JSON cannot hold, such as dates, into text.
    const std::string script = R"(import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
rows = [[[c.value, c.data_type] for c in row] for row in sheet.iter_rows()]
sys.stdout.write(json.dumps(rows, ensure_ascii=True, default=str))
)";
    std::string output;
    // On failure this returns a null JSON value and fills in failure, so callers check is_null
    // before indexing.
    if (!tabletest::RunPython(script, {path}, output, failure))
        return nullptr;
    return nlohmann::json::parse(output);
}

TEST(XlsxWriterTest, EveryCellComesBackAsTheSameTextToOpenpyxlAndToUs)
{
    std::string why;
    if (!tabletest::HaveOpenpyxl(why))
        GTEST_SKIP() << why;
    // Each cell could be taken by a spreadsheet for a number, formula, boolean or escape, or it
    // has edge spaces, markup characters, a four-byte character or exactly 32,767 characters.
    // Every one must be stored as a string.
    const Rows rows = {
        {"郵便番号", "住所", "メモ"},           {"0100001", "秋田県秋田市中通", "1e3"},
        {"100001", "東京都\n千代田区", "=1+1"}, {"0.5", "タブ\tと\"引用符\"", "TRUE"},
        {"  前後に空白  ", "<&>", "-0"},        {"😀", std::string(32'767, 'z'), "_x"},
    };
    testsupport::TempFolder folder;
    const std::string path = folder.PathOf("out.xlsx");
    ASSERT_FALSE(table::WriteXlsxFile(tabletest::TableOf(rows), path));
    EXPECT_EQ(testsupport::ListFolder(folder.Path()), "out.xlsx");

    std::string failure;
    const nlohmann::json seen = ReadWithOpenpyxl(path, failure);
    ASSERT_FALSE(seen.is_null()) << failure;
    ASSERT_EQ(seen.size(), rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(seen[r].size(), rows[r].size()) << "row " << r;
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            EXPECT_EQ(seen[r][c][0], rows[r][c]) << "row " << r << ", column " << c;
            // openpyxl's type "s" means the cell was stored as text, not as a number or formula.
            EXPECT_EQ(seen[r][c][1], "s") << "row " << r << ", column " << c;
        }
    }

    const auto back = table::ReadTableFile(path);
    ASSERT_FALSE(back.error) << table::Describe(back.error);
    EXPECT_EQ(tabletest::RowsOf(back.table), rows);
}

// Control codes and text that looks like their escapes: a workbook holds both as "_xHHHH_"
// escapes, which spreadsheets read back (openpyxl 3.0 shows the escapes themselves).
TEST(XlsxWriterTest, ControlCodesAndEscapeLookalikesReadBackAsTheyWere)
{
    // Control codes, a carriage return and text already shaped like escapes, including incomplete
    // ones such as _x12_, must all come back unchanged.
    const Rows rows = {{"\x01制御\x1F文字\r", "_x0041_ と _x005F_", "_x12_", "_xaaaa\r_xBEEF\x01"}};
    testsupport::TempFolder folder;
    const std::string path = folder.PathOf("escapes.xlsx");
    ASSERT_FALSE(table::WriteXlsxFile(tabletest::TableOf(rows), path));
    const auto back = table::ReadTableFile(path);
    ASSERT_FALSE(back.error) << table::Describe(back.error);
    EXPECT_EQ(tabletest::RowsOf(back.table), rows) << tabletest::Show(tabletest::RowsOf(back.table));
}

TEST(XlsxWriterTest, WritesNumbersOnlyInTheColumnsNamedAndOnlyWhereTheTextIsTheNumbers)
{
    std::string why;
    if (!tabletest::HaveOpenpyxl(why))
        GTEST_SKIP() << why;
    const Rows rows = {{"0100001", "12.5"}, {"0100001", "0100001"}, {"1", "1e3"}, {"2", "-3"}};
    testsupport::TempFolder folder;
    const std::string path = folder.PathOf("numbers.xlsx");
    table::XlsxWriteOptions options;
    // Only columns 1 and 7 are named, and the table has two columns, so 7 matches nothing. In
    // column 1, 12.5 and -3 become numbers. 0100001 has a leading zero and 1e3 would not come back
    // as the same text, so both stay strings.
    options.numberColumns = {1, 7};
    ASSERT_FALSE(table::WriteXlsxFile(tabletest::TableOf(rows), path, options));

    std::string failure;
    const nlohmann::json seen = ReadWithOpenpyxl(path, failure);
    ASSERT_FALSE(seen.is_null()) << failure;
    EXPECT_EQ(seen[0][1][1], "n");
    EXPECT_EQ(seen[0][1][0], 12.5);
    EXPECT_EQ(seen[1][1][1], "s");
    EXPECT_EQ(seen[2][1][1], "s");
    EXPECT_EQ(seen[3][1][1], "n");
    // Column 0 is not named, so even its plain integers stay strings.
    for (std::size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(seen[r][0][1], "s") << "row " << r;

    const auto back = table::ReadTableFile(path);
    ASSERT_FALSE(back.error) << table::Describe(back.error);
    // Reading back turns the stored numbers into "12.5" and "-3" again, matching the original
    // rows.
    EXPECT_EQ(tabletest::RowsOf(back.table), rows);
}

TEST(XlsxWriterTest, RefusesWhatAWorksheetCannotHoldLeavingTheTarget)
{
    testsupport::TempFolder folder;
    const std::string path = folder.PathOf("out.xlsx");
    testsupport::WriteFile(path, "old");

    // 32,766 x's plus two more characters make 32,768 characters, one past the 32,767 limit. The
    // count is in characters, since the UTF-8 bytes would be 32,772. Row and column are one-based.
    const table::TableError tooLong =
        table::WriteXlsxFile(tabletest::TableOf({{"a"}, {"b", std::string(32'766, 'x') + "東京"}}), path);
    EXPECT_EQ(tooLong.kind, TableErrorKind::CellTooLong);
    EXPECT_EQ(tooLong.row, 2);
    EXPECT_EQ(tooLong.column, 2);
    EXPECT_EQ(tooLong.size, 32'768u);
    EXPECT_NE(table::Describe(tooLong).find("32,767 文字"), std::string::npos) << table::Describe(tooLong);

    table::Table tall;
    // The loop runs kMaxXlsxRows + 1 times, one row more than a workbook may hold.
    for (std::size_t i = 0; i <= table::kMaxXlsxRows; ++i)
        tall.AddRow();
    EXPECT_EQ(table::WriteXlsxFile(tall, path).kind, TableErrorKind::TooManyRowsForXlsx);

    // Neither refusal touched the existing out.xlsx.
    EXPECT_EQ(testsupport::ReadFile(path), "old");
    EXPECT_EQ(testsupport::ListFolder(folder.Path()), "out.xlsx");
}

TEST(DescribeTest, EveryErrorNamesItsFile)
{
    // Each kind is reached by casting the integers from FileMissing to TooManyColumnsForXlsx, so
    // every enum value numbered in that range is covered.
    for (int kind = static_cast<int>(TableErrorKind::FileMissing);
         kind <= static_cast<int>(TableErrorKind::TooManyColumnsForXlsx); ++kind) {
        table::TableError error;
        error.kind = static_cast<TableErrorKind>(kind);
        error.fileName = "一覧.csv";
        // Every location field is filled so that kinds whose message uses a line, row or column
        // have one to show.
        error.line = error.row = error.column = 2;
        const std::string message = table::Describe(error);
        EXPECT_NE(message.find("「一覧.csv」"), std::string::npos) << kind << ": " << message;
    }
}

} // namespace
