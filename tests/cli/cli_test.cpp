/*
 * Runs tovane-cli as a child process and checks its exit status, standard output and standard
 * error. The tests cover searches, batch input, misuse, help, rebuilds, office data, editions and
 * the list of changes. Each test writes a data set into a TempFolder with WriteDataSet, runs the
 * program through RunCli with a scratch folder as its data home, and compares what it captured
 * with fixed text. Parameterized suites pair a case struct with a fixture whose SetUp writes
 * SmallCountry, so every case starts from the same folder. On POSIX, one test forks a process that
 * rebuilds in a loop while searches run, and another traces a rebuild's system calls with strace
 * to check the order of syncs, renames and locking.
 */
#include "rebuild/rebuild.h"
#include "rebuild/source_text.h"
#include "store/fault.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "support/processes.h"
#include "support/zip_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using namespace testsupport;
using namespace std::chrono_literals;

using CliRun = ProgramRun;

// Runs tovane-cli with the arguments and collects what it printed; its standard input holds
// input. Its data home is in the scratch folder, so that the files a rebuild replaces go to a
// trash there, never to the user's.
CliRun RunCli(const TempFolder& scratch, const std::vector<std::string>& args, std::string_view input = {})
{
    // The only environment entry passed is XDG_DATA_HOME under scratch, built with scratch.PathOf,
    // so each test's scratch folder holds its own data home.
    return RunProgram(scratch.Path(), TOVANE_CLI, args, input, {"XDG_DATA_HOME=" + scratch.PathOf("data-home")});
}

// One row of the search table. args starts with the command word, and the test puts the --folder
// pair right after it.
struct CliCase
{
    const char* name;
    std::vector<std::string> args; // the data folder's option is added in front
    // Expected exit status: 0 whether rows are found or not, 2 for text the command refuses.
    int status;
    // Expected stdout, compared exactly. Each row is tab-separated: record number, code,
    // prefecture, city and town, and for locate a last field telling how far the match reached.
    const char* out;
    const char* errPart; // a part of what goes to stderr; "" when nothing should
};

class CliSearchTest : public ::testing::TestWithParam<CliCase>
{
protected:
    // Every case gets a fresh SmallCountry folder, so no case can change what another sees.
    void SetUp() override { WriteDataSet(data.Path(), SmallCountry()); }
    TempFolder data;
    TempFolder scratch;
};

TEST_P(CliSearchTest, PrintsTheRowsTheWindowWouldList)
{
    const CliCase& c = GetParam();
    // The command stays first because an option placed before the command is refused (see the
    // misuse table). For example, {"number","100-0001"} becomes number --folder DATA 100-0001.
    std::vector<std::string> args = {c.args[0], "--folder", data.Path()};
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    const CliRun run = RunCli(scratch, args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    // An empty errPart demands an empty stderr. Using find with "" would match any text and check
    // nothing.
    if (*c.errPart == '\0')
        EXPECT_EQ(run.err, "");
    else
        EXPECT_NE(run.err.find(c.errPart), std::string::npos) << run.err;
}

// Dashes and full-width digits are accepted, and a text starting with a dash needs "--" so it is
// not read as an option. Refusals exit 2 with a message part. --or-locate reads the text as a
// whole address only when the plain address search finds nothing, and then prints the row without
// the reach field and notes this on stderr.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliSearchTest,
    ::testing::Values(
        CliCase{"NumberWithDash", {"number", "100-0001"}, 0, "7\t1000001\t東京都\t千代田区\t千代田\n", ""},
        CliCase{"NumberFullWidthInIndexOrder",
                {"number", "１０"},
                0,
                "7\t1000001\t東京都\t千代田区\t千代田\n8\t1000005\t東京都\t千代田区\t丸の内\n"
                "9\t1040061\t東京都\t中央区\t銀座\n10\t1050011\t東京都\t港区\t芝公園\n",
                ""},
        CliCase{"NumberAfterDoubleDash",
                {"number", "--", "-0300000"},
                0,
                "6\t0300000\t青森県\t青森市\t以下に掲載がない場合\n",
                ""},
        CliCase{"NumberNotFound", {"number", "12"}, 0, "", ""},
        CliCase{"NumberWithLetterRefused", {"number", "10a"}, 2, "", "数字だけ"},
        CliCase{"NumberOfDashesRefused", {"number", "--", "-－"}, 2, "", "先頭の数字"},
        CliCase{"AddressTrimmed",
                {"address", "  旭 "},
                0,
                "1\t0640941\t北海道\t札幌市中央区\t旭ケ丘\n5\t0400075\t北海道\t函館市\t旭町\n",
                ""},
        CliCase{"AddressNotFound", {"address", "大阪"}, 0, "", ""},
        CliCase{"AddressOfBlanksRefused", {"address", "   "}, 2, "", "市区町村名か町域名"},
        CliCase{"LocateAWholeAddress",
                {"locate", "東京都千代田区丸の内１丁目２－３"},
                0,
                "8\t1000005\t東京都\t千代田区\t丸の内\t町域・番地まで一致\n",
                ""},
        CliCase{"LocateTheRowOfTheNumber",
                {"locate", "札幌市中央区大通西五丁目1"},
                0,
                "3\t0600042\t北海道\t札幌市中央区\t大通西（１～１９丁目）\t町域・番地まで一致\n",
                ""},
        CliCase{"LocateAnUnlistedTown",
                {"locate", "青森市夢見台1"},
                0,
                "6\t0300000\t青森県\t青森市\t以下に掲載がない場合\t市区町村のみ\n",
                ""},
        CliCase{"LocateNothing", {"locate", "大阪市北区梅田1"}, 2, "", "見つかりませんでした"},
        CliCase{"LocateBlanksRefused", {"locate", " 　"}, 2, "", "丸ごと"},
        CliCase{"AddressOfAWholeAddressFindsNothing", {"address", "千代田区丸の内１丁目２－３"}, 0, "", ""},
        CliCase{"AddressOrLocateReadsAWholeAddress",
                {"address", "--or-locate", "千代田区丸の内１丁目２－３"},
                0,
                "8\t1000005\t東京都\t千代田区\t丸の内\n",
                "住所として読み取って見つかりました"},
        CliCase{"AddressOrLocateListsTheSearchsRowsWhenItFindsSome",
                {"address", "--or-locate", "旭"},
                0,
                "1\t0640941\t北海道\t札幌市中央区\t旭ケ丘\n5\t0400075\t北海道\t函館市\t旭町\n",
                ""},
        CliCase{"AddressOrLocateFindingNeither", {"address", "--or-locate", "大阪市北区梅田1"}, 0, "", ""}),
    testsupport::CaseName());

// Every form of a code that the window takes, for one code: each through number alone and all
// of them through one batch.
struct CodeForm
{
    const char* name;
    const char* text;
};

// Every text must find the one row of code 1000001. The forms differ in digit width, post mark,
// the character used as separator and the blanks around the code. The batch test echoes each text
// back as the input field, exactly as written.
const CodeForm kCodeForms[] = {
    {"HalfWidth", "1000001"},
    {"Dash", "100-0001"},
    {"FullWidth", "１０００００１"},
    {"FullWidthDash", "１００－０００１"},
    {"PostMark", "〒100-0001"},
    {"PostMarkBlankAndFullWidth", "〒 １００－０００１"},
    {"BlankForTheDash", "100 0001"},
    {"BlanksAround", " 100-0001 "},
    {"LongVowelMarkForTheDash", "100ー0001"},
    {"MinusSign", "100−0001"},
    {"Hyphen", "100‐0001"},
    {"DashAfterTheFourthDigit", "1000-001"},
};

class CliCodeFormTest : public ::testing::TestWithParam<CodeForm>
{
protected:
    // Each form runs against a fresh SmallCountry folder.
    void SetUp() override { WriteDataSet(data.Path(), SmallCountry()); }
    TempFolder data;
    TempFolder scratch;
};

TEST_P(CliCodeFormTest, NumberTakesTheCodeAsTheWindowDoes)
{
    // No "--" is needed because no form starts with a dash. " 100-0001 " starts with a blank, not
    // a dash.
    const CliRun run = RunCli(scratch, {"number", "--folder", data.Path(), GetParam().text});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "7\t1000001\t東京都\t千代田区\t千代田\n");
}

INSTANTIATE_TEST_SUITE_P(Forms, CliCodeFormTest, ::testing::ValuesIn(kCodeForms), testsupport::CaseName());

TEST(CliBatchTest, NumberBatchTakesEveryFormOfACodeThatNumberTakes)
{
    TempFolder data, scratch;
    WriteDataSet(data.Path(), SmallCountry());
    std::string input, expected;
    // Each form is one input line. Each expected line holds the found address, count 1, two empty
    // fields (office and retired, as the JSON keys show) and the input echoed with its blanks
    // kept.
    for (const CodeForm& form : kCodeForms) {
        input += std::string(form.text) + "\n";
        expected += std::string("東京都\t千代田区\t千代田\t1\t\t\t") + form.text + "\n";
    }
    // The codes come through stdin; with --batch no TEXT argument is given.
    const CliRun run = RunCli(scratch, {"number", "--batch", "--folder", data.Path()}, input);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");
}

struct MisuseCase
{
    const char* name;
    std::vector<std::string> args; // "DATA" stands for the data folder, "FILE" for a file in it
    // Text that must appear in the first line of stderr.
    const char* errPart;
    const char* helpOf; // the command whose help the pointer names
};

class CliMisuseTest : public ::testing::TestWithParam<MisuseCase>
{
protected:
    void SetUp() override { WriteDataSet(data.Path(), SmallCountry()); }
    TempFolder data;
    TempFolder scratch;
};

// Misuse gives one line of error in Japanese and one pointing to the help, nothing on the
// output, status 2.
TEST_P(CliMisuseTest, SaysWhatIsWrongInOneLineAndPointsToTheHelp)
{
    const MisuseCase& c = GetParam();
    std::vector<std::string> args;
    // The placeholders are replaced here because the folder paths exist only once SetUp has run.
    // FILE names fuken.dat, a data file WriteDataSet puts in the folder, so it gives a path that
    // is a file rather than a folder.
    for (const std::string& arg : c.args)
        args.push_back(arg == "DATA" ? data.Path() : arg == "FILE" ? data.PathOf("fuken.dat") : arg);
    const CliRun run = RunCli(scratch, args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // The first line ends at the first newline. The ASSERT ends the case when stderr has no
    // newline at all, before substr would use npos.
    const std::size_t firstEnd = run.err.find('\n');
    ASSERT_NE(firstEnd, std::string::npos) << run.err;
    const std::string first = run.err.substr(0, firstEnd);
    // rfind starting at position 0 can only match at index 0, so this checks a prefix.
    EXPECT_EQ(first.rfind("tovane-cli: ", 0), 0u) << first;
    EXPECT_NE(first.find(c.errPart), std::string::npos) << first;
    // Everything after the first line must be exactly the pointer to the help. So the error takes
    // one line, and nothing else is printed.
    EXPECT_EQ(run.err.substr(firstEnd + 1), "使い方は「" + std::string(c.helpOf) + " --help」で見られます。\n");
}

// OptionBeforeTheCommand still points to the number command's help, even though the option comes
// first. UnknownOptionInPlaceOfTheText shows that a dash-led text without "--" is treated as an
// unknown option. FolderWithoutItsValue puts --folder last, after the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliMisuseTest,
    ::testing::Values(
        MisuseCase{"NoCommand", {}, "コマンドを指定して下さい", "tovane-cli"},
        MisuseCase{"UnknownCommand", {"lookup", "100"}, "「lookup」というコマンドはありません", "tovane-cli"},
        MisuseCase{"OptionBeforeTheCommand", {"--folder", "DATA", "number", "1"}, "--folder", "tovane-cli number"},
        MisuseCase{"UnknownOption", {"number", "--fast", "100"}, "「--fast」は受け付けられません", "tovane-cli number"},
        MisuseCase{"UnknownOptionInPlaceOfTheText", {"number", "-－"}, "-－", "tovane-cli number"},
        MisuseCase{"NumberWithoutText", {"number", "--folder", "DATA"}, "TEXT を指定して下さい", "tovane-cli number"},
        MisuseCase{"AddressWithTwoTexts", {"address", "--folder", "DATA", "旭", "町"}, "町", "tovane-cli address"},
        MisuseCase{"RebuildWithText", {"rebuild", "--folder", "DATA", "now"}, "now", "tovane-cli rebuild"},
        MisuseCase{
            "LocateWithoutAddress", {"locate", "--folder", "DATA"}, "ADDRESS を指定して下さい", "tovane-cli locate"},
        MisuseCase{"LocateBatchWithAddress",
                   {"locate", "--batch", "--folder", "DATA", "港区"},
                   "ADDRESS と一緒には使えません",
                   "tovane-cli locate"},
        MisuseCase{"FolderWithoutItsValue",
                   {"number", "100", "--folder"},
                   "--folder の後に DIR を指定して下さい",
                   "tovane-cli number"},
        MisuseCase{"FolderThatDoesNotExist",
                   {"number", "--folder", "/nonexistent/tovane", "100"},
                   "フォルダー「/nonexistent/tovane」はありません",
                   "tovane-cli number"},
        MisuseCase{
            "FolderThatIsAFile", {"rebuild", "--folder", "FILE"}, "はフォルダーではありません", "tovane-cli rebuild"},
        MisuseCase{"SourceThatDoesNotExist",
                   {"rebuild", "--folder", "DATA", "--source", "/nonexistent/ken_all.zip"},
                   "ファイル「/nonexistent/ken_all.zip」はありません",
                   "tovane-cli rebuild"},
        MisuseCase{"SourceThatIsAFolder",
                   {"rebuild", "--source", "DATA"},
                   "ファイルではなくフォルダーです",
                   "tovane-cli rebuild"},
        MisuseCase{"SourceWithoutItsValue",
                   {"rebuild", "--source"},
                   "--source の後に FILE を指定して下さい",
                   "tovane-cli rebuild"},
        MisuseCase{"FormatWithoutBatch",
                   {"number", "--format", "json", "100"},
                   "--format は --batch と一緒に使って下さい",
                   "tovane-cli number"},
        MisuseCase{"UnknownFormat", {"locate", "--batch", "--format", "xml"}, "text か json", "tovane-cli locate"}),
    testsupport::CaseName());

struct HelpCase
{
    const char* name;
    std::vector<std::string> args;
    const char* outPart;
};

class CliHelpTest : public ::testing::TestWithParam<HelpCase>
{
protected:
    TempFolder scratch;
};

TEST_P(CliHelpTest, GoesToTheOutputWithStatusZero)
{
    const HelpCase& c = GetParam();
    const CliRun run = RunCli(scratch, c.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // Help goes to stdout, not stderr, and status stays 0.
    EXPECT_NE(run.out.find(c.outPart), std::string::npos) << run.out;
}

// Version's expected text joins string literals with the TOVANE_VERSION macro, so the whole line,
// newline included, is checked. HelpWinsOverAMissingText shows that --help is honoured even when
// the required TEXT is absent.
INSTANTIATE_TEST_SUITE_P(Cases, CliHelpTest,
                         ::testing::Values(HelpCase{"Help", {"--help"}, "Exit status"},
                                           HelpCase{"ShortHelp", {"-h"}, "number"},
                                           HelpCase{"HelpOfACommand", {"address", "--help"}, "--folder DIR"},
                                           HelpCase{"HelpWinsOverAMissingText", {"number", "--help"}, "TEXT"},
                                           HelpCase{"HelpOfLocate", {"locate", "--help"}, "best first"},
                                           HelpCase{"HelpOfAddress", {"address", "--help"}, "--or-locate"},
                                           HelpCase{"HelpListsEveryCommand", {"--help"}, "locate"},
                                           HelpCase{"Version", {"--version"}, "tovane-cli " TOVANE_VERSION "\n"}),
                         testsupport::CaseName());

struct CliRebuildCase
{
    const char* name;
    const char* inFolder; // "KEN_ALL.CSV", "ken_all.zip" or "" beside the old data
    const char* source;   // what --source names in another folder ("" for no --source)
    // 0 when the rebuild succeeds, 1 when it refuses.
    int status;
    const char* errPart; // a part of the message when refused; the data then stays as it was
};

class CliRebuildTest : public ::testing::TestWithParam<CliRebuildCase>
{
protected:
    TempFolder data;
    TempFolder downloads;
    TempFolder scratch;
};

// Two codes under one prefecture and one city, which gives the counts 1, 1 and 2 in the success
// message. The checked "added 2, retired 10" shows that none of SmallCountry's ten codes carries
// over.
const std::vector<Row> kNewRows = {{"沖縄県", "那覇市", "泉崎", "9000021"}, {"沖縄県", "那覇市", "松尾", "9000014"}};

// Writes the new rows as the file names it: a zip of them, a damaged zip, or KEN_ALL.CSV.
void WriteSource(const std::string& path)
{
    const std::string rows = buildtest::SourceText(kNewRows);
    // A name containing "damaged" is handled first, so damaged.zip gets the corrupted bytes
    // instead of a valid zip.
    if (path.find("damaged") != std::string::npos) {
        std::string zip = ZipBytes({ZipEntry{"KEN_ALL.CSV", rows}});
        // Flips the lowest bit of the stored CRC in both the local header and the central record.
        // The two headers still agree with each other but no longer with the entry's data, which
        // the rebuild reports as a damaged KEN_ALL.CSV.
        Put32(zip, kLocalCrc, Get32(zip, kLocalCrc) ^ 1u);
        Put32(zip, CentralRecord(zip) + kCentralCrc, Get32(zip, CentralRecord(zip) + kCentralCrc) ^ 1u);
        WriteFile(path, zip);
    } else if (path.size() > 4 && path.substr(path.size() - 4) == ".zip") {
        WriteFile(path, ZipBytes({ZipEntry{"KEN_ALL.CSV", rows}}));
    } else {
        WriteFile(path, rows);
    }
}

TEST_P(CliRebuildTest, BuildsFromTheSourceOrSaysWhyNot)
{
    const CliRebuildCase& c = GetParam();
    WriteDataSet(data.Path(), SmallCountry());
    // A source beside the data files must be found by the rebuild without --source.
    if (*c.inFolder != '\0')
        WriteSource(data.PathOf(c.inFolder));
    std::vector<std::string> args = {"rebuild", "--folder", data.Path()};
    if (*c.source != '\0') {
        // The given source lives in a separate folder, so it can only be found through --source.
        // "ken_all (1).zip" exercises a name with a blank and parentheses.
        WriteSource(downloads.PathOf(c.source));
        args.insert(args.end(), {"--source", downloads.PathOf(c.source)});
    }
    // Taken after any source file is written, so a refused rebuild must leave exactly this state.
    const FolderSnapshot before = Snapshot(data.Path());

    const CliRun run = RunCli(scratch, args);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.status == 0) {
        // The folder held SmallCountry's ten codes: all retired, the two new ones added.
        EXPECT_EQ(run.out, "都道府県データ数＝1、市郡町村データ数＝1、全郵便番号データ＝2\n"
                           "住所の郵便番号: 追加 2、廃止 10、町域の変更 0\n");
        EXPECT_EQ(run.err, "");
        // A search after the rebuild shows the new files are in use. Prefix 900 lists both codes
        // in code order, 9000014 before 9000021, each with its record number from the order of
        // kNewRows.
        const CliRun search = RunCli(scratch, {"number", "--folder", data.Path(), "900"});
        EXPECT_EQ(search.out, "2\t9000014\t沖縄県\t那覇市\t松尾\n1\t9000021\t沖縄県\t那覇市\t泉崎\n");
        return;
    }
    // A refused rebuild prints nothing to stdout. Its one message starts with the program's name
    // and says the data files are unchanged.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("tovane-cli: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.errPart), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("データファイルは元のままです。"), std::string::npos) << run.err;
    EXPECT_EQ(SnapshotDifference(WithLockFile(before), WithLockFile(Snapshot(data.Path()))), "");
}

// NothingInTheFolder has neither file and no --source, so the rebuild refuses with status 1. Its
// message names ken_all.zip among the files it looked for.
INSTANTIATE_TEST_SUITE_P(Cases, CliRebuildTest,
                         ::testing::Values(CliRebuildCase{"CsvInTheFolder", "KEN_ALL.CSV", "", 0, ""},
                                           CliRebuildCase{"ZipInTheFolder", "ken_all.zip", "", 0, ""},
                                           CliRebuildCase{"ZipGiven", "", "ken_all (1).zip", 0, ""},
                                           CliRebuildCase{"CsvGiven", "", "KEN_ALL.CSV", 0, ""},
                                           CliRebuildCase{"NothingInTheFolder", "", "", 1, "「ken_all.zip」も"},
                                           CliRebuildCase{"DamagedZipGiven", "", "damaged.zip", 1,
                                                          "damaged.zip」の「KEN_ALL.CSV」が壊れています"}),
                         testsupport::CaseName());

TEST(CliBatchTest, NumberAnswersEachLineWithTheFirstRecordInIndexOrderAndTheCount)
{
    TempFolder data, scratch;
    std::vector<Row> rows = SmallCountry();
    rows[8].code = "1050011"; // records 9 and 10 share a code; the index puts "10" before "9"
    WriteDataSet(data.Path(), rows);
    // One line in code page 932, as office files write it: 〒１００－０００５.
    const std::string cp932Line = "\x81\xA7\x82\x50\x82\x4F\x82\x4F\x81\x7C\x82\x4F\x82\x4F\x82\x4F\x82\x54";
    // The lines cover a dash, a CRLF ending, a blank for the dash, blanks around the code, a code
    // not in the data, a too-short code, letters, a byte that is not valid text, and the code page
    // 932 line. No echoed input shows a "\r", so line endings are removed before the line is read.
    const CliRun run =
        RunCli(scratch, {"number", "--batch", "--folder", data.Path()},
               "105-0011\n〒１００－０００５\r\n100 0001\n 0300000 \n1000002\n100\nabc\n\xFF\n" + cp932Line + "\r\n");
    EXPECT_EQ(run.status, 0);
    // With the shared code, the answer is the record the index puts first (芝公園) and the count is
    // 2. Lines that find nothing keep six empty fields and the echoed input, so output lines stay
    // one-to-one with input lines.
    EXPECT_EQ(run.out, "東京都\t港区\t芝公園\t2\t\t\t105-0011\n"
                       "東京都\t千代田区\t丸の内\t1\t\t\t〒１００－０００５\n"
                       "東京都\t千代田区\t千代田\t1\t\t\t100 0001\n"
                       "青森県\t青森市\t以下に掲載がない場合\t1\t\t\t 0300000 \n"
                       "\t\t\t\t\t\t1000002\n"
                       "\t\t\t\t\t\t100\n"
                       "\t\t\t\t\t\tabc\n"
                       "\t\t\t\t\t\t\xEF\xBF\xBD\n"
                       "東京都\t千代田区\t丸の内\t1\t\t\t〒１００－０００５\n");
    // Only the "\xFF" line counts as unreadable. The code page 932 line is read, so the note
    // reports 9 lines with 1 unreadable.
    EXPECT_NE(run.err.find("9 行のうち 1 行は文字として読めない"), std::string::npos) << run.err;

    // Input without a trailing newline still gets its answer. In JSON, count is a number and the
    // empty office and retired fields become null.
    const CliRun json = RunCli(scratch, {"number", "--folder", data.Path(), "--batch", "--format", "json"}, "1050011");
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.out, "{\"prefecture\":\"東京都\",\"city\":\"港区\",\"town\":\"芝公園\",\"count\":2,\"office\":null,"
                        "\"retired\":null,\"input\":"
                        "\"1050011\"}\n");
}

TEST(CliBatchTest, LocateAnswersEachLineWithTheCodeFoundFirstAndHowItWasFound)
{
    TempFolder data, scratch;
    WriteDataSet(data.Path(), SmallCountry());
    // The empty line and the line with the bad byte both get empty code and reach fields. The last
    // line has no newline and is still answered.
    const CliRun run = RunCli(scratch, {"locate", "--batch", "--folder", data.Path()},
                              "東京都千代田区丸の内１－２\n札幌市中央区大通西五丁目\r\n青森市夢見台1\n大阪市北区梅田1\n"
                              "\n\xFF港区\n港区芝公園4-2-8");
    EXPECT_EQ(run.status, 0);
    // Each line holds the code found first, how far it matched, and the input. The CRLF line is
    // echoed without its "\r".
    EXPECT_EQ(run.out, "1000005\t町域・番地まで一致\t東京都千代田区丸の内１－２\n"
                       "0600042\t町域・番地まで一致\t札幌市中央区大通西五丁目\n"
                       "0300000\t市区町村のみ\t青森市夢見台1\n"
                       "\t\t大阪市北区梅田1\n"
                       "\t\t\n"
                       "\t\t\xEF\xBF\xBD港区\n"
                       "1050011\t町域・番地まで一致\t港区芝公園4-2-8\n");
    EXPECT_NE(run.err.find("7 行のうち 1 行は文字として読めない"), std::string::npos) << run.err;

    const CliRun json =
        RunCli(scratch, {"locate", "--folder", data.Path(), "--batch", "--format", "json"}, "港区芝公園4-2-8\n大阪\n");
    EXPECT_EQ(json.status, 0);
    // When nothing is found, both code and reached are null, and the input is still echoed.
    EXPECT_EQ(json.out, "{\"code\":\"1050011\",\"reached\":\"町域・番地まで一致\",\"input\":\"港区芝公園4-2-8\"}\n"
                        "{\"code\":null,\"reached\":null,\"input\":\"大阪\"}\n");
}

#ifndef _WIN32
// POSIX alone: the line comes through a pipe from the shell, under a limit of the process's data
// (ulimit), which Windows does not have.
TEST(CliBatchTest, HundredMegabyteLineThroughAPipeGetsItsOwnLine)
{
    TempFolder data, scratch;
    WriteDataSet(data.Path(), SmallCountry());
    // Under a limit of 64 MB of data the line cannot be held whole (the sanitizers need more).
    const std::string limit =
#if defined(__SANITIZE_ADDRESS__)
        "";
#else
        "ulimit -d 65536; ";
#endif
    // A subshell writes 100,000,000 '7' characters with no newline in between, then a newline and
    // a code that exists. The program reads that from the pipe, and its stdout and stderr go to
    // files in scratch.
    const std::string command = limit +
                                "(head -c 100000000 /dev/zero | tr '\\0' 7; printf '\\n1000001\\n') | "
                                "XDG_DATA_HOME='" +
                                scratch.PathOf("data-home") + "' '" + TOVANE_CLI + "' number --batch --folder '" +
                                data.Path() + "' >'" + scratch.PathOf("out") + "' 2>'" + scratch.PathOf("err") + "'";
    const int raw = std::system(command.c_str());
    CliRun run;
    // If the shell did not exit normally, status becomes -1 and the check below fails.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile(scratch.PathOf("out"));
    run.err = ReadFile(scratch.PathOf("err"));
    EXPECT_EQ(run.status, 0) << run.err;
    // The overlong line is echoed cut to its first 4096 characters plus an ellipsis. The next line
    // is still answered, so reading resumes after the long line's newline.
    EXPECT_EQ(run.out, "\t\t\t\t\t\t" + std::string(4096, '7') + "…\n東京都\t千代田区\t千代田\t1\t\t\t1000001\n");
    // Two lines were read, and the long one is reported as the one line not answered normally.
    EXPECT_NE(run.err.find("2 行のうち 1 行"), std::string::npos) << run.err;
}
#endif

TEST(CliBatchTest, MissingDataFileEndsTheBatchBeforeItStarts)
{
    TempFolder data, scratch;
    WriteDataSet(data.Path(), SmallCountry());
    // Only ubinno.dat is removed after writing; every other data file is in place.
    std::remove(data.PathOf("ubinno.dat").c_str());
    for (const char* command : {"number", "locate"}) {
        // Status 1 with empty stdout shows that each batch stops before answering its first line,
        // not partway through.
        const CliRun run = RunCli(scratch, {command, "--batch", "--folder", data.Path()}, "1000001\n");
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_EQ(run.out, "") << command;
        EXPECT_NE(run.err.find("ubinno.dat"), std::string::npos) << run.err;
    }
}

TEST(CliTest, MissingDataFileIsAFailureWithTheWindowsMessage)
{
    TempFolder data, scratch;
    WriteDataSet(data.Path(), SmallCountry());
    std::remove(data.PathOf("ubinind.dat").c_str());
    const CliRun run = RunCli(scratch, {"address", "--folder", data.Path(), "旭"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // The expected text comes from store::Describe on a Missing fault naming the file, so the CLI
    // must print exactly what that call produces.
    EXPECT_NE(run.err.find(store::Describe(store::Fault{store::FaultKind::Missing, "ubinind.dat", 2})),
              std::string::npos)
        << run.err;
    // With ubinno.dat now gone as well, locate fails too. Its message must be the one Describe
    // gives for ubinno.dat.
    std::remove(data.PathOf("ubinno.dat").c_str());
    const CliRun locate = RunCli(scratch, {"locate", "--folder", data.Path(), "千代田区丸の内1"});
    EXPECT_EQ(locate.status, 1);
    EXPECT_EQ(locate.out, "");
    EXPECT_NE(locate.err.find(store::Describe(store::Fault{store::FaultKind::Missing, "ubinno.dat", 2})),
              std::string::npos)
        << locate.err;
}

TEST(CliTest, CappedSearchPrintsAThousandRowsAndTheMessage)
{
    TempFolder data, scratch;
    std::vector<Row> rows;
    // 1001 rows under one code, one more than the number printed.
    for (int i = 0; i < 1001; ++i)
        rows.push_back({"東京都", "千代田区", "町" + std::to_string(i), "1000001"});
    WriteDataSet(data.Path(), rows);
    for (const char* command : {"number", "address"}) {
        const CliRun run =
            RunCli(scratch, {command, "--folder", data.Path(), std::string(command) == "number" ? "100" : "千代田"});
        EXPECT_EQ(run.status, 0);
        // Counting newlines counts printed rows: exactly 1000. The stderr note asks the user to
        // narrow the search, and status stays 0.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1000) << command;
        EXPECT_NE(run.err.find("件数が多いので絞り込んで再度検索して下さい。"), std::string::npos);
    }
}

#ifndef _WIN32
// POSIX alone, as written: the rebuilding process is this one forked, and the rebuild's calls are
// seen through strace. The Windows tests run searches in one process while another rebuilds
// with processes of their own (tests/windows).

// The other set the concurrent rebuilds switch to: other rows, other order, other lengths.
std::vector<Row> OtherCountry()
{
    // 40 rows: the first 20 in one prefecture, the rest in another. The city changes every seven
    // rows (i / 7 runs from 0 to 5).
    std::vector<Row> rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back({i < 20 ? "沖縄県" : "北海道", "市" + std::to_string(i / 7), "町" + std::to_string(i),
                        std::to_string(1000000 + (i * 7919) % 90000)});
    return rows;
}

// A rebuild in another process, over and over, alternately from a zip and from a plain file;
// its progress comes through a pipe, one byte per rebuild ('+' built, '!' refused).
class RebuildingProcess
{
public:
    RebuildingProcess(const std::string& folder, const std::vector<std::string>& sources)
    {
        // Two pipes. progress carries one mark per rebuild from the child to the parent. Nothing
        // is ever written to stop; closing its write end is the signal.
        if (::pipe(progress) != 0 || ::pipe(stop) != 0)
            std::abort();
        // After the fork, the child keeps progress's write end and stop's read end, and the parent
        // the opposite ends. So when Stop closes stop[1], the child sees end-of-file.
        child = ::fork();
        if (child == 0) {
            ::close(progress[0]);
            ::close(stop[1]);
            testsupport::FakeTrash trash;
            for (std::size_t round = 0;; ++round) {
                rebuild::RebuildOptions options;
                // The sources alternate by round: round 0 uses the first source, round 1 the
                // second, and so on.
                options.sourcePath = sources[round % sources.size()];
                options.skipSync = true;   // more switches while the searches run
                options.allowOlder = true; // back and forth between the two sources' editions
                const bool ok = rebuild::RebuildDataFiles(store::DataFolder(folder), trash, {}, options).ok;
                const char mark = ok ? '+' : '!';
                // If the parent has already closed its read end, the write fails and the child
                // leaves with status 1.
                if (::write(progress[1], &mark, 1) != 1)
                    ::_exit(1);
                // A timeout of 0 only checks. stop[0] becomes readable once the parent closes
                // stop[1], so the child exits after the rebuild it just marked. _exit leaves the
                // process without running the test program's exit handlers in this forked copy.
                pollfd told{stop[0], POLLIN, 0};
                if (::poll(&told, 1, 0) != 0)
                    ::_exit(0);
            }
        }
        ::close(progress[1]);
        ::close(stop[0]);
    }
    // Copying would share the descriptors and the child's pid between two objects.
    RebuildingProcess(const RebuildingProcess&) = delete;
    RebuildingProcess& operator=(const RebuildingProcess&) = delete;

    // Waits for the next rebuild to end.
    void WaitForOne()
    {
        // Blocks until the child writes a mark. A read that returns no byte, such as end-of-file
        // after the child has gone, adds nothing.
        char mark = 0;
        if (::read(progress[0], &mark, 1) == 1)
            marks += mark;
    }
    // Stops the loop after the current rebuild; every mark it made.
    std::string Stop()
    {
        ::close(stop[1]);
        char buffer[256];
        ssize_t n;
        // Reads the remaining marks until end-of-file, which comes once the child has exited and
        // its write end is closed. marks then holds one byte per finished rebuild, and waitpid
        // reaps the child.
        while ((n = ::read(progress[0], buffer, sizeof buffer)) > 0)
            marks.append(buffer, static_cast<std::size_t>(n));
        ::close(progress[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        return marks;
    }

private:
    // Index 0 is the read end and 1 the write end; -1 until the constructor opens them.
    int progress[2] = {-1, -1};
    int stop[2] = {-1, -1};
    pid_t child = -1;
    // Marks in the order received; its length is the number of finished rebuilds.
    std::string marks;
};

// Searches of tovane-cli while another process rebuilds the same folder again and again from
// two sources: every search answers from one whole set, old or new: no missing file, no
// mix of the two, no false damage.
TEST(CliTest, SearchesDuringRebuildsAnswerFromOneWholeSet)
{
    TempFolder data, sources, scratch;
    const std::string zip = sources.PathOf("ken_all.zip");
    const std::string csv = sources.PathOf("KEN_ALL.CSV");
    // The zip holds SmallCountry and the plain file holds OtherCountry, so the alternating
    // rebuilds switch between two different sets.
    WriteFile(zip, ZipBytes({ZipEntry{"KEN_ALL.CSV", buildtest::SourceText(SmallCountry())}}));
    WriteFile(csv, buildtest::SourceText(OtherCountry()));
    const std::vector<std::vector<std::string>> searches = {
        {"number", "--folder", data.Path(), "1"},
        {"number", "--folder", data.Path(), "0"},
        {"address", "--folder", data.Path(), "町"},
        {"address", "--folder", data.Path(), "市"},
    };
    // What each search answers from each set alone.
    std::vector<std::string> answersA, answersB;
    testsupport::FakeTrash trash;
    // Each source is built once here, then every search runs on that set to record its reference
    // answer. The zip comes first, so its answers go to answersA.
    for (const std::string& source : {zip, csv}) {
        rebuild::RebuildOptions options;
        options.sourcePath = source;
        ASSERT_TRUE(rebuild::RebuildDataFiles(store::DataFolder(data.Path()), trash, {}, options).ok);
        for (const auto& search : searches) {
            const CliRun run = RunCli(scratch, search);
            ASSERT_EQ(run.status, 0) << run.err;
            (source == zip ? answersA : answersB).push_back(run.out);
        }
    }
    // Every search must tell the two sets apart. Otherwise an answer from the wrong set could
    // match by chance and pass unnoticed.
    for (std::size_t i = 0; i < searches.size(); ++i)
        ASSERT_NE(answersA[i], answersB[i]) << "search " << i << " tells the sets apart";

    RebuildingProcess rebuilding(data.Path(), {zip, csv});
    // Searches begin only after the child has finished its first rebuild, which switches the
    // folder from the plain file's set to the zip's.
    rebuilding.WaitForOne();
    int fromA = 0;
    int fromB = 0;
    // 160 searches; fewer where each is slow (sanitizers), but never less than 40.
    const auto start = std::chrono::steady_clock::now();
    // At least 40 rounds and at most 160. Past round 40, the loop also stops once 20 seconds have
    // gone by.
    for (int round = 0; round < 160 && (round < 40 || std::chrono::steady_clock::now() - start < 20s); ++round) {
        const std::size_t which = static_cast<std::size_t>(round) % searches.size();
        const CliRun run = RunCli(scratch, searches[which]);
        ASSERT_EQ(run.status, 0) << "search " << round << ": " << run.err;
        ASSERT_EQ(run.err, "") << "search " << round;
        // An answer must equal one set's reference exactly. Anything else, such as a blend of both
        // sets, fails at once.
        if (run.out == answersA[which])
            ++fromA;
        else if (run.out == answersB[which])
            ++fromB;
        else
            FAIL() << "search " << round << " answered from neither set:\n" << run.out;
    }
    const std::string marks = rebuilding.Stop();
    std::printf("%zu rebuilds during the searches; %d searches answered from the zip's set, %d from the other\n",
                marks.size(), fromA, fromB);
    // No '!' means the child never had a rebuild refused while the searches were reading the
    // folder.
    EXPECT_EQ(marks.find('!'), std::string::npos) << marks;
    EXPECT_GE(marks.size(), 10u) << "too few rebuilds ran during the searches to show anything";
    // Each set must have answered at least once, which shows that searches overlapped switches in
    // both directions.
    EXPECT_GT(fromA, 0);
    EXPECT_GT(fromB, 0);
}

// One rebuild of tovane-cli as the system sees it: the four new files are forced to the disk
// before the first of them takes a data file's name, the four renames happen while readers
// are locked out, and the folder is forced to the disk after the last.
TEST(CliTest, RebuildSyncsTheNewFilesBeforeTheSwitchAndTheFolderAfter)
{
    TempFolder data, scratch;
    // A trial run of strace on "true" decides whether tracing works here; if it does not, the test
    // is skipped rather than failed.
    if (std::system(("strace -qq -o '" + scratch.PathOf("probe") + "' true >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "strace is missing or cannot trace here";
    WriteDataSet(data.Path(), SmallCountry());
    // KEN_ALL.CSV beside the data lets the rebuild find its source without --source.
    WriteFile(data.PathOf("KEN_ALL.CSV"), buildtest::SourceText(OtherCountry()));
    const std::string trace = scratch.PathOf("trace");
    // LeakSanitizer, where it is built in, cannot run under a tracer.
    const std::string command = "XDG_DATA_HOME='" + scratch.PathOf("home") +
                                "' ASAN_OPTIONS=detect_leaks=0 strace -f -qq -y -o '" + trace +
                                "' -e trace=fsync,fdatasync,rename,renameat,renameat2,flock '" + TOVANE_CLI +
                                "' rebuild --folder '" + data.Path() + "' >/dev/null 2>'" + scratch.PathOf("err") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(scratch.PathOf("err"));

    // The calls that matter, in order, as "sync NAME", "rename NAME", "lock" and "unlock".
    std::vector<std::string> calls;
    // Drops the last character of data.Path() so that folder matches the folder's path as strace
    // prints it, and folder + "/" prefixes the names of files inside it.
    const std::string folder = data.Path().substr(0, data.Path().size() - 1);
    std::istringstream lines(ReadFile(trace));
    for (std::string line; std::getline(lines, line);) {
        // Returns the text between the first '<' at or after from and the next '>', which is the
        // path -y adds; it returns an empty string when there is no '<'.
        const auto argument = [&](std::size_t from) {
            const std::size_t open = line.find('<', from);
            const std::size_t close = line.find('>', open);
            return open == std::string::npos ? std::string() : line.substr(open + 1, close - open - 1);
        };
        if (line.find("fsync(") != std::string::npos || line.find("fdatasync(") != std::string::npos) {
            const std::string path = argument(0);
            // A sync of the folder itself is recorded as "sync folder"; a file's sync is recorded
            // by its name relative to the folder, e.g. "sync fuken.dat.new".
            calls.push_back("sync " + (path == folder ? std::string("folder") : path.substr(folder.size() + 1)));
        } else if (line.find("rename") != std::string::npos && line.find(".new\"") != std::string::npos) {
            const std::size_t name = line.find(folder + "/") + folder.size() + 1;
            calls.push_back("rename " + line.substr(name, line.find('"', name) - name));
        } else if (line.find("flock(") != std::string::npos && line.find("tovane.lock") != std::string::npos) {
            calls.push_back(line.find("LOCK_UN") != std::string::npos ? "unlock" : "lock");
        }
    }
    // Index of the first matching call, or calls.size() when the call is absent. A missing call
    // therefore compares as later than every recorded one.
    const auto at = [&](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    std::string shown;
    for (const std::string& call : calls)
        shown += call + "\n";
    const auto firstRename = at("rename fuken.dat.new");
    const auto lastRename = at("rename ubinind.dat.new");
    // Stops the test if the rename of ubinind.dat.new was never seen, since every comparison below
    // depends on it.
    ASSERT_LT(lastRename, static_cast<std::ptrdiff_t>(calls.size())) << shown;
    // Each new file's sync must come before the first rename, and its rename no later than the
    // last. A missing sync gives calls.size() and fails.
    for (const char* name : {"fuken.dat.new", "city.dat.new", "ubinno.dat.new", "ubinind.dat.new"}) {
        EXPECT_LT(at(std::string("sync ") + name), firstRename) << name << "\n" << shown;
        EXPECT_LE(at(std::string("rename ") + name), lastRename) << name << "\n" << shown;
    }
    // Only the first lock and the first unlock are checked. The lock must be taken before any
    // rename and released after the last one.
    EXPECT_LT(at("lock"), firstRename) << shown;
    EXPECT_GT(at("unlock"), lastRename) << shown;
    // The folder sync is searched from the last rename onward, so a sync of the folder made before
    // the renames would not count.
    const auto folderSync = std::find(calls.begin() + lastRename, calls.end(), "sync folder");
    EXPECT_NE(folderSync, calls.end()) << shown;
}
#endif

// Two editions of both sources, each given with --source twice: the second drops an area code
// and an office's, adds one of each and moves an office.
class CliOfficesTest : public ::testing::Test
{
protected:
    // Two rebuilds in a row. After the first, its result is copied to first; the second's result
    // stays in last.
    void SetUp() override
    {
        Rebuild({{"東京都", "千代田区", "千代田", "1000001"}, {"東京都", "千代田区", "丸の内", "1000005"}},
                {{"東京都", "千代田区", "千代田", "１－１", "宮内庁", "1008111"},
                 {"東京都", "千代田区", "丸の内", "２丁目７－２", "日本郵便　株式会社", "1008792"}});
        // Copied before the second Rebuild overwrites last.
        first = last;
        Rebuild({{"東京都", "千代田区", "千代田", "1000001"}, {"東京都", "千代田区", "大手町", "1000004"}},
                {{"東京都", "千代田区", "千代田", "１－２", "宮内庁", "1008111"},
                 {"東京都", "千代田区", "大手町", "１丁目３－２", "経団連", "1008118"}});
    }
    // Writes both source files, then rebuilds from them. The office file is named first, since the
    // rebuild tells the two sources apart by content, not by order.
    void Rebuild(const std::vector<Row>& area, const std::vector<buildtest::OfficeRow>& offices)
    {
        WriteFile(sources.PathOf("KEN_ALL.CSV"), buildtest::SourceText(area));
        WriteFile(sources.PathOf("offices.csv"), buildtest::OfficeText(offices));
        // The offices' file first: each is told by its content.
        last = RunCli(scratch, {"rebuild", "--folder", data.Path(), "--source", sources.PathOf("offices.csv"),
                                "--source", sources.PathOf("KEN_ALL.CSV")});
        ASSERT_EQ(last.status, 0) << last.err;
    }

    TempFolder data, sources, scratch;
    CliRun first, last;
};

TEST_F(CliOfficesTest, RebuildCountsOfficesAndChangesApart)
{
    EXPECT_EQ(first.out, "都道府県データ数＝1、市郡町村データ数＝1、全郵便番号データ＝2\n"
                         "事業所データ数＝2（郵便番号 2 件）\n");
    // The second rebuild adds two lines of changes. For area codes: one added, one retired. For
    // office codes: one added, one retired, and one whose street changed while its code stayed.
    EXPECT_EQ(last.out, "都道府県データ数＝1、市郡町村データ数＝1、全郵便番号データ＝2\n"
                        "事業所データ数＝2（郵便番号 2 件）\n"
                        "住所の郵便番号: 追加 1、廃止 1、町域の変更 0\n"
                        "事業所の郵便番号: 追加 1、廃止 1、事業所の変更 1\n");
    // Three --source options are refused with status 2, since at most two are taken.
    const CliRun three =
        RunCli(scratch, {"rebuild", "--folder", data.Path(), "--source", sources.PathOf("KEN_ALL.CSV"), "--source",
                         sources.PathOf("offices.csv"), "--source", sources.PathOf("KEN_ALL.CSV")});
    EXPECT_EQ(three.status, 2);
    EXPECT_NE(three.err.find("2つまで"), std::string::npos) << three.err;
}

// The post office's zips of three editions, dated as the post office dates their entries.
constexpr std::time_t kApril2026 = 1777291200;  // 2026-04-27 12:00 UTC
constexpr std::time_t kMay2026 = 1780056000;    // 2026-05-29
constexpr std::time_t kAugust2023 = 1692878400; // 2023-08-24

// Writes one zip per source, each with a single entry carrying the given date. The messages
// checked below show that the rebuild reads an edition from these dates.
void WriteZips(const TempFolder& folder, const std::vector<Row>& area, std::time_t areaDate,
               const std::vector<buildtest::OfficeRow>& offices, std::time_t officeDate)
{
    WriteFile(folder.PathOf("ken_all.zip"),
              ZipBytes({{"KEN_ALL.CSV", buildtest::SourceText(area), true, false, areaDate}}));
    WriteFile(folder.PathOf("jigyosyo.zip"),
              ZipBytes({{"JIGYOSYO.CSV", buildtest::OfficeText(offices), true, false, officeDate}}));
}

// Going back needs --allow-older, and then records nothing of the older file; files of two
// editions in use together are named with their dates.
TEST(CliRebuildEditions, OlderEditionNeedsAllowOlderAndMixedEditionsAreNamed)
{
    TempFolder data, newer, older, scratch;
    const std::vector<buildtest::OfficeRow> offices = {{"東京都", "千代田区", "千代田", "１－１", "宮内庁", "1008111"}};
    WriteZips(newer, {{"東京都", "千代田区", "千代田", "1000001"}, {"東京都", "千代田区", "大手町", "1000004"}},
              kApril2026, offices, kApril2026);
    WriteZips(older, {{"東京都", "千代田区", "千代田", "1000001"}, {"東京都", "千代田区", "丸の内", "1000005"}},
              kAugust2023, offices, kAugust2023);
    const std::vector<std::string> rebuild = {"rebuild", "--folder", data.Path()};
    // Takes args by value and appends one --source pair per path, so the rebuild vector it starts
    // from stays untouched.
    auto withSources = [&](std::vector<std::string> args, std::initializer_list<std::string> paths) {
        for (const std::string& path : paths)
            args.insert(args.end(), {"--source", path});
        return args;
    };
    ASSERT_EQ(RunCli(scratch, withSources(rebuild, {newer.PathOf("ken_all.zip"), newer.PathOf("jigyosyo.zip")})).status,
              0);
    const FolderSnapshot before = Snapshot(data.Path());

    // Only the older area zip is given. The refusal must leave the folder exactly as in the
    // snapshot, and its message suggests --allow-older.
    const CliRun refused = RunCli(scratch, withSources(rebuild, {older.PathOf("ken_all.zip")}));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    for (const char* part :
         {"ken_all.zip」（住所の郵便番号）は 2023-08-24 の版で、いまのデータ（2026-04-27 の版）より古い",
          "データファイルは元のままです。", "--allow-older"})
        EXPECT_NE(refused.err.find(part), std::string::npos) << refused.err;
    EXPECT_EQ(SnapshotDifference(before, Snapshot(data.Path())), "");

    std::vector<std::string> back = withSources(rebuild, {older.PathOf("ken_all.zip")});
    back.push_back("--allow-older");
    const CliRun wentBack = RunCli(scratch, back);
    EXPECT_EQ(wentBack.status, 0) << wentBack.err;
    EXPECT_EQ(wentBack.out, "都道府県データ数＝1、市郡町村データ数＝1、全郵便番号データ＝2\n");
    // Going back prints three notes on stderr: which edition was restored, that no retirements or
    // changes were recorded, and that the office data stays on its other edition.
    EXPECT_EQ(
        wentBack.err,
        "tovane-cli: 住所の郵便番号を「ken_all.zip」の 2023-08-24 の版に戻しました（これまでは 2026-04-27 の版）。\n"
        "tovane-cli: "
        "古い版に戻したので、廃止された郵便番号の記録にも、変わった郵便番号の一覧にも、何も加えていません。\n"
        "tovane-cli: 事業所の個別郵便番号は前のまま（2026-04-27 の版）で、住所の郵便番号（2023-08-24 の版）と版が違い"
        "ます。同じ版の jigyosyo.zip も一緒に選ぶと揃います。\n");
    // haishi.dat must be byte for byte as it was before going back, and the changes command lists
    // nothing.
    EXPECT_EQ(ReadFile(data.PathOf("haishi.dat")), before.at("haishi.dat"));
    EXPECT_EQ(RunCli(scratch, {"changes", "--folder", data.Path()}).out, "");
    // 1000004 is the later edition's: its number search finds no row and no retirement.
    EXPECT_EQ(RunCli(scratch, {"number", "--folder", data.Path(), "1000004"}).out, "");

    // The area zip now holds only one row, and the office zip carries a later date than the area
    // zip. Rebuilding over the older set therefore retires one area code, and the two editions
    // differ.
    WriteZips(newer, {{"東京都", "千代田区", "千代田", "1000001"}}, kApril2026, offices, kMay2026);
    const CliRun mixed =
        RunCli(scratch, withSources(rebuild, {newer.PathOf("jigyosyo.zip"), newer.PathOf("ken_all.zip")}));
    EXPECT_EQ(mixed.status, 0) << mixed.err;
    // The edition mismatch is only a warning on stderr: status stays 0, and stdout still reports
    // the counts and changes.
    EXPECT_EQ(mixed.err, "tovane-cli: 住所の郵便番号（「ken_all.zip」）は 2026-04-27 の版、事業所の個別郵便番号"
                         "（「jigyosyo.zip」）は 2026-05-29 の版で、版が違います。\n");
    EXPECT_NE(mixed.out.find("住所の郵便番号: 追加 0、廃止 1、町域の変更 0"), std::string::npos) << mixed.out;
}

// Every option of convert and rebuild, as their --help lists them, is explained where users look:
// the README and the help topic コマンドライン (tovane-cli). The manual page is made from --help.
TEST(CliDocumentation, CoversEveryOptionOfConvertAndRebuild)
{
    TempFolder scratch;
    const std::string readme = ReadFile(TOVANE_SOURCE_DIR "/README.md");
    const std::string help = ReadFile(TOVANE_SOURCE_DIR "/data/TOVANE.HLP");
    // Only the text from the command-line heading onward is searched, so an option mentioned in
    // another help topic does not count.
    const std::string helpTopic = help.substr(help.find("\n# コマンドライン（tovane-cli）\n"));
    for (const char* command : {"convert", "rebuild"}) {
        const CliRun run = RunCli(scratch, {command, "--help"});
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> options;
        // The option list runs from the start of the help output to the first blank line after
        // "Options:".
        const std::string listed = run.out.substr(0, run.out.find("\n\n", run.out.find("Options:")));
        // Each "--" starts an option name, which runs on over lowercase letters and dashes. For
        // example, "--allow-older X" yields "--allow-older". The next search starts two characters
        // further on.
        for (std::size_t at = listed.find("--"); at != std::string::npos; at = listed.find("--", at + 2)) {
            std::size_t end = at + 2;
            while (end < listed.size() && (std::islower(static_cast<unsigned char>(listed[end])) || listed[end] == '-'))
                ++end;
            options.push_back(listed.substr(at, end - at));
        }
        // At least three options must be found, so a help layout that breaks this parsing fails
        // instead of passing with nothing checked.
        ASSERT_GE(options.size(), 3u) << run.out;
        for (const std::string& option : options) {
            if (option == "--help")
                continue;
            EXPECT_NE(readme.find(option), std::string::npos) << command << " " << option << ": README";
            EXPECT_NE(helpTopic.find(option), std::string::npos) << command << " " << option << ": help";
        }
    }
}

TEST_F(CliOfficesTest, NumberAndAddressPrintAnOfficesStreetAndName)
{
    const CliRun number = RunCli(scratch, {"number", "--folder", data.Path(), "100"});
    EXPECT_EQ(number.status, 0) << number.err;
    // Office rows follow the area rows, numbered with a J prefix. They carry street and office
    // name as two more fields.
    EXPECT_EQ(number.out, "1\t1000001\t東京都\t千代田区\t千代田\n"
                          "2\t1000004\t東京都\t千代田区\t大手町\n"
                          "J1\t1008111\t東京都\t千代田区\t千代田\t１－２\t宮内庁\n"
                          "J2\t1008118\t東京都\t千代田区\t大手町\t１丁目３－２\t経団連\n");
    const CliRun address = RunCli(scratch, {"address", "--folder", data.Path(), "大手町"});
    EXPECT_EQ(address.out, "2\t1000004\t東京都\t千代田区\t大手町\n"
                           "J2\t1008118\t東京都\t千代田区\t大手町\t１丁目３－２\t経団連\n");
    const CliRun located = RunCli(scratch, {"locate", "--folder", data.Path(), "宮内庁"});
    // Locating by an office's name reports a match on the office name, then prints the street and
    // name after that field.
    EXPECT_EQ(located.out, "J1\t1008111\t東京都\t千代田区\t千代田\t事業所名で一致\t１－２\t宮内庁\n");
}

TEST_F(CliOfficesTest, RetiredCodeGetsItsLastAddressInARowAndAFieldOfItsOwn)
{
    // A retired row carries a date after this marker. The checks compare only the text before it,
    // so the date's value does not matter.
    const std::string date = "\t廃止\t";
    const CliRun office = RunCli(scratch, {"number", "--folder", data.Path(), "100-8792"});
    EXPECT_EQ(office.status, 0);
    // A retired office code gives one R row with its last address, street and name, and stderr
    // says the code was retired.
    EXPECT_EQ(office.out.substr(0, office.out.find(date)),
              "R\t1008792\t東京都\t千代田区\t丸の内\t２丁目７－２\t日本郵便　株式会社");
    EXPECT_NE(office.err.find("廃止されました"), std::string::npos) << office.err;
    const CliRun area = RunCli(scratch, {"number", "--folder", data.Path(), "1000005"});
    // A retired area code's row keeps the street and name fields, left empty.
    EXPECT_EQ(area.out.substr(0, area.out.find(date)), "R\t1000005\t東京都\t千代田区\t丸の内\t\t");

    const CliRun json = RunCli(scratch, {"number", "--folder", data.Path(), "--batch", "--format", "json"},
                               "1008792\n1008118\n1000005\n");
    EXPECT_EQ(json.status, 0) << json.err;
    std::istringstream lines(json.out);
    std::string retiredOffice, office2, retiredArea;
    std::getline(lines, retiredOffice);
    std::getline(lines, office2);
    std::getline(lines, retiredArea);
    // In JSON the street is joined onto town, and the office name gets its own key. retired holds
    // a string for a retired code and null for a code in use.
    EXPECT_EQ(retiredOffice.substr(0, retiredOffice.find("\"retired\":\"")),
              "{\"prefecture\":\"東京都\",\"city\":\"千代田区\",\"town\":\"丸の内２丁目７－２\",\"count\":1,"
              "\"office\":\"日本郵便　株式会社\",");
    EXPECT_NE(retiredOffice.find("\"input\":\"1008792\""), std::string::npos);
    EXPECT_EQ(office2, "{\"prefecture\":\"東京都\",\"city\":\"千代田区\",\"town\":\"大手町１丁目３－２\",\"count\":1,"
                       "\"office\":\"経団連\",\"retired\":null,\"input\":\"1008118\"}");
    EXPECT_EQ(retiredArea.substr(0, retiredArea.find("\"retired\":\"")),
              "{\"prefecture\":\"東京都\",\"city\":\"千代田区\",\"town\":\"丸の内\",\"count\":1,\"office\":null,");
}

TEST_F(CliOfficesTest, ChangesListsTheLastUpdateAsTextOrJson)
{
    const CliRun text = RunCli(scratch, {"changes", "--folder", data.Path()});
    EXPECT_EQ(text.status, 0) << text.err;
    // One line per changed code, in code order: code, kind, source, before and after. before is
    // empty for an added code and after for a retired one.
    EXPECT_EQ(text.out, "1000004\t追加\t住所\t\t東京都千代田区大手町\n"
                        "1000005\t廃止\t住所\t東京都千代田区丸の内\t\n"
                        "1008111\t変更\t事業所\t東京都千代田区千代田１－１ 宮内庁\t東京都千代田区千代田１－２ 宮内庁\n"
                        "1008118\t追加\t事業所\t\t東京都千代田区大手町１丁目３－２ 経団連\n"
                        "1008792\t廃止\t事業所\t東京都千代田区丸の内２丁目７－２ 日本郵便　株式会社\t\n");
    const CliRun json = RunCli(scratch, {"changes", "--folder", data.Path(), "--format", "json"});
    EXPECT_EQ(json.status, 0) << json.err;
    // In JSON each change takes one line. The first line is compared in full, and the line count
    // must be five, one per change.
    EXPECT_EQ(json.out.substr(0, json.out.find('\n')),
              "{\"code\":\"1000004\",\"change\":\"added\",\"source\":\"area\",\"before\":null,\"after\":{"
              "\"prefecture\":\"東京都\",\"city\":\"千代田区\",\"town\":\"大手町\",\"street\":\"\",\"name\":\"\","
              "\"rows\":1}}");
    EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 5);
}

TEST(CliChangesTest, FirstBuildHasNoChangesToList)
{
    TempFolder data, scratch;
    WriteDataSet(data.Path(), SmallCountry());
    const CliRun run = RunCli(scratch, {"changes", "--folder", data.Path()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    // A set written directly has no earlier update to compare against. So stdout is empty, the
    // note goes to stderr, and status is 0.
    EXPECT_NE(run.err.find("変わった郵便番号はありません"), std::string::npos) << run.err;
}

} // namespace
