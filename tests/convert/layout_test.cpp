/*
 * Tests convert::GuessLayout, which looks at a table and decides whether its first row is a
 * header, which columns to read, and which way to convert: to a code, to an address, or a check of
 * written codes against addresses. Where they apply, it also finds the code column and the name
 * column. The file suite writes each list to a temporary file, either as raw bytes or through a
 * workbook writer, and reads it back with table::ReadTableFile before guessing. The rule suite
 * builds tables in memory. The choice test fixes parts of a convert::LayoutChoice and expects the
 * rest to be guessed within them. The cell suite checks convert::ReadCode on single cells.
 */
#include "convert/layout.h"

#include "convert/cell_reading.h"
#include "convert/converter.h"
#include "convert_support.h"
#include "support/gtest_names.h"
#include "support/temp_folder.h"
#include "table/read.h"
#include "table_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using convert::Direction;
using converttest::Cell;
using converttest::Sheet;
using tabletest::Rows;
using testsupport::Sjis;

// How a list was written to its file: the file's bytes, or a workbook through a writer.
enum class Writer
{
    Bytes,
    Libxlsxwriter,
    // openpyxl runs outside the test process, so a case written with it can be skipped rather than
    // failed when the writer reports that it cannot run.
    Openpyxl,
};

// One file case: `bytes` is used only with Writer::Bytes and `sheet` only with the two workbook
// writers; the last three fields are the expected guesses.
struct FileCase
{
    std::string name;
    std::string fileName;
    Writer writer = Writer::Bytes;
    std::string bytes; // Writer::Bytes
    Sheet sheet;       // the workbook writers
    bool header = false;
    // Zero-based column indices; for example, {1} in the first case is the address column that
    // stands after the name column.
    std::vector<std::size_t> columns;
    // None is what a case expects when no column reads as addresses or codes.
    Direction direction = Direction::None;
};

class LayoutFileTest : public testing::TestWithParam<FileCase>
{
};

TEST_P(LayoutFileTest, GuessesHeaderColumnsAndDirection)
{
    const FileCase& c = GetParam();
    testsupport::TempFolder folder;
    const std::string path = folder.PathOf(c.fileName);
    std::string failure;
    // Set by the openpyxl writer when it fails in a way that should skip the case, not fail it.
    bool skip = false;
    switch (c.writer) {
    case Writer::Bytes:
        testsupport::WriteFile(path, c.bytes);
        break;
    case Writer::Libxlsxwriter:
        // ASSERT_TRUE returns from the test when the write fails, so no half-written file is ever
        // read.
        ASSERT_TRUE(converttest::WriteWithLibxlsxwriter(path, c.sheet, failure)) << failure;
        break;
    case Writer::Openpyxl:
        if (!converttest::WriteWithOpenpyxl(path, c.sheet, failure, skip)) {
            if (skip)
                GTEST_SKIP() << failure;
            FAIL() << failure;
        }
        break;
    }
    // Encoding, separator and quoting are decided by the reader, not by the test, so each case
    // also exercises how the file is parsed before the guess.
    const table::ReadResult read = table::ReadTableFile(path);
    ASSERT_FALSE(read.error) << table::Describe(read.error);
    // No LayoutChoice is passed, so header, columns and direction are all guessed.
    const convert::Layout layout = convert::GuessLayout(read.table);
    EXPECT_EQ(layout.header, c.header);
    EXPECT_EQ(layout.columns, c.columns);
    EXPECT_EQ(layout.direction, c.direction);
}

// UTF-8 byte order mark; the first case starts with it and the second leaves it out, so both are
// read as UTF-8.
const std::string kBom = "\xEF\xBB\xBF";

// By their names, workbook cells marked true hold numbers. Codes such as 600042 and 10010 have
// lost their leading zeros, yet they still read as a code column and give ToAddress. Split address
// parts across several columns are expected together, as {1, 2, 3} or {0, 1}.
INSTANTIATE_TEST_SUITE_P(
    Files, LayoutFileTest,
    testing::Values(
        FileCase{
            "Utf8WithBomAddressesUnderTheirHeader",
            "customers.csv",
            Writer::Bytes,
            kBom +
                "名前,住所\r\n山田,東京都港区六本木3-7-1\r\n中村,札幌市中央区大通西5丁目\r\n木村,大阪市北区梅田1\r\n",
            {},
            true,
            {1},
            Direction::ToCode},
        FileCase{"Utf8WithoutBomCodesWithoutHeader",
                 "codes.csv",
                 Writer::Bytes,
                 "山田,100-0001,03-1234-5678\n中村,〒060-0042,011-222-3333\n木村,1060032,06-1111-2222\n",
                 {},
                 false,
                 {1},
                 Direction::ToAddress},
        FileCase{"CodePage932WithHeaderWord",
                 "sjis.csv",
                 Writer::Bytes,
                 Sjis("氏名,〒\r\n山田,1000001\r\n中村,0600042\r\n佐藤,4520961\r\n"),
                 {},
                 true,
                 {1},
                 Direction::ToAddress},
        FileCase{"QuotedLineBreaksInAnotherColumn",
                 "notes.csv",
                 Writer::Bytes,
                 "\"備考\nその1\",送り先\n\"二階\n奥\",東京都千代田区千代田1-1\n\"a,b\",青森市夢見台1\n",
                 {},
                 true,
                 {1},
                 Direction::ToCode},
        FileCase{"TabSeparatedCityAndRest",
                 "split.tsv",
                 Writer::Bytes,
                 "市区町村\t町域・番地\n港区\t六本木3-7-1\n札幌市中央区\t大通西5丁目\n青森市\t夢見台1\n",
                 {},
                 true,
                 {0, 1},
                 Direction::ToCode},
        FileCase{"LibxlsxwriterPrefectureCityRest",
                 "split.xlsx",
                 Writer::Libxlsxwriter,
                 {},
                 Sheet{{{"番号"}, {"都道府県"}, {"市区町村"}, {"番地"}},
                       {{"1", true}, {"東京都"}, {"港区"}, {"六本木3-7-1"}},
                       {{"2", true}, {"北海道"}, {"札幌市中央区"}, {"大通西5丁目"}},
                       {{"3", true}, {"青森県"}, {"青森市"}, {"夢見台1"}}},
                 true,
                 {1, 2, 3},
                 Direction::ToCode},
        FileCase{"LibxlsxwriterCodesKeptAsNumbersLostTheirZeros",
                 "numbers.xlsx",
                 Writer::Libxlsxwriter,
                 {},
                 Sheet{{{"600042", true}, {"札幌"}}, {{"1000001", true}, {"本社"}}, {{"10010", true}, {"北"}}},
                 false,
                 {0},
                 Direction::ToAddress},
        FileCase{"OpenpyxlDroppedZerosUnderACodeHeader",
                 "zeros.xlsx",
                 Writer::Openpyxl,
                 {},
                 Sheet{{{"顧客"}, {"郵便番号"}},
                       {{"A"}, {"600042", true}},
                       {{"B"}, {"10010", true}},
                       {{"C"}, {"300000", true}}},
                 true,
                 {1},
                 Direction::ToAddress},
        FileCase{"OpenpyxlPrefectureThenAddress",
                 "pref.xlsx",
                 Writer::Openpyxl,
                 {},
                 Sheet{{{"東京都"}, {"港区六本木3-7-1"}},
                       {{"北海道"}, {"札幌市中央区大通西5丁目"}},
                       {{"青森県"}, {"青森市夢見台1"}}},
                 false,
                 {0, 1},
                 Direction::ToCode}),
    testsupport::CaseName());

// One in-memory rule case; besides the three guesses of FileCase, it gives the expected code
// column (used when checking) and name column.
struct GuessCase
{
    std::string name;
    Rows rows;
    bool header = false;
    std::vector<std::size_t> columns;
    Direction direction = Direction::None;
    // nullopt here and in nameColumn means the guess must find no such column.
    std::optional<std::size_t> codeColumn = std::nullopt;
    std::optional<std::size_t> nameColumn = std::nullopt;
};

class LayoutGuessTest : public testing::TestWithParam<GuessCase>
{
};

TEST_P(LayoutGuessTest, ReadsTheRowsAsPeopleKeepThem)
{
    const GuessCase& c = GetParam();
    // The rows go straight into a table, so only the guessing rules are under test, with no file
    // reading.
    const convert::Layout layout = convert::GuessLayout(tabletest::TableOf(c.rows));
    EXPECT_EQ(layout.header, c.header);
    EXPECT_EQ(layout.columns, c.columns);
    EXPECT_EQ(layout.direction, c.direction);
    EXPECT_EQ(layout.codeColumn, c.codeColumn);
    EXPECT_EQ(layout.nameColumn, c.nameColumn);
}

// Worked examples. Three codes against one address in column 1 give ToAddress on column 0. Two
// addresses beside two codes give Check, with codeColumn 1. A column of 123456, 654321 and 200001
// reads as nothing, but 600042 beside 1000001 counts as a code. One address among five cells is no
// column. An empty list gives no header, no columns and None.
INSTANTIATE_TEST_SUITE_P(
    Rules, LayoutGuessTest,
    testing::Values(
        GuessCase{"SurnamesEndingInVillageAreNoAddresses",
                  {{"中村太郎", "港区六本木3-7-1"}, {"木村花子", "千代田区千代田1"}, {"田村一郎", "青森市夢見台1"}},
                  false,
                  {1},
                  Direction::ToCode},
        GuessCase{"FirstRowUnlikeTheRowsBelowIsAHeader",
                  {{"送付先一覧", "x"}, {"東京都港区六本木3-7-1", "1"}, {"青森市夢見台1", "2"}},
                  true,
                  {0},
                  Direction::ToCode},
        GuessCase{"FirstRowLikeTheRowsBelowIsData",
                  {{"東京都港区六本木3-7-1"}, {"青森市夢見台1"}},
                  false,
                  {0},
                  Direction::ToCode},
        GuessCase{"OneRowIsData", {{"東京都港区六本木3-7-1"}}, false, {0}, Direction::ToCode},
        GuessCase{"MoreCodesThanAddressesWins",
                  {{"1000001", "東京都千代田区千代田1"}, {"0600042", "x"}, {"1060032", "y"}},
                  false,
                  {0},
                  Direction::ToAddress},
        GuessCase{"AddressesBesideCodesAreChecked",
                  {{"東京都千代田区千代田1", "1000001"}, {"青森市夢見台1", "0600042"}},
                  false,
                  {0},
                  Direction::Check,
                  1},
        GuessCase{"ASplitAddressBesideCodesIsChecked",
                  {{"〒", "都道府県", "市区町村", "番地"},
                   {"1000001", "東京都", "千代田区", "千代田1-1"},
                   {"600042", "北海道", "札幌市中央区", "大通西5"}},
                  true,
                  {1, 2, 3},
                  Direction::Check,
                  0},
        GuessCase{"TheHeaderNamesTheColumnOfNames",
                  {{"会社名", "郵便番号", "住所", "担当者"},
                   {"株式会社テスト", "100-0001", "東京都千代田区千代田1-1", "山田"},
                   {"テスト大学", "060-0042", "札幌市中央区大通西5", "田中"}},
                  true,
                  {2},
                  Direction::Check,
                  1,
                  0},
        GuessCase{"NamesOfInstitutionsWithoutAHeader",
                  {{"山田太郎", "東京大学", "東京都文京区本郷7-3-1"},
                   {"田中花子", "トヨタ自動車株式会社", "愛知県豊田市トヨタ町1"},
                   {"鈴木一郎", "厚生労働省", "東京都千代田区霞が関1-2-2"}},
                  false,
                  {2},
                  Direction::ToCode,
                  std::nullopt,
                  1},
        GuessCase{"APersonsNameIsNoInstitution",
                  {{"氏名", "住所"}, {"山田太郎", "東京都千代田区千代田1-1"}, {"田中花子", "青森市夢見台1"}},
                  true,
                  {1},
                  Direction::ToCode},
        GuessCase{"MoreCodesThanAddressesAreNoCheckWithoutAnAddressColumn",
                  {{"1000001", "x"}, {"0600042", "y"}, {"1060032", "z"}},
                  false,
                  {0},
                  Direction::ToAddress},
        GuessCase{"SixDigitsAloneAreNoCodes", {{"123456"}, {"654321"}, {"200001"}}, false, {}, Direction::None},
        GuessCase{"SixDigitsBesideWholeCodesAreCodes",
                  {{"600042"}, {"1000001"}, {"300000"}},
                  false,
                  {0},
                  Direction::ToAddress},
        GuessCase{"MostlyOtherTextIsNoColumn",
                  {{"東京都港区六本木3-7-1"}, {"a"}, {"b"}, {"c"}, {"d"}},
                  false,
                  {},
                  Direction::None},
        GuessCase{"AHeaderWordNamesTheColumnWhenNothingReads",
                  {{"No", "Address"}, {"1", "Roppongi 3-7-1"}, {"2", "Marunouchi 1"}},
                  true,
                  {1},
                  Direction::ToCode},
        GuessCase{"CodesAfterAPastedCodeMarkReadAsCodes",
                  {{"〒 100-0001"}, {"〒060 0042"}, {"１０６－００３２"}},
                  false,
                  {0},
                  Direction::ToAddress},
        GuessCase{"EmptyList", {}, false, {}, Direction::None}),
    testsupport::CaseName());

TEST(LayoutChoiceTest, TheUsersChoiceStandsAndTheRestIsGuessedWithinIt)
{
    // A header row with addresses in column 0 and codes in column 1; the code 600042 has six
    // digits.
    const table::Table list =
        tabletest::TableOf({{"住所", "郵便番号"}, {"東京都港区六本木3-7-1", "600042"}, {"青森市夢見台1", "1000001"}});

    // Only the direction is chosen, so the code column 1 is found and the header is still guessed.
    convert::LayoutChoice codes;
    codes.direction = Direction::ToAddress;
    const convert::Layout toAddress = convert::GuessLayout(list, codes);
    EXPECT_EQ(toAddress.columns, (std::vector<std::size_t>{1}));
    EXPECT_TRUE(toAddress.header);

    // Only the column is chosen: column 1 holds codes, so the direction becomes ToAddress.
    convert::LayoutChoice column;
    column.columns = {1};
    EXPECT_EQ(convert::GuessLayout(list, column).direction, Direction::ToAddress);
    // Addresses chosen beside the codes are checked against them, unless a way is chosen too.
    column.columns = {0};
    // Column 0 holds addresses and column 1 beside it holds codes, so the guess turns to Check.
    EXPECT_EQ(convert::GuessLayout(list, column).direction, Direction::Check);
    EXPECT_EQ(convert::GuessLayout(list, column).codeColumn, 1u);
    // A chosen direction is never overridden, even where Check would otherwise be guessed.
    column.direction = Direction::ToCode;
    EXPECT_EQ(convert::GuessLayout(list, column).direction, Direction::ToCode);

    // With Check chosen and the name column chosen as none, the layout gets the address column 0
    // and code column 1, and no name column.
    convert::LayoutChoice check;
    check.direction = Direction::Check;
    check.nameColumn = {true, std::nullopt};
    const convert::Layout checked = convert::GuessLayout(list, check);
    EXPECT_EQ(checked.columns, (std::vector<std::size_t>{0}));
    EXPECT_EQ(checked.codeColumn, 1u);
    EXPECT_EQ(checked.nameColumn, std::nullopt);
    // Checking a list of codes alone finds no addresses to check them against.
    EXPECT_FALSE(convert::Runnable(convert::GuessLayout(tabletest::TableOf({{"1000001"}, {"0600042"}}), check)));

    // Forcing no header turns the header row into data, yet columns 0 and 1 are still found among
    // the remaining rows.
    convert::LayoutChoice noHeader;
    noHeader.header = false;
    const convert::Layout guessed = convert::GuessLayout(list, noHeader);
    EXPECT_FALSE(guessed.header);
    EXPECT_EQ(guessed.columns, (std::vector<std::size_t>{0}));
    EXPECT_EQ(guessed.codeColumn, 1u);

    // A chosen column that reads as neither addresses nor codes leaves the direction at None.
    convert::LayoutChoice neither;
    neither.columns = {0};
    EXPECT_EQ(convert::GuessLayout(tabletest::TableOf({{"a"}, {"b"}}), neither).direction, Direction::None);
}

struct CodeCellCase
{
    std::string name;
    std::string cell;
    // Whether ReadCode may pad a short digit run with leading zeros.
    bool restore;
    std::u16string code; // empty: no code
    // The expected restoredZeros flag, compared only when a code is read.
    bool restored;
};

class CodeCellTest : public testing::TestWithParam<CodeCellCase>
{
};

TEST_P(CodeCellTest, ReadsTheFormsOfACode)
{
    const CodeCellCase& c = GetParam();
    const std::optional<convert::CellCode> code = convert::ReadCode(c.cell, c.restore);
    // ASSERT stops the test when presence differs, so the fields below are compared only when both
    // sides have a code.
    ASSERT_EQ(code.has_value(), !c.code.empty());
    if (code) {
        EXPECT_EQ(code->code, c.code);
        EXPECT_EQ(code->restoredZeros, c.restored);
    }
}

// Worked examples. "600042" with restore gives "0600042" and sets restoredZeros; "10010" gives
// "0010010". Without restore, "600042" gives nothing. A code mark, full-width digits, a full-width
// dash and padding are read as "1000001", but six full-width digits are not padded. Four or eight
// digits, text after the code, or 5000 leading spaces give no code.
INSTANTIATE_TEST_SUITE_P(Cells, CodeCellTest,
                         testing::Values(CodeCellCase{"Plain", "1000001", true, u"1000001", false},
                                         CodeCellCase{"PastedForm", " 〒１００－０００１　", true, u"1000001", false},
                                         CodeCellCase{"SixDigits", "600042", true, u"0600042", true},
                                         CodeCellCase{"FiveDigits", "10010", true, u"0010010", true},
                                         CodeCellCase{"SixDigitsNotRestored", "600042", false, u"", false},
                                         CodeCellCase{"FourDigits", "1234", true, u"", false},
                                         CodeCellCase{"SixFullWidthDigits", "６０００４２", true, u"", false},
                                         CodeCellCase{"EightDigits", "10000011", true, u"", false},
                                         CodeCellCase{"CodeAmongText", "1000001 本社", true, u"", false},
                                         CodeCellCase{"LongerThanALine", std::string(5000, ' ') + "1000001", true, u"",
                                                      false}),
                         testsupport::CaseName());

} // namespace
