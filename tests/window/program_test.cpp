// The tovane executable as the desktop and the session start and end it.
#include "store/data_files.h"
#include "support/fixtures.h"
#include "support/gtest_names.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

// The parent's environment, walked by Environment below.
extern char** environ;

namespace {

using namespace testsupport;

// The environment of this process with some variables replaced (value set) or removed (nullptr).
std::vector<std::string> Environment(const std::vector<std::pair<std::string, const char*>>& changes)
{
    std::vector<std::string> result;
    // Matching is on the prefix "NAME=", so a change to DISPLAY drops "DISPLAY=:0" but keeps
    // "WAYLAND_DISPLAY=...".
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const auto& change : changes)
            replaced = replaced || text.rfind(change.first + "=", 0) == 0;
        if (!replaced)
            result.push_back(text);
    }
    // Removed variables (nullptr) were only dropped above; set ones are appended after the kept
    // entries.
    for (const auto& [name, value] : changes)
        if (value != nullptr)
            result.push_back(name + "=" + value);
    return result;
}

// Default for windowed runs: the offscreen platform needs no display.
const std::vector<std::pair<std::string, const char*>> kOffscreen = {{"QT_QPA_PLATFORM", "offscreen"}};

class Program
{
public:
    // Spawns at once: stdin reads /dev/null, and stdout and stderr go to "out" and "err" in
    // scratch, truncated and mode 0600.
    Program(const TempFolder& scratch, const std::vector<std::string>& args,
            const std::vector<std::pair<std::string, const char*>>& environment = kOffscreen)
        : outPath(scratch.PathOf("out")), errPath(scratch.PathOf("err"))
    {
        // posix_spawn takes argp[0] as the path without searching PATH, so TOVANE_WINDOW must name
        // the executable file itself.
        std::vector<std::string> argv = {TOVANE_WINDOW};
        argv.insert(argv.end(), args.begin(), args.end());
        const std::vector<std::string> env = Environment(environment);
        // The char pointers point into argv and env, which stay alive until posix_spawn has copied
        // them.
        std::vector<char*> argp;
        for (const std::string& a : argv)
            argp.push_back(const_cast<char*>(a.c_str()));
        argp.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // posix_spawn returns an error number, not -1; any nonzero value means no child exists.
        if (posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // A child still running, for instance after a failed assertion, is killed and reaped so no
    // process outlives the test.
    ~Program()
    {
        if (pid > 0 && !waited) {
            ::kill(pid, SIGKILL);
            Wait();
        }
    }

    // Waits until the program handles the signal itself instead of dying of it.
    bool WaitUntilItCatches(int signalNumber)
    {
        // Polls every 20 ms for up to 20 seconds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            // The status file is a snapshot, so it is reopened on each pass.
            std::ifstream status("/proc/" + std::to_string(pid) + "/status");
            std::string line;
            while (std::getline(status, line)) {
                if (line.rfind("SigCgt:", 0) == 0 &&
                    (std::stoull(line.substr(7), nullptr, 16) >> (signalNumber - 1) & 1U) != 0)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The raw wait status.
    int Wait()
    {
        int status = -1;
        // Retries only on EINTR; any other failure returns -1.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // Marks the child reaped so the destructor does not kill it.
        waited = true;
        return status;
    }

    pid_t Pid() const { return pid; }
    // Reads the file at call time, so the result is complete only after Wait.
    std::string Out() const { return ReadFile(outPath); }
    std::string Err() const { return ReadFile(errPath); }

private:
    std::string outPath;
    std::string errPath;
    pid_t pid = -1;
    bool waited = false;
};

// name feeds CaseName for the test's name; outStart is a prefix that standard output must begin
// with.
struct EarlyCase
{
    const char* name;
    std::vector<std::string> args;
    const char* outStart;
};

class EarlyAnswerTest : public testing::TestWithParam<EarlyCase>
{
};

// Answered before any window exists: with no display to connect to, the toolkit would end the
// program with an error.
TEST_P(EarlyAnswerTest, ExitsZeroOnStandardOutputWithoutADisplay)
{
    const EarlyCase& row = GetParam();
    TempFolder scratch;
    // With the xcb platform and both display variables removed, there is no display to connect to.
    Program program(scratch, row.args,
                    {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}});
    const int status = program.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << program.Err();
    // rfind from position 0 returns 0 only when Out starts with outStart.
    EXPECT_EQ(program.Out().rfind(row.outStart, 0), 0U) << program.Out();
    EXPECT_EQ(program.Err(), "");
}

// HelpAfterOtherOptions shows that --help still answers early after other options, even a folder
// that does not exist.
INSTANTIATE_TEST_SUITE_P(Cases, EarlyAnswerTest,
                         testing::Values(EarlyCase{"Help", {"--help"}, "Usage: tovane [--folder DIR]"},
                                         EarlyCase{"ShortHelp", {"-h"}, "Usage: tovane [--folder DIR]"},
                                         EarlyCase{"HelpAfterOtherOptions",
                                                   {"--folder", "/nowhere", "--maintenance", "--help"},
                                                   "Usage: tovane [--folder DIR]"},
                                         EarlyCase{"Version", {"--version"}, "tovane 2.6\n"}),
                         CaseName{});

// Refusal means exit status 2 and the message on stderr, with nothing on stdout.
TEST(ProgramTest, UnknownOptionIsRefused)
{
    TempFolder scratch;
    Program program(scratch, {"--bogus"});
    const int status = program.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(program.Err().find("unknown option: --bogus"), std::string::npos) << program.Err();
    EXPECT_EQ(program.Out(), "");
}

TEST(ProgramTest, SelfTestPrintsWhatTheWindowListsAndStoresThePositions)
{
    TempFolder data;
    TempFolder scratch;
    WriteDataSet(data.Path(), SmallCountry(), 2, 1);
    Program program(scratch, {"--folder", data.Path(), "--self-test"});
    const int status = program.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << program.Err();
    EXPECT_EQ(program.Out(), "prefecture 北海道\nprefecture 青森県\nprefecture 東京都\nprefectures 3\n"
                             "selected 東京都 / 中央区\ntowns 1\n");
    // back() takes the last settings record in fuken.dat, the one written at close.
    const auto settings = ReadRecords<store::SettingsRecord>(data.PathOf("fuken.dat")).back();
    // Matches the printed selection: 東京都 is the third prefecture, index 2.
    EXPECT_EQ(settings.savedPrefectureIndex, 2);
    EXPECT_EQ(settings.savedCityIndex, 1);
}

// With an empty data folder, the self-test still prints a count of 0, exits 1 and leaves the
// folder empty.
TEST(ProgramTest, SelfTestPrintsWhatTheWindowWouldShowAndFails)
{
    TempFolder data;
    TempFolder scratch;
    Program program(scratch, {"--folder", data.Path(), "--self-test"});
    const int status = program.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(program.Err().find("tovane: [トヴァネ] 郵便番号データがありません"), std::string::npos) << program.Err();
    EXPECT_NE(program.Out().find("prefectures 0\n"), std::string::npos);
    EXPECT_EQ(ListFolder(data.Path()), "");
}

struct SignalCase
{
    const char* name;
    int signalNumber;
};

class SessionEndTest : public testing::TestWithParam<SignalCase>
{
};

// The session ends the program without closing its window: the positions are stored all the
// same. Positions that no longer fit the data make the window start at the top, so what close
// stores differs from what was there.
TEST_P(SessionEndTest, SignalClosesTheWindowNormally)
{
    TempFolder data;
    TempFolder scratch;
    // SmallCountry holds three prefectures, so the stored prefecture index 9 is out of range and
    // the window starts at 0 / 0.
    WriteDataSet(data.Path(), SmallCountry(), 9, 5);
    Program program(scratch, {"--folder", data.Path()});
    // A signal sent before the handler is installed would end the program by its default action.
    ASSERT_TRUE(program.WaitUntilItCatches(GetParam().signalNumber)) << program.Err();
    ASSERT_EQ(::kill(program.Pid(), GetParam().signalNumber), 0);
    const int status = program.Wait();
    // On failure, the message names the signal that ended the program.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << program.Err();
    const auto settings = ReadRecords<store::SettingsRecord>(data.PathOf("fuken.dat")).back();
    // 0 and 0, not the 9 and 5 that were written, show that close stored the positions.
    EXPECT_EQ(settings.savedPrefectureIndex, 0);
    EXPECT_EQ(settings.savedCityIndex, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SessionEndTest,
                         testing::Values(SignalCase{"Terminate", SIGTERM}, SignalCase{"Interrupt", SIGINT},
                                         SignalCase{"HangUp", SIGHUP}),
                         CaseName{});

} // namespace
