#include "cli_runs.h"
#include "store/data_files.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using processtest::CliRun;
using processtest::DataSet;

// A rebuild killed at any moment, as by the system or a user's kill -9, must leave what a
// search reads one whole set, the old or the new; whatever else it leaves, the next rebuild
// must clear away.
class KilledRebuild : public testing::Test
{
protected:
    // Two different sets of data files, from two stretches of the nationwide file that
    // overlap, so that one code is in both; the folder holds the first.
    void MakeSets(int rows)
    {
        const std::string whole = testsupport::ReadFile(TOVANE_SHIPPED_SOURCE);
        const int starts[2] = {1, rows / 2 + 1};
        code = processtest::CodeOfLine(processtest::SourceLines(whole, starts[1], 1));
        for (int set = 0; set < 2; ++set) {
            sources[set] = sourceFolder.PathOf(std::to_string(set) + ".csv");
            testsupport::WriteFile(sources[set], processtest::SourceLines(whole, starts[set], rows));
            testsupport::TempFolder alone;
            const auto begin = std::chrono::steady_clock::now();
            const CliRun built = Rebuild(alone.Path(), set);
            took[set] = std::chrono::steady_clock::now() - begin;
            ASSERT_EQ(built.status, 0) << built.err;
            sets[set] = processtest::ReadNamedSet(alone.Path());
            const CliRun found = processtest::RunCli(scratch.Path(), {"number", "--folder", alone.Path(), code});
            ASSERT_EQ(found.status, 0) << found.err;
            ASSERT_NE(found.out, "") << "code " << code << " is in set " << set;
            answers[set] = found.out;
        }
        ASSERT_NE(answers[0], answers[1]);
        const auto begin = std::chrono::steady_clock::now();
        ASSERT_EQ(Rebuild(folder.Path(), 0).status, 0);
        took[2] = std::chrono::steady_clock::now() - begin;
        std::sort(std::begin(took), std::end(took));
    }

    // How long a whole rebuild takes here, the median of three.
    std::chrono::microseconds Duration() const
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(took[1]);
    }

    CliRun Rebuild(const std::string& dataFolder, int set)
    {
        return processtest::RunCli(scratch.Path(), RebuildArgs(dataFolder, set));
    }

    std::vector<std::string> RebuildArgs(const std::string& dataFolder, int set) const
    {
        return {"rebuild", "--folder", dataFolder, "--source", sources[set]};
    }

    // Which set every file matches, -1 when they match no one set.
    int WhichSet(const DataSet& files) const
    {
        for (int set = 0; set < 2; ++set)
            if (files == sets[set])
                return set;
        return -1;
    }

    // Each file against the two sets: "fuken.dat: set 1, city.dat: 4096 bytes of neither, ...".
    std::string Describe(const DataSet& files) const
    {
        std::string out;
        for (std::size_t i = 0; i < processtest::kSetFiles.size(); ++i) {
            out += std::string(store::FileName(processtest::kSetFiles[i])) + ": ";
            if (!files[i])
                out += "missing";
            else if (files[i] == sets[0][i])
                out += "set 0";
            else if (files[i] == sets[1][i])
                out += "set 1";
            else
                out += std::to_string(files[i]->size()) + " bytes of neither set";
            out += ", ";
        }
        return out + "folder: " + testsupport::ListFolder(folder.Path());
    }

    // What a stopped rebuild left: the set a search reads is whole, every data file's name
    // holds a whole file of one set, and a search answers from that set. Returns that set.
    int CheckLeftBehind()
    {
        const DataSet read = processtest::ReadPinnedSet(folder.Path());
        const int set = WhichSet(read);
        EXPECT_NE(set, -1) << "a search reads " << Describe(read);
        const DataSet named = processtest::ReadNamedSet(folder.Path());
        for (std::size_t i = 0; i < processtest::kSetFiles.size(); ++i)
            EXPECT_TRUE(named[i] == sets[0][i] || named[i] == sets[1][i])
                << store::FileName(processtest::kSetFiles[i]) << " is half-written: " << Describe(named);
        if (set != -1) {
            const CliRun found = processtest::RunCli(scratch.Path(), {"number", "--folder", folder.Path(), code});
            EXPECT_EQ(found.status, 0) << found.err;
            EXPECT_EQ(found.out, answers[set]);
        }
        return set;
    }

    // The data files and the lock alone: nothing under a ".new" or ".old" name. The history and
    // the changes are there once a rebuild has ended.
    bool Clean() const
    {
        const std::string listed = testsupport::ListFolder(folder.Path());
        return (listed == "city.dat cityyomi.dat fuken.dat tovane.lock ubinind.dat ubinno.dat yomi.dat" ||
                listed ==
                    "city.dat cityyomi.dat fuken.dat haishi.dat henko.dat tovane.lock ubinind.dat ubinno.dat yomi.dat") &&
               testsupport::ReadFile(folder.PathOf("tovane.lock")).empty();
    }

    // The next rebuild, to the other set, succeeds and leaves nothing behind.
    int CheckNextRebuildCleansUp(int setReadNow)
    {
        const int next = 1 - setReadNow;
        const CliRun run = Rebuild(folder.Path(), next);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(Clean()) << testsupport::ListFolder(folder.Path());
        EXPECT_EQ(WhichSet(processtest::ReadPinnedSet(folder.Path())), next);
        return next;
    }

    testsupport::TempFolder folder;
    testsupport::TempFolder sourceFolder;
    testsupport::TempFolder scratch;
    std::string sources[2];
    DataSet sets[2];
    std::string code;
    std::string answers[2];
    std::chrono::steady_clock::duration took[3]{};
};

// Kills spread at random over the whole rebuild, the process started included: reading the
// source, writing and syncing the new files, the switch and the trash. Every second rebuild
// starts over what the killed one before it left.
TEST_F(KilledRebuild, LeavesOneWholeSetWhereverItIsKilled)
{
    constexpr int kKills = 40;
    MakeSets(20000);
    if (HasFatalFailure())
        return;
    const char* given = std::getenv("TOVANE_KILL_SEED");
    const unsigned seed =
        given != nullptr ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (run again with TOVANE_KILL_SEED=" + std::to_string(seed) + ")");
    std::mt19937 random(seed);
    const std::chrono::microseconds spread = Duration() * 5 / 4;
    std::uniform_int_distribution<long> delay(0, spread.count());

    int current = 0;
    int killedPartWay = 0;
    int leftSomething = 0;
    for (int kill = 1; kill <= kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const pid_t pid = processtest::StartCli(scratch.Path(), RebuildArgs(folder.Path(), 1 - current));
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(pid, SIGKILL);
        const CliRun run = processtest::WaitCli(scratch.Path(), pid);
        ASSERT_TRUE(run.started);
        if (run.killed)
            ++killedPartWay;
        else
            EXPECT_EQ(run.status, 0) << run.err;
        current = CheckLeftBehind();
        ASSERT_NE(current, -1);
        if (!Clean())
            ++leftSomething;
        if (kill % 2 == 0 && !Clean())
            current = CheckNextRebuildCleansUp(current);
        if (HasFailure())
            return;
    }
    // Kills after the end prove nothing; most must land while the rebuild runs.
    EXPECT_GE(killedPartWay, kKills / 4) << "spread over " << spread.count() << " us";
    std::printf("%d of %d rebuilds killed part-way over %ld us; %d left files for the next rebuild\n", killedPartWay,
                kKills, static_cast<long>(spread.count()), leftSomething);
}

// Killed just before each of its changes to a name, in turn, a rebuild leaves one whole set
// each time: the riskiest moments (the four renames, the old files' second names, the trash)
// each taken on purpose rather than by chance.
TEST_F(KilledRebuild, EveryChangeOfANameIsASafePlaceToStop)
{
    MakeSets(4000);
    if (HasFatalFailure())
        return;
    int current = 0;
    int n = 1;
    for (;; ++n) {
        ASSERT_LT(n, 200) << "a rebuild changes names without end";
        SCOPED_TRACE("killed before name change " + std::to_string(n));
        // The trash tries one name after another for a file whose name it holds already; an
        // empty one keeps the count of changes the same from run to run.
        std::filesystem::remove_all(scratch.PathOf("data-home"));
        const CliRun run =
            processtest::RunCliKilledBeforeNameChange(scratch.Path(), RebuildArgs(folder.Path(), 1 - current), n);
        if (!run.started)
            GTEST_SKIP() << "the system refuses to trace tovane-cli (ptrace), so it cannot be stopped at a given call";
        if (!run.killed) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(Clean()) << testsupport::ListFolder(folder.Path());
            EXPECT_EQ(WhichSet(processtest::ReadPinnedSet(folder.Path())), 1 - current);
            break;
        }
        current = CheckLeftBehind();
        ASSERT_NE(current, -1);
        current = CheckNextRebuildCleansUp(current);
        if (HasFailure())
            return;
    }
    // The four new files' creation, the switch of four files and their trash at the least.
    EXPECT_GE(n, 12);
    std::printf("killed before each of %d changes of a name\n", n - 1);
}

} // namespace
