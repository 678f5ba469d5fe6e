/*
 * Feeds workbook bytes to ReadXlsxBytes and ReadTableFile and checks the rows they produce or the
 * error they report. SheetWorkbook wraps one sheet's cell XML and shared strings into a workbook.
 * WorkbookBytes and Relationships build packages part by part to test how the first visible
 * worksheet is found. Damaged, oversized, forged and encrypted packages must be refused with a
 * message naming the file. A large sheet checks progress reports and cancellation, and workbooks
 * made by libxlsxwriter and openpyxl check real writers' layouts.
 */
#include "support/gtest_names.h"
#include "support/temp_folder.h"
#include "support/zip_files.h"
#include "table/read.h"
#include "table_support.h"

#include <gtest/gtest.h>

#include <xlsxwriter.h>

namespace {

using table::TableErrorKind;
using tabletest::Part;
using tabletest::Rows;

// These are transitional namespaces for spreadsheet markup, relationship attributes and package
// relationship parts; the strict test uses its own.
const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const std::string kPackageRel = "http://schemas.openxmlformats.org/package/2006/relationships";

// Holds one sheet's sheetData inner XML and shared-string items, with the expected rows and error
// kind. The rows stay empty when an error is expected.
struct SheetCase
{
    std::string name;
    std::string sheetData;
    std::string sharedItems;
    Rows rows;
    TableErrorKind error = TableErrorKind::None;
};

class SheetTest : public testing::TestWithParam<SheetCase>
{
};

// In the escapes case, _x005F_ yields a literal underscore, so _x005F_x0041_ reads as _x0041_. A
// shared index with no item behind it, rows or cells that go backwards, a reference with no column
// letters and unclosed XML are all XlsxDamaged.
TEST_P(SheetTest, ReadsTheCellValues)
{
    const SheetCase& c = GetParam();
    const table::ReadResult result =
        table::ReadXlsxBytes(tabletest::SheetWorkbook(c.sheetData, c.sharedItems), "一覧.xlsx");
    EXPECT_EQ(result.error.kind, c.error) << table::Describe(result.error);
    const Rows rows = tabletest::RowsOf(result.table);
    EXPECT_EQ(rows, c.rows) << tabletest::Show(rows);
    // Every error, Empty included, names the file given to ReadXlsxBytes. All errors but Empty
    // also name the sheet part where reading failed.
    if (c.error != TableErrorKind::None) {
        EXPECT_EQ(result.error.fileName, "一覧.xlsx");
    }
    if (c.error != TableErrorKind::None && c.error != TableErrorKind::Empty) {
        EXPECT_EQ(result.error.entryName, "xl/worksheets/sheet1.xml") << table::Describe(result.error);
    }
}

// Rich text runs are joined and phonetic readings dropped. Numbers become their shortest text, so
// 1.1000000000000001 reads as 1.1 and 1E+3 as 1000. Styled dates stay serial numbers, and t="d"
// values keep their text. Missing rows and cells are filled with empty ones. AA4 is column 27, so
// row 4 has 26 cells before "2", and lower-case b4 is accepted. A cell without r follows the one
// before it. Cells without a value add nothing, so a sheet holding only a styled empty cell is
// Empty. Row 1048577 and column XFE lie one past a worksheet's edge.
INSTANTIATE_TEST_SUITE_P(
    Cells, SheetTest,
    testing::Values(
        SheetCase{"SharedStringsRichTextWithoutPhoneticReading",
                  "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>",
                  "<si><t>東京都</t></si><si><r><rPr><b/></rPr><t>港区</t></r><r><t xml:space=\"preserve\"> "
                  "六本木</t></r><rPh sb=\"0\" eb=\"2\"><t>ミナトク</t></rPh><phoneticPr fontId=\"1\"/></si>",
                  {{"東京都", "港区 六本木"}}},
        SheetCase{"InlineAndFormulaStrings",
                  "<row><c r=\"A1\" t=\"inlineStr\"><is><r><t>東</t></r><r><t>京</t></r><rPh><t>トウ</t></rPh></is></c>"
                  "<c r=\"B1\" t=\"str\"><f>A1&amp;\"都\"</f><v>東京都</v></c></row>",
                  "",
                  {{"東京", "東京都"}}},
        SheetCase{"NumbersAsTheirShortestText",
                  "<row><c><v>100001</v></c><c t=\"n\"><v>0.5</v></c><c><v>1.1000000000000001</v></c>"
                  "<c><v>1234567</v></c><c><v>1E+3</v></c><c><v>-0.25</v></c><c><v>12345678901</v></c></row>",
                  "",
                  {{"100001", "0.5", "1.1", "1234567", "1000", "-0.25", "12345678901"}}},
        SheetCase{"BooleansErrorsAndDatesAsSerialNumbers",
                  "<row><c t=\"b\"><v>1</v></c><c t=\"b\"><v>0</v></c><c t=\"e\"><v>#N/A</v></c>"
                  "<c s=\"1\"><v>45121</v></c><c t=\"d\"><v>2023-07-14T00:00:00</v></c></row>",
                  "",
                  {{"TRUE", "FALSE", "#N/A", "45121", "2023-07-14T00:00:00"}}},
        SheetCase{"GapsFilledWithEmptyCellsAndRows",
                  "<row r=\"2\"><c r=\"C2\"><v>1</v></c></row><row r=\"4\"><c r=\"b4\" t=\"inlineStr\"><is><t>x</t>"
                  "</is></c><c r=\"AA4\"><v>2</v></c></row>",
                  "",
                  {{}, {"", "", "1"}, {}, {"", "x", "", "", "", "", "", "", "", "", "", "", "", "",
                                           "", "",  "", "", "", "", "", "", "", "", "", "", "2"}}},
        SheetCase{"ReferencesLeftOutFollowOnePlace",
                  "<row><c><v>1</v></c><c><v>2</v></c></row><row><c><v>3</v></c></row>",
                  "",
                  {{"1", "2"}, {"3"}}},
        SheetCase{"CellsWithoutValueAddNothing",
                  "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" s=\"3\"/><c r=\"C1\"><f>X1</f></c></row>"
                  "<row r=\"2\"><c r=\"A2\" s=\"1\"/></row><row r=\"3\" ht=\"20\"/>",
                  "",
                  {{"1"}}},
        SheetCase{"EscapesAndEntities",
                  "<row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c t=\"s\"><v>2</v></c>"
                  "<c t=\"inlineStr\"><is><t>&lt;&amp;&#x6771;&#13;_x0000_</t></is></c></row>",
                  "<si><t>a_x000D__x000A_b_x0009_</t></si><si><t>_x005F_x0041_</t></si><si><t>_xD83D__xDE00_</t></si>",
                  {{"a\r\nb\t", "_x0041_", "\xF0\x9F\x98\x80", "<&東\r_x0000_"}}},
        SheetCase{"EmptySheet", "<row r=\"1\"><c r=\"A1\" s=\"1\"/></row>", "", {}, TableErrorKind::Empty},
        SheetCase{"SharedStringMissing",
                  "<row><c t=\"s\"><v>1</v></c></row>",
                  "<si><t>a</t></si>",
                  {},
                  TableErrorKind::XlsxDamaged},
        SheetCase{"RowsOutOfOrder",
                  "<row r=\"3\"><c><v>1</v></c></row><row r=\"2\"><c><v>1</v></c></row>",
                  "",
                  {},
                  TableErrorKind::XlsxDamaged},
        SheetCase{"CellsOutOfOrder",
                  "<row><c r=\"B1\"><v>1</v></c><c r=\"A1\"><v>1</v></c></row>",
                  "",
                  {},
                  TableErrorKind::XlsxDamaged},
        SheetCase{"NoReference", "<row><c r=\"11\"><v>1</v></c></row>", "", {}, TableErrorKind::XlsxDamaged},
        SheetCase{"RowBeyondAWorksheet",
                  "<row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row>",
                  "",
                  {},
                  TableErrorKind::TooManyRows},
        SheetCase{"ColumnBeyondAWorksheet",
                  "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>",
                  "",
                  {},
                  TableErrorKind::TooManyColumns},
        SheetCase{"BrokenXml", "<row><c><v>1</c></row>", "", {}, TableErrorKind::XlsxDamaged}),
    testsupport::CaseName());

TEST(SheetLimitsTest, TheLastRowOfAWorksheetIsRead)
{
    // The only cell is the last one of a worksheet. Every row and cell before it is filled in, so
    // the table has 1,048,576 rows and the last row has 16,384 cells, while the first row stays
    // empty.
    const auto result = table::ReadXlsxBytes(
        tabletest::SheetWorkbook("<row r=\"1048576\"><c r=\"XFD1048576\"><v>7</v></c></row>"), "last.xlsx");
    ASSERT_FALSE(result.error) << table::Describe(result.error);
    ASSERT_EQ(result.table.RowCount(), 1'048'576u);
    EXPECT_EQ(result.table.CellCount(0), 0u);
    EXPECT_EQ(result.table.CellCount(1'048'575), 16'384u);
    EXPECT_EQ(result.table.Cell(1'048'575, 16'383), "7");
}

TEST(SheetLimitsTest, GapsCountAgainstTheCellLimit)
{
    table::ReadOptions options;
    options.limits.cells = 100;
    std::string rows;
    for (int row = 1; row <= 20; ++row)
        rows += "<row r=\"" + std::to_string(row) + "\"><c r=\"J" + std::to_string(row) + "\"><v>1</v></c></row>";
    const auto result = table::ReadXlsxBytes(tabletest::SheetWorkbook(rows), "wide.xlsx", options);
    EXPECT_EQ(result.error.kind, TableErrorKind::TooManyCells);
    EXPECT_EQ(result.error.limit, 100u);
}

// Builds a relationships part from (Id, Type, Target) triples. The values go in unescaped, so they
// must not hold quotes or ampersands.
std::string Relationships(const std::vector<std::array<std::string, 3>>& items)
{
    std::string xml = "<?xml version=\"1.0\"?><Relationships xmlns=\"" + kPackageRel + "\">";
    for (const auto& [id, type, target] : items)
        xml += "<Relationship Id=\"" + id + "\" Type=\"" + type + "\" Target=\"" + target + "\"/>";
    return xml + "</Relationships>";
}

// Builds a worksheet with one inline string in A1; the text goes in unescaped.
std::string Sheet(std::string_view text)
{
    return "<worksheet xmlns=\"" + kMain + "\"><sheetData><row><c t=\"inlineStr\"><is><t>" + std::string(text) +
           "</t></is></c></row></sheetData></worksheet>";
}

TEST(WorkbookStructureTest, TakesTheFirstVisibleWorksheetInWorkbookOrder)
{
    // Workbook order lists a hidden sheet, a chartsheet, then 二番 before 一番. The reader must pass
    // over the first two and take 二番, though its sheetId is higher and its relationship is rId2.
    const std::string workbook = "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel +
                                 "\"><sheets><sheet name=\"隠し\" sheetId=\"4\" state=\"hidden\" r:id=\"rId4\"/>"
                                 "<sheet name=\"グラフ\" sheetId=\"3\" r:id=\"rId3\"/>"
                                 "<sheet name=\"二番\" sheetId=\"2\" r:id=\"rId2\"/>"
                                 "<sheet name=\"一番\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    // The package relationships point at book/main.xml, not xl/workbook.xml. rId2's absolute
    // target with .. resolves to book/other/two.xml, so the expected row is "two".
    const std::string bytes = tabletest::WorkbookBytes({
        {"_rels/.rels", Relationships({{"rId1", kRel + "/officeDocument", "book/main.xml"}})},
        {"book/main.xml", workbook},
        {"book/_rels/main.xml.rels", Relationships({{"rId1", kRel + "/worksheet", "sheets/one.xml"},
                                                    {"rId2", kRel + "/worksheet", "/book/sheets/../other/two.xml"},
                                                    {"rId3", kRel + "/chartsheet", "charts/three.xml"},
                                                    {"rId4", kRel + "/worksheet", "sheets/hidden.xml"}})},
        {"book/sheets/one.xml", Sheet("one")},
        {"book/other/two.xml", Sheet("two")},
        {"book/charts/three.xml", Sheet("chart")},
        {"book/sheets/hidden.xml", Sheet("hidden")},
    });
    const auto result = table::ReadXlsxBytes(bytes, "book.xlsx");
    ASSERT_FALSE(result.error) << table::Describe(result.error);
    EXPECT_EQ(tabletest::RowsOf(result.table), (Rows{{"two"}}));
}

TEST(WorkbookStructureTest, ReadsStrictWorkbooksAndOnesWithoutPackageRelationships)
{
    // Strict workbooks use other namespace URIs, prefixed elements, an absolute workbook target
    // and ids that do not start with rId.
    const std::string strictMain = "http://purl.oclc.org/ooxml/spreadsheetml/main";
    const std::string strictRel = "http://purl.oclc.org/ooxml/officeDocument/relationships";
    const std::string strict = tabletest::WorkbookBytes({
        {"_rels/.rels", Relationships({{"R1", strictRel + "/officeDocument", "/xl/workbook.xml"}})},
        {"xl/workbook.xml",
         "<x:workbook xmlns:x=\"" + strictMain + "\" xmlns:rel=\"" + strictRel +
             "\"><x:sheets><x:sheet name=\"S\" sheetId=\"1\" rel:id=\"R7\"/></x:sheets></x:workbook>"},
        {"xl/_rels/workbook.xml.rels", Relationships({{"R7", strictRel + "/worksheet", "worksheets/sheet1.xml"}})},
        {"xl/worksheets/sheet1.xml", "<x:worksheet xmlns:x=\"" + strictMain +
                                         "\"><x:sheetData><x:row><x:c><x:v>5</x:v></x:c></x:row></x:sheetData>"
                                         "</x:worksheet>"},
    });
    const auto strictResult = table::ReadXlsxBytes(strict, "strict.xlsx");
    ASSERT_FALSE(strictResult.error) << table::Describe(strictResult.error);
    EXPECT_EQ(tabletest::RowsOf(strictResult.table), (Rows{{"5"}}));

    // With no _rels/.rels, the reader must still find xl/workbook.xml.
    const std::string bare = tabletest::WorkbookBytes({
        {"xl/workbook.xml", "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel +
                                "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", Relationships({{"rId1", kRel + "/worksheet", "worksheets/sheet1.xml"}})},
        {"xl/worksheets/sheet1.xml", Sheet("bare")},
    });
    const auto bareResult = table::ReadXlsxBytes(bare, "bare.xlsx");
    ASSERT_FALSE(bareResult.error) << table::Describe(bareResult.error);
    EXPECT_EQ(tabletest::RowsOf(bareResult.table), (Rows{{"bare"}}));
}

// Holds bytes that must be refused, with the error kind and a piece of text the message must
// contain.
struct DamageCase
{
    std::string name;
    std::string bytes;
    TableErrorKind error;
    std::string inMessage;
};

class WorkbookDamageTest : public testing::TestWithParam<DamageCase>
{
};

TEST_P(WorkbookDamageTest, IsRefusedSayingWhat)
{
    const DamageCase& c = GetParam();
    const auto result = table::ReadXlsxBytes(c.bytes, "bad.xlsx");
    EXPECT_EQ(result.error.kind, c.error) << table::Describe(result.error);
    const std::string message = table::Describe(result.error);
    EXPECT_NE(message.find("「bad.xlsx」"), std::string::npos) << message;
    EXPECT_NE(message.find(c.inMessage), std::string::npos) << message;
}

std::string WithDoctype()
{
    // The nested entities would expand &c; to 8 × 10 × 10 = 800 characters. The reader must refuse
    // the declaration and name DOCTYPE instead of expanding it.
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
        "<worksheet xmlns=\"" +
        kMain +
        "\"><sheetData><row><c t=\"inlineStr\"><is><t>&c;</t></is></c></row>"
        "</sheetData></worksheet>";
    return tabletest::WorkbookBytes({
        {"xl/workbook.xml", "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel +
                                "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", Relationships({{"rId1", kRel + "/worksheet", "worksheets/sheet1.xml"}})},
        {"xl/worksheets/sheet1.xml", laughs},
    });
}

// The workbook's sheets list is empty, so no worksheet can be found.
std::string WithoutSheets()
{
    return tabletest::WorkbookBytes({
        {"xl/workbook.xml", "<workbook xmlns=\"" + kMain + "\"><sheets/></workbook>"},
        {"xl/_rels/workbook.xml.rels", Relationships({})},
    });
}

// The workbook entry is built with both extra ZipBytes flags set. The reader must report this as
// XlsxEncrypted, with パスワード (password) in the message.
std::string EncryptedEntry()
{
    return testsupport::ZipBytes(
        {{"xl/workbook.xml", "<workbook/>", true, true}, {"xl/_rels/workbook.xml.rels", "<Relationships/>"}});
}

// Bytes that are not a zip get a message about the zip. A zip without xl/workbook.xml gets a
// message naming that missing part.
INSTANTIATE_TEST_SUITE_P(
    Workbooks, WorkbookDamageTest,
    testing::Values(DamageCase{"NotAZip", std::string(100, 'x'), TableErrorKind::XlsxDamaged, "zip"},
                    DamageCase{"ZipOfSomethingElse", testsupport::ZipBytes({{"readme.txt", "hello"}}),
                               TableErrorKind::XlsxDamaged, "xl/workbook.xml"},
                    DamageCase{"DocumentTypeDeclaration", WithDoctype(), TableErrorKind::XlsxDamaged, "DOCTYPE"},
                    DamageCase{"NoWorksheet", WithoutSheets(), TableErrorKind::XlsxNoSheet, "ワークシート"},
                    DamageCase{"EncryptedEntry", EncryptedEntry(), TableErrorKind::XlsxEncrypted, "パスワード"}),
    testsupport::CaseName());

std::string Spaces(std::size_t n)
{
    return std::string(n, ' ');
}

TEST(ZipBombTest, PartsOverTheirLimitsAreRefusedNamingTheLimit)
{
    table::ReadOptions options;
    // The limits are 1 MB per part and 3 << 19 = 1,572,864 bytes, or 1.5 MB, for all parts
    // together.
    options.limits.xlsxPartBytes = 1 << 20;
    options.limits.xlsxBytes = 3 << 19;

    // 2 MB of trailing spaces puts the sheet alone over its 1 MB part limit. The error therefore
    // names that part, and the message says 1 MB.
    const std::string overPart = tabletest::SheetWorkbook("<row><c><v>1</v></c></row>" + Spaces(std::size_t{2} << 20));
    const auto part = table::ReadXlsxBytes(overPart, "bomb.xlsx", options);
    EXPECT_EQ(part.error.kind, TableErrorKind::XlsxTooLarge);
    EXPECT_EQ(part.error.entryName, "xl/worksheets/sheet1.xml");
    EXPECT_EQ(part.error.limit, std::size_t{1} << 20);
    EXPECT_NE(table::Describe(part.error).find("1 MB"), std::string::npos) << table::Describe(part.error);

    // Each part under its limit, the two together over theirs.
    const std::string overAll = tabletest::SheetWorkbook("<row><c t=\"s\"><v>0</v></c></row>" + Spaces(900'000),
                                                         "<si><t>x</t></si>" + Spaces(900'000));
    // Each part is about 900,000 bytes, under 1 MB apiece but about 1.8 MB together, which is over
    // 1.5 MB. No single part is to blame, so entryName is empty.
    const auto all = table::ReadXlsxBytes(overAll, "bomb.xlsx", options);
    EXPECT_EQ(all.error.kind, TableErrorKind::XlsxTooLarge);
    EXPECT_EQ(all.error.entryName, "");
    EXPECT_EQ(all.error.limit, std::size_t{3} << 19);
}

TEST(ZipBombTest, APartUnpackingBeyondItsStatedSizeIsStoppedThere)
{
    // The sheet, the last part written, states 200 bytes and unpacks to 8 MB.
    std::string forged = tabletest::SheetWorkbook("<row><c><v>1</v></c></row>" + Spaces(std::size_t{8} << 20));
    // rfind picks the last match of each signature, which belongs to the sheet as the last part
    // written. Both of the sheet's stated sizes are set to 200 so they agree, and only unpacking
    // past 200 bytes reveals the forgery.
    const std::size_t local = forged.rfind(std::string("PK\x03\x04", 4));
    const std::size_t central = forged.rfind(std::string("PK\x01\x02", 4));
    ASSERT_NE(local, std::string::npos);
    ASSERT_NE(central, std::string::npos);
    testsupport::Put32(forged, local + testsupport::kLocalSize, 200);
    testsupport::Put32(forged, central + testsupport::kCentralSize, 200);
    const auto result = table::ReadXlsxBytes(forged, "forged.xlsx");
    // The reader must stop at the stated size and call the package damaged instead of unpacking 8
    // MB.
    EXPECT_EQ(result.error.kind, TableErrorKind::XlsxDamaged) << table::Describe(result.error);
}

TEST(WorkbookProgressTest, ReportsRowsAndUnpackedBytesAndStopsWhenCancelled)
{
    // Rows alternate shared strings 1 and 0. Row 20,000 is at index 19,999, and 20000 % 2 = 0, so
    // it reads 東京都, with its row number in the second cell.
    std::string rows;
    for (int row = 1; row <= 20'000; ++row)
        rows +=
            "<row><c t=\"s\"><v>" + std::to_string(row % 2) + "</v></c><c><v>" + std::to_string(row) + "</v></c></row>";
    const std::string bytes = tabletest::SheetWorkbook(rows, "<si><t>東京都</t></si><si><t>大阪府</t></si>");
    std::vector<table::ReadProgress> seen;
    table::ReadOptions options;
    options.progress = [&](const table::ReadProgress& p) { seen.push_back(p); };
    const auto result = table::ReadXlsxBytes(bytes, "p.xlsx", options);
    ASSERT_FALSE(result.error) << table::Describe(result.error);
    EXPECT_EQ(result.table.Cell(19'999, 0), "東京都");
    EXPECT_EQ(result.table.Cell(19'999, 1), "20000");
    // There are at least three reports. Rows never go down, bytesRead grows every time without
    // passing bytesTotal, and the last report has unpacked everything.
    ASSERT_GE(seen.size(), 3u);
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i].rows, seen[i - 1].rows);
        EXPECT_GT(seen[i].bytesRead, seen[i - 1].bytesRead);
        EXPECT_LE(seen[i].bytesRead, seen[i].bytesTotal);
    }
    EXPECT_EQ(seen.back().bytesRead, seen.back().bytesTotal);

    std::atomic<bool> cancel{false};
    options.cancel = &cancel;
    // The first progress report sets the cancel flag, so the read stops with Cancelled instead of
    // finishing.
    options.progress = [&](const table::ReadProgress&) { cancel = true; };
    EXPECT_EQ(table::ReadXlsxBytes(bytes, "p.xlsx", options).error.kind, TableErrorKind::Cancelled);
}

// Workbooks as two other programs write them.
TEST(OtherWritersTest, ReadsAWorkbookWrittenWithSharedStringsByLibxlsxwriter)
{
    testsupport::TempFolder folder;
    const std::string path = folder.PathOf("written.xlsx");
    // Rows and columns here are zero-based, and workbook_close writes the file and must succeed.
    lxw_workbook* workbook = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "一覧");
    worksheet_write_string(sheet, 0, 0, "郵便番号", nullptr);
    worksheet_write_string(sheet, 0, 1, "住所", nullptr);
    worksheet_write_string(sheet, 1, 0, "0100001", nullptr);
    worksheet_write_string(sheet, 1, 1, "秋田県秋田市\n中通", nullptr);
    worksheet_write_number(sheet, 2, 0, 100001, nullptr); // a code that lost its leading zero
    worksheet_write_string(sheet, 2, 1, "秋田県秋田市", nullptr);
    worksheet_write_number(sheet, 3, 0, 0.5, nullptr);
    // The boolean at column 2 and the string at column 3 of row 4 leave gaps that read back as
    // empty cells.
    worksheet_write_boolean(sheet, 3, 2, 1, nullptr);
    worksheet_write_string(sheet, 4, 3, "郵便番号", nullptr);
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);

    const auto result = table::ReadTableFile(path);
    ASSERT_FALSE(result.error) << table::Describe(result.error);
    // The number 100001 reads as its shortest text, and the boolean reads as TRUE after an empty
    // cell.
    const Rows expected = {{"郵便番号", "住所"},
                           {"0100001", "秋田県秋田市\n中通"},
                           {"100001", "秋田県秋田市"},
                           {"0.5", "", "TRUE"},
                           {"", "", "", "郵便番号"}};
    EXPECT_EQ(tabletest::RowsOf(result.table), expected) << tabletest::Show(tabletest::RowsOf(result.table));
}

TEST(OtherWritersTest, ReadsAWorkbookWrittenByOpenpyxl)
{
    std::string why;
    if (!tabletest::HaveOpenpyxl(why))
        GTEST_SKIP() << why;
    testsupport::TempFolder folder;
    const std::string path = folder.PathOf("openpyxl.xlsx");
    // The datetime set in E7 is stored as a serial number and reads back as 45121. Setting E7
    // leaves rows 5 and 6 with no cells, so they read as empty rows. The second sheet is never
    // read, since only the first visible worksheet is.
    const std::string script = R"(import datetime, sys, openpyxl
book = openpyxl.Workbook()
first = book.active
first.title = "住所一覧"
first.append(["郵便番号", "住所", "件数"])
first.append(["0600042", "北海道札幌市中央区大通西", 3])
first.append([1000001, "東京都千代田区千代田\n（皇居）", 0.25])
first.append([None, "", True])
first["E7"] = datetime.datetime(2023, 7, 14)
book.create_sheet("二枚目").append(["ignored"])
book.save(sys.argv[1])
)";
    std::string output;
    std::string failure;
    ASSERT_TRUE(tabletest::RunPython(script, {path}, output, failure)) << failure;

    const auto result = table::ReadTableFile(path);
    ASSERT_FALSE(result.error) << table::Describe(result.error);
    // Row 4's None and empty string both read as empty cells, so TRUE lands in the third column.
    const Rows expected = {{"郵便番号", "住所", "件数"},
                           {"0600042", "北海道札幌市中央区大通西", "3"},
                           {"1000001", "東京都千代田区千代田\n（皇居）", "0.25"},
                           {"", "", "TRUE"},
                           {},
                           {},
                           {"", "", "", "", "45121"}};
    EXPECT_EQ(tabletest::RowsOf(result.table), expected) << tabletest::Show(tabletest::RowsOf(result.table));
}

} // namespace
