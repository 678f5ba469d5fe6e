/*
 * End-to-end tests that run the command-line converter as a separate process over a small data set
 * in a temporary folder. Each test writes its input into the fixture's work folder and calls
 * RunConvert. It then compares the exit status, the exact bytes of the written file and parts of
 * the error stream with expected text. Refused runs must also leave the input unchanged and the
 * work folder holding only what the test put there. SetUp writes a fresh data set for every test,
 * so a test that deletes a data file affects only itself.
 */
#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "support/processes.h"
#include "support/temp_folder.h"
#include "table/read.h"
#include "table/write.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

using CliRun = ProgramRun;

// Runs tovane-cli convert in `work` with the data folder and the arguments, libraries looked up
// first in libraryFolder when one is given.
CliRun RunConvert(const TempFolder& data, const TempFolder& work, const std::vector<std::string>& args,
                  const std::string& libraryFolder = {})
{
    // Every run gets its data home under the work folder, in a subfolder no test creates. The
    // refusal test's listing of the work folder would show that entry if a refused run created it.
    std::vector<std::string> environment = {"XDG_DATA_HOME=" + work.PathOf("home")};
    // Without a library folder, the variable is not set at all and libraries are searched for in
    // the normal way.
    if (!libraryFolder.empty())
        environment.push_back("LD_LIBRARY_PATH=" + libraryFolder);
    // The data folder always comes before the caller's arguments. For example, {"in.csv",
    // "out.csv"} becomes convert --folder <data> in.csv out.csv.
    std::vector<std::string> command = {"convert", "--folder", data.Path()};
    command.insert(command.end(), args.begin(), args.end());
    // The run's streams go to a folder apart: the test looks at what `work` holds.
    const TempFolder streams;
    // The last argument makes the work folder the current directory, which is why the tests can
    // pass bare relative names such as in.csv and read the results through work.PathOf.
    return RunProgram(streams.Path(), TOVANE_CLI, command, {}, environment, work.Path());
}

// Four rows of prefecture, city, town and seven-digit code, with no hyphen. SetUp writes them as
// the data set every test converts against.
std::vector<Row> Country()
{
    return {
        {"北海道", "札幌市中央区", "大通西（１～１９丁目）", "0600042"},
        {"青森県", "青森市", "以下に掲載がない場合", "0300000"},
        {"東京都", "千代田区", "千代田", "1000001"},
        {"東京都", "港区", "六本木（次のビルを除く）", "1060032"},
    };
}

// A header and three rows chosen for three outcomes: a full address, a city-only address, and an
// empty address cell. Lines end in LF only, so a byte-for-byte comparison shows whether the input
// was rewritten.
const std::string kAddresses = "名前,住所\n山田,東京都港区六本木3-7-1\n佐藤,青森市夢見台1\n鈴木,\n";

class ConvertCliTest : public testing::Test
{
protected:
    // Each test gets new folders, and SetUp refills the data folder before the test body runs.
    void SetUp() override { WriteDataSet(data.Path(), Country()); }
    TempFolder data;
    TempFolder work;
};

TEST_F(ConvertCliTest, CsvOfAddressesGetsItsCodesAndTheInputStaysAsItWas)
{
    WriteFile(work.PathOf("in.csv"), kAddresses);
    const CliRun run = RunConvert(data, work, {"in.csv", "out.csv"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The CSV output starts with the expected prefix bytes and uses CRLF line ends even though the
    // input uses LF. Code, candidate-count and status columns are added after the address. The
    // empty address gets an empty code and 0 candidates. FirstDifference returns an empty string
    // only when the two texts are equal.
    EXPECT_EQ(FirstDifference("\xEF\xBB\xBF"
                              "名前,住所,郵便番号,候補数,状態\r\n"
                              "山田,東京都港区六本木3-7-1,106-0032,1,町域・番地まで一致\r\n"
                              "佐藤,青森市夢見台1,030-0000,1,市区町村のみ\r\n"
                              "鈴木,,,0,空欄\r\n",
                              ReadFile(work.PathOf("out.csv"))),
              "");
    EXPECT_EQ(ReadFile(work.PathOf("in.csv")), kAddresses);
    // The summary counts the three rows under the header one by one: one full match, one city
    // only, one not found.
    EXPECT_NE(run.err.find("「out.csv」に書きました: B 列（住所）の住所から郵便番号、見出しの下の 3 行のうち "
                           "町域・番地まで一致 1 行、市区町村のみ 1 行、見つかりません 1 行"),
              std::string::npos)
        << run.err;
}

TEST_F(ConvertCliTest, WorkbookOfCodesGetsItsAddressesInTheColumnNamed)
{
    table::Table list;
    ASSERT_TRUE(list.AddRow({"顧客", "〒"}));
    ASSERT_TRUE(list.AddRow({"1000001", "600042"}));
    ASSERT_TRUE(list.AddRow({"1060032", "100-0001"}));
    table::XlsxWriteOptions numbers;
    numbers.numberColumns = {0, 1};
    // WriteXlsxFile returns a false value on success, so ASSERT_FALSE means the workbook was
    // written.
    ASSERT_FALSE(table::WriteXlsxFile(list, work.PathOf("in.xlsx"), numbers));
    // --column picks the column by its header. Column A also holds code-like numbers, and the
    // expected output shows it left as it was.
    const CliRun run = RunConvert(data, work, {"in.xlsx", "out.xlsx", "--column", "〒", "--code-format", "plain"});
    EXPECT_EQ(run.status, 0) << run.err;
    const table::ReadResult out = table::ReadTableFile(work.PathOf("out.xlsx"));
    ASSERT_FALSE(out.error) << table::Describe(out.error);
    // One header row plus the two data rows.
    ASSERT_EQ(out.table.RowCount(), 3u);
    // The code the workbook kept as a number comes back whole, in the form asked for; the town's
    // note stands apart from it.
    const std::vector<std::vector<std::string>> expected = {
        {"顧客", "〒", "都道府県", "市区町村", "町域", "注記", "事業所名", "状態"},
        {"1000001", "0600042", "北海道", "札幌市中央区", "大通西", "（１～１９丁目）", "",
         "見つかりました（先頭の0を補いました）"},
        {"1060032", "100-0001", "東京都", "千代田区", "千代田", "", "", "見つかりました"}};
    // Compares cell by cell so that a failure names the row and column where the output differs.
    for (std::size_t r = 0; r < expected.size(); ++r)
        for (std::size_t c = 0; c < expected[r].size(); ++c)
            EXPECT_EQ(out.table.Cell(r, c), expected[r][c]) << "row " << r << ", column " << c;
}

TEST_F(ConvertCliTest, SplitAddressInCodePage932GivesCodePage932)
{
    // Sjis gives the code page 932 bytes of the text, so the input holds no UTF-8. --no-header
    // makes the first line data too.
    WriteFile(work.PathOf("in.csv"), Sjis("東京都,港区,六本木3-7-1\r\n北海道,札幌市中央区,大通西5丁目\r\n"));
    const CliRun run = RunConvert(data, work, {"in.csv", "out.tsv", "--encoding", "cp932", "--no-header"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The .tsv output keeps the input's encoding, is tab-separated and ends lines in LF. The three
    // split address columns are read together as one address per row.
    EXPECT_EQ(FirstDifference(Sjis("東京都\t港区\t六本木3-7-1\t106-0032\t1\t町域・番地まで一致\n"
                                   "北海道\t札幌市中央区\t大通西5丁目\t060-0042\t1\t町域・番地まで一致\n"),
                              ReadFile(work.PathOf("out.tsv"))),
              "");
    // With no header, the message names the address columns by letter only.
    EXPECT_NE(run.err.find("A・B・C 列の住所から郵便番号"), std::string::npos) << run.err;
}

// One refused run. name becomes the test's name through CaseName, status is the expected exit
// code, and errPart is a piece of text the error stream must contain.
struct RefusalCase
{
    std::string name;
    std::vector<std::string> args; // in.csv holds kAddresses, other.csv no codes nor addresses
    int status;
    std::string errPart;
};

class ConvertCliRefusalTest : public ConvertCliTest, public testing::WithParamInterface<RefusalCase>
{
};

TEST_P(ConvertCliRefusalTest, SaysWhyAndWritesNothing)
{
    const RefusalCase& c = GetParam();
    WriteFile(work.PathOf("in.csv"), kAddresses);
    WriteFile(work.PathOf("other.csv"), "x,y\n1,2\n");
    // A two-byte file with the .ods extension, for the InputOfUnknownFormat case.
    WriteFile(work.PathOf("list.ods"), "PK");
    const CliRun run = RunConvert(data, work, c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.errPart), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(work.PathOf("in.csv")), kAddresses);
    // Any output or leftover file from a refused run would add a name to this listing.
    EXPECT_EQ(ListFolder(work.Path()), "in.csv list.ods other.csv") << "nothing else is written";
}

// Argument refusals exit with 2, and the missing input exits with 1. In
// OutputIsTheInputByAnotherPath, the folder sub does not exist in work, yet the path must still be
// seen as the input. ColumnNumberNotThere asks for column 3 of a two-column file, so the message
// gives the range 1 to 2. ColumnOfNeither names the names column, which holds neither codes nor
// addresses.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertCliRefusalTest,
    testing::Values(RefusalCase{"OutputIsTheInput", {"in.csv", "in.csv"}, 2, "入力ファイル「in.csv」と同じ"},
                    RefusalCase{"OutputIsTheInputByAnotherPath", {"in.csv", "./sub/../in.csv"}, 2, "と同じです"},
                    RefusalCase{"OutputOfUnknownFormat", {"in.csv", "out.xls"}, 2, ".csv、.tsv、.txt、.xlsx"},
                    RefusalCase{"EncodingOfAWorkbook", {"in.csv", "out.xlsx", "--encoding", "cp932"}, 2, "--encoding"},
                    RefusalCase{
                        "ColumnNameNotThere", {"in.csv", "out.csv", "--column", "住所録"}, 2, "「住所録」という列"},
                    RefusalCase{"ColumnNumberNotThere", {"in.csv", "out.csv", "--column", "3"}, 2, "1 から 2 まで"},
                    RefusalCase{"ColumnOfNeither", {"in.csv", "out.csv", "--column", "1"}, 2, "--direction"},
                    RefusalCase{"NothingToConvert", {"other.csv", "out.csv"}, 2, "郵便番号の列も住所の列も"},
                    RefusalCase{"DirectionMisspelt", {"in.csv", "out.csv", "--direction", "code"}, 2,
                                "to-code、to-address か check"},
                    RefusalCase{"CheckWithoutCodes", {"in.csv", "out.csv", "--direction", "check"}, 2, "--code-column"},
                    RefusalCase{"NameColumnNotThere", {"in.csv", "out.csv", "--name-column", "会社名"}, 2,
                                "「会社名」という列"},
                    RefusalCase{"BothHeaderFlags", {"in.csv", "out.csv", "--header", "--no-header"}, 2, "一緒に"},
                    RefusalCase{"InputMissing", {"missing.csv", "out.csv"}, 1, "missing.csv"},
                    RefusalCase{"InputOfUnknownFormat", {"list.ods", "out.csv"}, 2, "list.ods"}),
    testsupport::CaseName());

TEST_F(ConvertCliTest, CodesBesideTheAddressesAreCheckedAndTheWrongOnesCounted)
{
    WriteFile(work.PathOf("in.csv"), "名前,〒,住所\n山田,106-0032,東京都港区六本木3-7-1\n佐藤,1000001,東京都港区六本木1\n"
                                     "鈴木,,東京都千代田区千代田1\n");
    const CliRun run = RunConvert(data, work, {"in.csv", "out.csv"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Column B holds codes and column C holds addresses, so the run checks them instead of
    // converting. The correct-code cell stays empty on a match. 1000001 written for a Roppongi
    // address gives 106-0032 as a mismatch.
    EXPECT_EQ(FirstDifference("\xEF\xBB\xBF"
                              "名前,〒,住所,正しい郵便番号,候補数,状態\r\n"
                              "山田,106-0032,東京都港区六本木3-7-1,,1,一致\r\n"
                              "佐藤,1000001,東京都港区六本木1,106-0032,1,番号違い\r\n"
                              "鈴木,,東京都千代田区千代田1,100-0001,1,郵便番号がありません\r\n",
                              ReadFile(work.PathOf("out.csv"))),
              "");
    // The row with no code is counted apart in the totals but also needs checking under mismatch,
    // which is why the mismatch count in the parentheses is 2.
    EXPECT_NE(run.err.find("C 列（住所）の住所と B 列（〒）の郵便番号の照合、見出しの下の 3 行のうち 一致 1 行、"
                           "番号違い 1 行、郵便番号なし 1 行。要確認 2 行（番号違い 2）"),
              std::string::npos)
        << run.err;

    // The columns named: the codes to check by number, the names by header.
    const CliRun named = RunConvert(
        data, work, {"in.csv", "named.csv", "--column", "3", "--code-column", "〒", "--name-column", "名前"});
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_NE(named.err.find("（名称は A 列（名前））"), std::string::npos) << named.err;
    // Asked to convert the addresses alone, the codes written stay as they are.
    const CliRun toCode = RunConvert(data, work, {"in.csv", "codes.csv", "--direction", "to-code"});
    EXPECT_EQ(toCode.status, 0) << toCode.err;
    EXPECT_NE(ReadFile(work.PathOf("codes.csv")).find("佐藤,1000001,東京都港区六本木1,106-0032,1,町域・番地まで一致"),
              std::string::npos);
}

TEST_F(ConvertCliTest, MissingDataFileFailsBeforeAnythingIsWritten)
{
    // Removing one data file after SetUp must make the run fail with 1 and name that file.
    std::filesystem::remove(data.PathOf("city.dat"));
    WriteFile(work.PathOf("in.csv"), kAddresses);
    const CliRun run = RunConvert(data, work, {"in.csv", "out.csv"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("city.dat"), std::string::npos) << run.err;
    EXPECT_FALSE(FileExists(work.PathOf("out.csv")));
}

#ifdef TOVANE_XLSXWRITER_SONAME
// The workbook libraries are loaded when first used: one that is there but cannot be loaded (a
// damaged file stands first in the search path) gets named, and nothing is written.
TEST_F(ConvertCliTest, WorkbookLibraryThatCannotBeLoadedIsNamedAndNothingIsWritten)
{
    // Files that carry the libraries' own names but are not libraries. Placed first on the search
    // path, they are found before the real ones.
    TempFolder broken;
    WriteFile(broken.PathOf(TOVANE_XLSXWRITER_SONAME), "not a library");
    WriteFile(broken.PathOf(TOVANE_EXPAT_SONAME), "not a library");
    WriteFile(work.PathOf("in.csv"), kAddresses);
    // This run has no broken folder, so it proves that writing a workbook works and leaves
    // good.xlsx behind as input for the reading case.
    ASSERT_EQ(RunConvert(data, work, {"in.csv", "good.xlsx"}).status, 0);

    const CliRun written = RunConvert(data, work, {"in.csv", "out.xlsx"}, broken.Path());
    EXPECT_EQ(written.status, 1);
    EXPECT_NE(written.err.find(std::string("書くためのライブラリ（") + TOVANE_XLSXWRITER_SONAME + "）を読み込めない"),
              std::string::npos)
        << written.err;
    // Reading good.xlsx with the broken folder first must fail on the other library and name it.
    const CliRun read = RunConvert(data, work, {"good.xlsx", "out.csv"}, broken.Path());
    EXPECT_EQ(read.status, 1);
    EXPECT_NE(read.err.find(std::string("開くためのライブラリ（") + TOVANE_EXPAT_SONAME + "）を読み込めない"),
              std::string::npos)
        << read.err;
    EXPECT_EQ(ListFolder(work.Path()), "good.xlsx in.csv") << "nothing else is written";
}
#endif

} // namespace
