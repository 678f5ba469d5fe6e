/*
 * Writes files into a TempFolder and reads them with table::ReadTableFile. It checks the format
 * and encoding chosen from name and content, and checks that refusals name the file and leave its
 * bytes, date and folder as they were. Further tests cover OS errors, the text size limit, files
 * cut short or removed during a read, cancelling, and a worksheet with 1,048,576 rows written with
 * libxlsxwriter.
 */
#include "platform/files.h"
#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "support/permissions.h"
#include "support/temp_folder.h"
#include "table/read.h"
#include "table_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <xlsxwriter.h>

namespace {

using table::FileFormat;
using table::TableErrorKind;
using table::TextEncoding;
using tabletest::Rows;
using testsupport::Sjis;

// Widens ASCII to UTF-16LE by putting a zero byte after each character: "ab" gives 61 00 62 00.
// This is only right for bytes below 0x80.
std::string Utf16(std::string_view ascii)
{
    std::string out;
    for (const char c : ascii) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

// The start of an OLE compound file, with the directory entry's name at some distance.
std::string OleFile(std::string_view streamName)
{
    // The eight-byte signature is followed by zeros up to 4096 bytes.
    std::string bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    bytes.resize(4096, '\0');
    // The stream name starts at offset 4096, and the file is padded with zeros to 8192 bytes. The
    // resize would cut a name longer than 2048 characters.
    bytes += Utf16(streamName);
    bytes.resize(8192, '\0');
    return bytes;
}

// One readable file: its name in the folder, its bytes, the expected rows, and the format and
// encoding the reader should report.
struct FileCase
{
    std::string name;
    std::string fileName;
    std::string bytes;
    Rows rows;
    FileFormat format;
    TextEncoding encoding;
};

class FileReadTest : public testing::TestWithParam<FileCase>
{
};

// A real file is read, so detection sees both the file name's extension and the bytes.
TEST_P(FileReadTest, ReadsByNameAndContent)
{
    const FileCase& c = GetParam();
    testsupport::TempFolder folder;
    const std::string path = folder.PathOf(c.fileName);
    testsupport::WriteFile(path, c.bytes);
    const table::ReadResult result = table::ReadTableFile(path);
    ASSERT_FALSE(result.error) << table::Describe(result.error);
    EXPECT_EQ(tabletest::RowsOf(result.table), c.rows) << tabletest::Show(tabletest::RowsOf(result.table));
    EXPECT_EQ(result.format, c.format);
    EXPECT_EQ(result.encoding, c.encoding);
}

// An upper-case .CSV is read as Csv, and a tab-separated .txt comes back as Tsv. Workbook bytes
// named .csv come back as Xlsx, so content outweighs the extension. Workbooks report Utf8.
INSTANTIATE_TEST_SUITE_P(
    Files, FileReadTest,
    testing::Values(FileCase{"Utf8Csv",
                             "list.csv",
                             "住所,番号\r\n港区,1066108\r\n",
                             {{"住所", "番号"}, {"港区", "1066108"}},
                             FileFormat::Csv,
                             TextEncoding::Utf8},
                    FileCase{"Utf8CsvWithByteOrderMark",
                             "list.csv",
                             "\xEF\xBB\xBF住所\r\n",
                             {{"住所"}},
                             FileFormat::Csv,
                             TextEncoding::Utf8WithBom},
                    FileCase{"Cp932Csv",
                             "一覧.CSV",
                             Sjis("住所,番号\r\n港区,\"1066108\"\r\n"),
                             {{"住所", "番号"}, {"港区", "1066108"}},
                             FileFormat::Csv,
                             TextEncoding::Cp932},
                    FileCase{"Tsv", "list.tsv", "a,b\tc\n", {{"a,b", "c"}}, FileFormat::Tsv, TextEncoding::Utf8},
                    FileCase{"TabSeparatedTxt",
                             "list.txt",
                             Sjis("港区\t六本木\r\n"),
                             {{"港区", "六本木"}},
                             FileFormat::Tsv,
                             TextEncoding::Cp932},
                    FileCase{"Workbook",
                             "list.xlsx",
                             tabletest::SheetWorkbook("<row r=\"1\"><c r=\"A1\"><v>100001</v></c></row>"),
                             {{"100001"}},
                             FileFormat::Xlsx,
                             TextEncoding::Utf8},
                    FileCase{"WorkbookNamedCsv",
                             "list.csv",
                             tabletest::SheetWorkbook("<row><c><v>1</v></c></row>"),
                             {{"1"}},
                             FileFormat::Xlsx,
                             TextEncoding::Utf8}),
    testsupport::CaseName());

// One file the reader must refuse, with the expected error kind.
struct RefusalCase
{
    std::string name;
    std::string fileName;
    std::string bytes;
    TableErrorKind error;
};

class FileRefusalTest : public testing::TestWithParam<RefusalCase>
{
};

// Besides the error, the test checks that the file is untouched: the same bytes, the same
// nanosecond modification time, and a folder listing only this file. The message must name the
// file inside 「」.
TEST_P(FileRefusalTest, RefusesNamingTheFileAndLeavesItAsItWas)
{
    const RefusalCase& c = GetParam();
    testsupport::TempFolder folder;
    const std::string path = folder.PathOf(c.fileName);
    testsupport::WriteFile(path, c.bytes);
    const int64_t before = testsupport::ModifiedNs(path);
    ASSERT_NE(before, -1);

    const table::ReadResult result = table::ReadTableFile(path);
    EXPECT_EQ(result.error.kind, c.error) << table::Describe(result.error);
    EXPECT_EQ(result.table.RowCount(), 0u);
    const std::string message = table::Describe(result.error);
    EXPECT_NE(message.find("「" + c.fileName + "」"), std::string::npos) << message;

    EXPECT_EQ(testsupport::ReadFile(path), c.bytes);
    EXPECT_EQ(testsupport::ModifiedNs(path), before);
    EXPECT_EQ(testsupport::ListFolder(folder.Path()), c.fileName);
}

// Keeps half the bytes of a valid workbook, so the archive stops partway and loses the central
// directory at the end of the zip.
std::string TruncatedWorkbook()
{
    const std::string whole = tabletest::SheetWorkbook("<row><c><v>1</v></c></row>");
    return whole.substr(0, whole.size() / 2);
}

// An empty file is Empty whatever its extension, and a PNG header named .csv is NotText. OLE files
// holding an EncryptedPackage or a Workbook stream give XlsxEncrypted and OldExcel. Text named
// .xlsx is XlsxDamaged, and an .ods file is UnsupportedFormat even though it starts like a zip.
INSTANTIATE_TEST_SUITE_P(
    Files, FileRefusalTest,
    testing::Values(
        RefusalCase{"EmptyCsv", "empty.csv", "", TableErrorKind::Empty},
        RefusalCase{"EmptyWorkbook", "empty.xlsx", "", TableErrorKind::Empty},
        RefusalCase{"BinaryNamedCsv", "photo.csv", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16),
                    TableErrorKind::NotText},
        RefusalCase{"NeitherEncodingNamedCsv", "noise.csv", "\xFF\xFD\xFC\x80", TableErrorKind::BadEncoding},
        RefusalCase{"EncryptedWorkbook", "secret.xlsx", OleFile("EncryptedPackage"), TableErrorKind::XlsxEncrypted},
        RefusalCase{"OldExcelBook", "old.xls", OleFile("Workbook"), TableErrorKind::OldExcel},
        RefusalCase{"DamagedWorkbook", "cut.xlsx", TruncatedWorkbook(), TableErrorKind::XlsxDamaged},
        RefusalCase{"TextNamedXlsx", "text.xlsx", "a,b\r\n", TableErrorKind::XlsxDamaged},
        RefusalCase{"OtherKindOfFile", "list.ods", "PK\x03\x04", TableErrorKind::UnsupportedFormat}),
    testsupport::CaseName());

TEST(FileErrorsTest, MissingFolderAndUnreadableFilesAreRefusedAsSuch)
{
    testsupport::TempFolder folder;
    // A path that does not exist is FileMissing, not FileUnreadable.
    EXPECT_EQ(table::ReadTableFile(folder.PathOf("none.csv")).error.kind, TableErrorKind::FileMissing);
    ASSERT_EQ(platform::MakeFolder(folder.PathOf("lists")), 0);
    // The trailing slash makes the path a folder. Reading it fails with EISDIR, and the message
    // names "lists" without the slash.
    const auto isFolder = table::ReadTableFile(folder.PathOf("lists/"));
    EXPECT_EQ(isFolder.error.kind, TableErrorKind::FileUnreadable);
    EXPECT_EQ(isFolder.error.osError, EISDIR);
    EXPECT_NE(table::Describe(isFolder.error).find("「lists」"), std::string::npos) << table::Describe(isFolder.error);

    const std::string locked = folder.PathOf("locked.csv");
    testsupport::WriteFile(locked, "a\n");
    // On Windows: open in another program that shares it with no one, as Excel holds a list.
    testsupport::UnreadableFile unreadable(locked);
    // The test skips rather than fails when the file cannot be held unreadable here.
    if (!unreadable.Active())
        GTEST_SKIP() << "the file cannot be made unreadable";
    const auto refused = table::ReadTableFile(locked);
    EXPECT_EQ(refused.error.kind, TableErrorKind::FileUnreadable);
    // osError must carry the code that UnreadableFile reports for this case.
    EXPECT_EQ(refused.error.osError, testsupport::UnreadableFile::Error());
}

TEST(FileErrorsTest, TextFileOverItsLimitIsRefusedBeforeReadingNamingTheLimit)
{
    testsupport::TempFolder folder;
    const std::string path = folder.PathOf("big.csv");
    table::ReadOptions options;
    // With a limit of 100 bytes, 99 'a' plus a newline is exactly 100 bytes and is read, so the
    // limit is inclusive.
    options.limits.textFileBytes = 100;
    testsupport::WriteFile(path, std::string(99, 'a') + "\n");
    EXPECT_FALSE(table::ReadTableFile(path, options).error);

    testsupport::WriteFile(path, std::string(100, 'a') + "\n");
    int reports = 0;
    options.progress = [&](const table::ReadProgress&) { ++reports; };
    // At 101 bytes the file is one over the limit. Because reports stays 0, the refusal comes from
    // the size alone, before any read.
    const auto refused = table::ReadTableFile(path, options);
    EXPECT_EQ(refused.error.kind, TableErrorKind::TooLarge);
    EXPECT_EQ(refused.error.size, 101u);
    EXPECT_EQ(refused.error.limit, 100u);
    EXPECT_EQ(reports, 0);
    const std::string message = table::Describe(refused.error);
    EXPECT_NE(message.find("101 バイト"), std::string::npos) << message;
    EXPECT_NE(message.find("100 バイト"), std::string::npos) << message;
    // The limit as shipped reads as megabytes.
    table::TableError shipped = refused.error;
    // Describing the error with the shipped limit must show that limit in megabytes.
    shipped.limit = table::kMaxTextFileBytes;
    shipped.size = 200'000'000;
    EXPECT_NE(table::Describe(shipped).find("128 MB"), std::string::npos) << table::Describe(shipped);
}

TEST(FileErrorsTest, TextFileCutShortWhileReadIsRefusedAsChanged)
{
    testsupport::TempFolder folder;
    const std::string path = folder.PathOf("growing.csv");
    std::string rows;
    // 3 << 20 = 3,145,728 bytes of rows, enough for several progress reports. Each report cuts the
    // file to 1000 bytes, and the reader must see that it shrank.
    while (rows.size() < (std::size_t{3} << 20))
        rows += "東京都港区六本木,1066108\r\n";
    testsupport::WriteFile(path, rows);
    table::ReadOptions options;
    options.progress = [&](const table::ReadProgress&) { testsupport::ResizeFile(path, 1000); };
    EXPECT_EQ(table::ReadTableFile(path, options).error.kind, TableErrorKind::FileChanged);
}

TEST(FileErrorsTest, WorkbookCutShortWhileReadIsRefusedAndOneRemovedIsReadAsOpened)
{
    testsupport::TempFolder folder;
    const std::string path = folder.PathOf("list.xlsx");
    std::string sheetData;
    // 40,000 inline-string rows. row * 7919 % 100,003 gives each row its own number.
    for (int row = 1; row <= 40'000; ++row)
        sheetData += "<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row) +
                     "\" t=\"inlineStr\"><is><t>東京都港区六本木" + std::to_string(row * 7919 % 100'003) +
                     "</t></is></c></row>";
    const std::string bytes = tabletest::SheetWorkbook(sheetData);

    testsupport::WriteFile(path, bytes);
    table::ReadOptions options;
    options.progress = [&](const table::ReadProgress&) { testsupport::ResizeFile(path, 100); };
    const auto cut = table::ReadTableFile(path, options);
    // A zip cut to 100 bytes during the read may show up as a changed file, a damaged archive or a
    // failed read, so any of the three is accepted.
    EXPECT_TRUE(cut.error.kind == TableErrorKind::FileChanged || cut.error.kind == TableErrorKind::XlsxDamaged ||
                cut.error.kind == TableErrorKind::FileUnreadable)
        << table::Describe(cut.error);

    testsupport::WriteFile(path, bytes);
    // Removing the file after reading starts must not stop the read. The test expects all 40,000
    // rows from the file as it was opened.
    options.progress = [&](const table::ReadProgress&) { platform::RemoveFile(path); };
    const auto removed = table::ReadTableFile(path, options);
    ASSERT_FALSE(removed.error) << table::Describe(removed.error);
    EXPECT_EQ(removed.table.RowCount(), 40'000u);
}

TEST(FileErrorsTest, ReadingStopsWhenCancelled)
{
    testsupport::TempFolder folder;
    const std::string path = folder.PathOf("list.csv");
    // 3 MiB of 'a' with no line break, read as one long line.
    testsupport::WriteFile(path, std::string(std::size_t{3} << 20, 'a'));
    std::atomic<bool> cancel{false};
    table::ReadOptions options;
    options.cancel = &cancel;
    options.progress = [&](const table::ReadProgress&) { cancel = true; };
    // The first progress report sets the flag.
    EXPECT_EQ(table::ReadTableFile(path, options).error.kind, TableErrorKind::Cancelled);
}

// A sheet as long as a worksheet can be, written in constant memory as a spreadsheet program
// would write a large one.
TEST(LargeSheetTest, ReadsAWholeWorksheetOfEveryRow)
{
    testsupport::TempFolder folder;
    const std::string path = folder.PathOf("full.xlsx");
    // In constant_memory mode libxlsxwriter writes each row out as it goes, so rows must be
    // written in order, as the loop does.
    lxw_workbook_options workbookOptions{};
    workbookOptions.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(path.c_str(), &workbookOptions);
    ASSERT_NE(workbook, nullptr);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    // 1,048,576 rows holding codes 1000000 to 2048575, each seven digits long.
    for (lxw_row_t row = 0; row < 1'048'576; ++row) {
        const std::string code = std::to_string(1'000'000 + row);
        worksheet_write_string(sheet, row, 0, code.c_str(), nullptr);
    }
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);

    const table::ReadResult result = table::ReadTableFile(path);
    ASSERT_FALSE(result.error) << table::Describe(result.error);
    ASSERT_EQ(result.table.RowCount(), 1'048'576u);
    EXPECT_EQ(result.table.Cell(0, 0), "1000000");
    // The last row is 1,048,575, so its code is 1,000,000 + 1,048,575. The pool then holds
    // 1,048,576 × 7 = 7,340,032 bytes.
    EXPECT_EQ(result.table.Cell(1'048'575, 0), "2048575");
    // The cells' text alone in the pool: no space, no terminator beside it.
    EXPECT_EQ(result.table.TextBytes(), 1'048'576u * 7);
}

} // namespace
