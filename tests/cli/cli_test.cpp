#include "store/fault.h"
#include "support/fixtures.h"
#include "support/gtest_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using namespace testsupport;

struct CliRun
{
    int status = -1;
    std::string out;
    std::string err;
};

// Runs tovane-cli with the arguments (each quoted for the shell) and collects what it printed.
// Its standard input is what the shell command feed writes, or nothing; the shell runs setUp
// first (such as a limit for the whole pipeline).
CliRun RunCli(const TempFolder& scratch, const std::vector<std::string>& args, const std::string& feed = {},
              const std::string& setUp = {})
{
    std::string command = setUp + (feed.empty() ? std::string() : "(" + feed + ") | ");
    command += std::string("'") + TOVANE_CLI + "'";
    for (const std::string& arg : args)
        command += " '" + arg + "'";
    command += " >'" + scratch.PathOf("out") + "' 2>'" + scratch.PathOf("err") + "'";
    if (feed.empty())
        command += " </dev/null";
    CliRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile(scratch.PathOf("out"));
    run.err = ReadFile(scratch.PathOf("err"));
    return run;
}

struct CliCase
{
    const char* name;
    std::vector<std::string> args; // the data folder's option is added in front
    int status;
    const char* out;
    const char* errPart; // a part of what goes to stderr; "" when nothing should
};

class CliSearchTest : public ::testing::TestWithParam<CliCase>
{
protected:
    void SetUp() override { WriteDataSet(data.Path(), SmallCountry()); }
    TempFolder data;
    TempFolder scratch;
};

TEST_P(CliSearchTest, PrintsTheRowsTheWindowWouldList)
{
    const CliCase& c = GetParam();
    std::vector<std::string> args = {c.args[0], "--folder", data.Path()};
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    const CliRun run = RunCli(scratch, args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    if (*c.errPart == '\0')
        EXPECT_EQ(run.err, "");
    else
        EXPECT_NE(run.err.find(c.errPart), std::string::npos) << run.err;
}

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
        CliCase{"NumberWithLetterRefused", {"number", "10a"}, 2, "", "digits only"},
        CliCase{"NumberOfDashesRefused", {"number", "--", "-－"}, 2, "", "digits"},
        CliCase{"AddressTrimmed",
                {"address", "  旭 "},
                0,
                "1\t0640941\t北海道\t札幌市中央区\t旭ケ丘\n5\t0400075\t北海道\t函館市\t旭町\n",
                ""},
        CliCase{"AddressNotFound", {"address", "大阪"}, 0, "", ""},
        CliCase{"AddressOfBlanksRefused", {"address", "   "}, 2, "", "city or town"}),
    testsupport::CaseName());

struct MisuseCase
{
    const char* name;
    std::vector<std::string> args; // "DATA" stands for the data folder, "FILE" for a file in it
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

// Misuse gives one line of error and one pointing to the help, nothing on the output, status 2.
TEST_P(CliMisuseTest, SaysWhatIsWrongInOneLineAndPointsToTheHelp)
{
    const MisuseCase& c = GetParam();
    std::vector<std::string> args;
    for (const std::string& arg : c.args)
        args.push_back(arg == "DATA" ? data.Path() : arg == "FILE" ? data.PathOf("fuken.dat") : arg);
    const CliRun run = RunCli(scratch, args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    const std::size_t firstEnd = run.err.find('\n');
    ASSERT_NE(firstEnd, std::string::npos) << run.err;
    const std::string first = run.err.substr(0, firstEnd);
    EXPECT_EQ(first.rfind("tovane-cli: ", 0), 0u) << first;
    EXPECT_NE(first.find(c.errPart), std::string::npos) << first;
    EXPECT_EQ(run.err.substr(firstEnd + 1), "Run '" + std::string(c.helpOf) + " --help' for more information.\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliMisuseTest,
    ::testing::Values(
        MisuseCase{"NoCommand", {}, "name a command", "tovane-cli"},
        MisuseCase{"UnknownCommand", {"lookup", "100"}, "unknown command 'lookup'", "tovane-cli"},
        MisuseCase{"OptionBeforeTheCommand", {"--folder", "DATA", "number", "1"}, "--folder", "tovane-cli number"},
        MisuseCase{"UnknownOption", {"number", "--fast", "100"}, "--fast", "tovane-cli number"},
        MisuseCase{"UnknownOptionInPlaceOfTheText", {"number", "-－"}, "-－", "tovane-cli number"},
        MisuseCase{"NumberWithoutText", {"number", "--folder", "DATA"}, "TEXT", "tovane-cli number"},
        MisuseCase{"AddressWithTwoTexts", {"address", "--folder", "DATA", "旭", "町"}, "町", "tovane-cli address"},
        MisuseCase{"RebuildWithText", {"rebuild", "--folder", "DATA", "now"}, "now", "tovane-cli rebuild"},
        MisuseCase{"FolderWithoutItsValue", {"number", "100", "--folder"}, "--folder", "tovane-cli number"},
        MisuseCase{"FolderThatDoesNotExist",
                   {"number", "--folder", "/nonexistent/tovane", "100"},
                   "no folder '/nonexistent/tovane'",
                   "tovane-cli number"},
        MisuseCase{"FolderThatIsAFile", {"rebuild", "--folder", "FILE"}, "is not a folder", "tovane-cli rebuild"}),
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
    EXPECT_NE(run.out.find(c.outPart), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Cases, CliHelpTest,
                         ::testing::Values(HelpCase{"Help", {"--help"}, "Exit status"},
                                           HelpCase{"ShortHelp", {"-h"}, "number"},
                                           HelpCase{"HelpOfACommand", {"address", "--help"}, "--folder DIR"},
                                           HelpCase{"HelpWinsOverAMissingText", {"number", "--help"}, "TEXT"},
                                           HelpCase{"Version", {"--version"}, "tovane-cli " TOVANE_VERSION "\n"}),
                         testsupport::CaseName());

TEST(CliBatchTest, NumberAnswersEachLineWithTheFirstRecordInIndexOrderAndTheCount)
{
    TempFolder data, scratch;
    std::vector<Row> rows = SmallCountry();
    rows[8].code = "1050011"; // records 9 and 10 share a code; the index puts "10" before "9"
    WriteDataSet(data.Path(), rows);
    WriteFile(scratch.PathOf("in"), "105-0011\n〒１００－０００５\r\n100 0001\n 0300000 \n1000002\n100\nabc\n\xFF\n");
    const CliRun run =
        RunCli(scratch, {"number", "--batch", "--folder", data.Path()}, "cat '" + scratch.PathOf("in") + "'");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "東京都\t港区\t芝公園\t2\t105-0011\n"
                       "東京都\t千代田区\t丸の内\t1\t〒１００－０００５\n"
                       "東京都\t千代田区\t千代田\t1\t100 0001\n"
                       "青森県\t青森市\t以下に掲載がない場合\t1\t 0300000 \n"
                       "\t\t\t\t1000002\n"
                       "\t\t\t\t100\n"
                       "\t\t\t\tabc\n"
                       "\t\t\t\t\xEF\xBF\xBD\n");
    EXPECT_NE(run.err.find("1 of 8 lines could not be read as text"), std::string::npos) << run.err;

    const CliRun json =
        RunCli(scratch, {"number", "--folder", data.Path(), "--batch", "--format", "json"}, "printf '1050011'");
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.out, "{\"prefecture\":\"東京都\",\"city\":\"港区\",\"town\":\"芝公園\",\"count\":2,\"input\":"
                        "\"1050011\"}\n");
}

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
    const CliRun run = RunCli(scratch, {"number", "--batch", "--folder", data.Path()},
                              "head -c 100000000 /dev/zero | tr '\\0' 7; printf '\\n1000001\\n'", limit);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "\t\t\t\t" + std::string(4096, '7') + "…\n東京都\t千代田区\t千代田\t1\t1000001\n");
    EXPECT_NE(run.err.find("1 of 2 lines"), std::string::npos) << run.err;
}

TEST(CliBatchTest, MissingDataFileEndsTheBatchBeforeItStarts)
{
    TempFolder data, scratch;
    WriteDataSet(data.Path(), SmallCountry());
    std::remove(data.PathOf("ubinno.dat").c_str());
    const CliRun run = RunCli(scratch, {"number", "--batch", "--folder", data.Path()}, "printf '1000001\\n'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("ubinno.dat"), std::string::npos) << run.err;
}

TEST(CliTest, MissingDataFileIsAFailureWithTheWindowsMessage)
{
    TempFolder data, scratch;
    WriteDataSet(data.Path(), SmallCountry());
    std::remove(data.PathOf("ubinind.dat").c_str());
    const CliRun run = RunCli(scratch, {"address", "--folder", data.Path(), "旭"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(store::Describe(store::Fault{store::FaultKind::Missing, "ubinind.dat", 2})),
              std::string::npos)
        << run.err;
}

TEST(CliTest, CappedSearchPrintsAThousandRowsAndTheMessage)
{
    TempFolder data, scratch;
    std::vector<Row> rows;
    for (int i = 0; i < 1001; ++i)
        rows.push_back({"東京都", "千代田区", "町" + std::to_string(i), "1000001"});
    WriteDataSet(data.Path(), rows);
    for (const char* command : {"number", "address"}) {
        const CliRun run =
            RunCli(scratch, {command, "--folder", data.Path(), std::string(command) == "number" ? "100" : "千代田"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1000) << command;
        EXPECT_NE(run.err.find("件数が多いので絞り込んで再度検索して下さい。"), std::string::npos);
    }
}

} // namespace
