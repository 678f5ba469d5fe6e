// What only Windows does: locks between programs (LockFileEx), the switch of the data files while
// other programs hold them open, the Recycle Bin, Unicode and long paths, files another program
// holds without sharing them, and the errors Windows reports.
#include "platform/files.h"
#include "platform/folder_gate.h"
#include "platform/recycle_bin.h"
#include "platform/windows/wide.h"
#include "rebuild/rebuild.h"
#include "rebuild/source_text.h"
#include "store/data_files.h"
#include "store/folder_lock.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "support/permissions.h"
#include "support/processes.h"
#include "support/temp_folder.h"
#include "support/zip_files.h"

#include <gtest/gtest.h>

// windows.h first: the other Windows headers build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <future>
#include <shellapi.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace testsupport;
using namespace std::chrono_literals;

// This test program started again as another program that holds a folder's lock: it takes the
// lock (TOVANE_LOCK_MODE: shared, exclusive, rebuild, or rebuild-out for a rebuild that has
// locked the readers out), says so with the file "held", and keeps it until the file "release"
// appears. Not a test of its own: run only by HeldByAnotherProgram.
TEST(LockHolder, DISABLED_HoldsTheLockUntilReleased)
{
    const char* folder = std::getenv("TOVANE_LOCK_FOLDER");
    const char* mode = std::getenv("TOVANE_LOCK_MODE");
    ASSERT_TRUE(folder != nullptr && mode != nullptr);
    const std::string kind = mode;
    store::FolderLock lock(folder, kind == "shared"      ? store::FolderLock::Mode::Shared
                                   : kind == "exclusive" ? store::FolderLock::Mode::Exclusive
                                                         : store::FolderLock::Mode::Rebuild);
    ASSERT_TRUE(lock.Held()) << lock.OsError();
    if (kind == "rebuild-out") {
        ASSERT_TRUE(lock.LockReadersOut());
    }
    WriteFile(std::string(folder) + "held", "");
    while (!FileExists(std::string(folder) + "release"))
        std::this_thread::sleep_for(20ms);
}

class HeldByAnotherProgram
{
public:
    HeldByAnotherProgram(const TempFolder& data, const TempFolder& scratch, const std::string& mode)
        : folder(data),
          holder(scratch.Path(), TOVANE_WINDOWS_TEST,
                 {"--gtest_filter=LockHolder.DISABLED_HoldsTheLockUntilReleased", "--gtest_also_run_disabled_tests"},
                 {}, {"TOVANE_LOCK_FOLDER=" + data.Path(), "TOVANE_LOCK_MODE=" + mode})
    {
        const auto start = std::chrono::steady_clock::now();
        while (!FileExists(folder.PathOf("held")) && std::chrono::steady_clock::now() - start < 30s)
            std::this_thread::sleep_for(20ms);
    }
    bool Holds() const { return FileExists(folder.PathOf("held")); }
    ProgramRun Release()
    {
        WriteFile(folder.PathOf("release"), "");
        return holder.Wait();
    }

private:
    const TempFolder& folder;
    StartedProgram holder;
};

struct LockCase
{
    const char* name;
    const char* heldAs;           // by the other program
    store::FolderLock::Mode mode; // taken here
    bool waits;
};

class FolderLockBetweenPrograms : public testing::TestWithParam<LockCase>
{
};

// Readers share the lock; a rebuild keeps other rebuilds out from the start and readers only
// while it switches the files.
TEST_P(FolderLockBetweenPrograms, WaitsOnlyWhereTheOtherProgramKeepsItOut)
{
    TempFolder data, scratch;
    WriteFile(data.PathOf(std::string(store::kLockFileName)), "");
    HeldByAnotherProgram other(data, scratch, GetParam().heldAs);
    ASSERT_TRUE(other.Holds());

    std::atomic<bool> taken{false};
    std::thread taker([&] {
        store::FolderLock lock(data.Path(), GetParam().mode);
        taken = lock.Held();
    });
    const auto start = std::chrono::steady_clock::now();
    while (!taken && std::chrono::steady_clock::now() - start < (GetParam().waits ? 500ms : 20s))
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(taken.load(), !GetParam().waits);
    const ProgramRun held = other.Release();
    taker.join();
    EXPECT_TRUE(taken.load());
    EXPECT_EQ(held.status, 0) << held.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderLockBetweenPrograms,
    testing::Values(LockCase{"ReadersShare", "shared", store::FolderLock::Mode::Shared, false},
                    LockCase{"ExclusiveWaitsForAReader", "shared", store::FolderLock::Mode::Exclusive, true},
                    LockCase{"ReaderBesideARebuildThatReads", "rebuild", store::FolderLock::Mode::Shared, false},
                    LockCase{"ReaderWaitsForTheSwitch", "rebuild-out", store::FolderLock::Mode::Shared, true},
                    LockCase{"SecondRebuildWaits", "rebuild", store::FolderLock::Mode::Rebuild, true}),
    CaseName());

// The first start's gate is a mutex named after the folder's identity: two spellings of one
// folder meet at it.
TEST(FolderGateTest, SecondHolderWaitsWhateverTheSpelling)
{
    TempFolder data;
    std::string backslashes = data.Path();
    for (char& c : backslashes)
        if (c == '/')
            c = '\\';
    auto gate = std::make_unique<platform::FolderGate>(data.Path());
    std::atomic<bool> passed{false};
    std::thread second([&] {
        const platform::FolderGate again(backslashes);
        passed = true;
    });
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(passed.load());
    gate.reset();
    second.join();
    EXPECT_TRUE(passed.load());
}

std::vector<Row> OtherCountry()
{
    std::vector<Row> rows;
    for (int i = 0; i < 30; ++i)
        rows.push_back({"沖縄県", "市" + std::to_string(i / 7), "町" + std::to_string(i),
                        std::to_string(1000000 + (i * 7919) % 90000)});
    return rows;
}

// Items in the Recycle Bin of the drive that holds path.
long long RecycledItems(const std::string& path)
{
    SHQUERYRBINFO info{};
    info.cbSize = sizeof info;
    const std::wstring root = platform::windows::Wide(path.substr(0, 3));
    return SUCCEEDED(SHQueryRecycleBinW(root.c_str(), &info)) ? info.i64NumItems : -1;
}

ProgramRun RunCli(const TempFolder& scratch, const std::vector<std::string>& args)
{
    return RunProgram(scratch.Path(), TOVANE_CLI, args);
}

// While a search holds the data files open (mapped, as the searches hold them), another program
// rebuilds the folder again and again: every rebuild succeeds, every search in between answers
// from one whole set, the search that held the files keeps reading its own, and the old files
// go to the Recycle Bin.
TEST(SwitchWhileOthersRead, RebuildsSucceedAndSearchesAnswerFromOneWholeSet)
{
    TempFolder data, sources, scratch, searches;
    const std::string first = sources.PathOf("KEN_ALL.CSV");
    const std::string second = sources.PathOf("ken_all.zip");
    WriteFile(first, buildtest::SourceText(SmallCountry()));
    WriteFile(second, ZipBytes({ZipEntry{"KEN_ALL.CSV", buildtest::SourceText(OtherCountry())}}));
    FakeTrash trash;
    std::string answers[2];
    for (int set = 0; set < 2; ++set) {
        rebuild::RebuildOptions options;
        options.sourcePath = set == 0 ? second : first;
        ASSERT_TRUE(rebuild::RebuildDataFiles(store::DataFolder(data.Path()), trash, {}, options).ok);
        const ProgramRun search = RunCli(searches, {"number", "--folder", data.Path(), "1"});
        ASSERT_EQ(search.status, 0) << search.err;
        answers[1 - set] = search.out;
    }
    ASSERT_NE(answers[0], answers[1]);

    // A window's search: the set pinned, the postcode records mapped.
    const store::DataFolder pinned = store::DataFolder(data.Path()).Pin();
    store::DataFiles files(pinned);
    ASSERT_FALSE(files.OpenFile(store::DataFile::Postcode));
    store::HeldRecords held;
    store::RecordFile& postcodes = files.File(store::DataFile::Postcode);
    ASSERT_FALSE(postcodes.Hold(postcodes.RecordCount(), held));
    const std::string heldBefore(held.Record(1), static_cast<std::size_t>(held.Count()) * store::kPostcodeRecordSize);
    const long long recycledBefore = RecycledItems(data.Path());

    // Back and forth between two editions: the older one asked for each time.
    constexpr int kRebuilds = 6;
    auto rebuilds = std::async(std::launch::async, [&] {
        std::string failures;
        for (int round = 0; round < kRebuilds; ++round) {
            const ProgramRun run = RunCli(scratch, {"rebuild", "--folder", data.Path(), "--allow-older", "--source",
                                                    round % 2 == 0 ? second : first});
            if (run.status != 0)
                failures += "rebuild " + std::to_string(round) + ": " + run.err;
        }
        return failures;
    });
    int fromEach[2] = {0, 0};
    while (rebuilds.wait_for(0s) != std::future_status::ready) {
        const ProgramRun search = RunCli(searches, {"number", "--folder", data.Path(), "1"});
        ASSERT_EQ(search.status, 0) << search.err;
        ASSERT_EQ(search.err, "");
        ASSERT_TRUE(search.out == answers[0] || search.out == answers[1]) << search.out;
        ++fromEach[search.out == answers[0] ? 0 : 1];
    }
    EXPECT_EQ(rebuilds.get(), "");
    std::printf("searches during the rebuilds: %d from the first set, %d from the second\n", fromEach[0], fromEach[1]);

    EXPECT_EQ(std::string(held.Record(1), heldBefore.size()), heldBefore);
    std::string readAgain(heldBefore.size(), '\0');
    ASSERT_FALSE(postcodes.ReadRange(1, held.Count(), readAgain.data()));
    EXPECT_EQ(readAgain, heldBefore);
    // Each rebuild's four replaced area files, its history and its changes.
    EXPECT_GE(RecycledItems(data.Path()) - recycledBefore, 4 * kRebuilds);
    EXPECT_EQ(ListFolder(data.Path()).find(".old"), std::string::npos) << ListFolder(data.Path());
}

// A file another program holds open (sharing it for deletion, as every program here opens its
// files) goes to the Recycle Bin all the same; a path too deep for the shell is refused and
// left where it is, and the rebuild then removes the file itself.
TEST(RecycleBinTest, TakesFilesOthersHoldOpenAndRefusesPathsTooDeep)
{
    TempFolder folder;
    const std::string path = folder.PathOf("ubinno.dat.old");
    WriteFile(path, "old records");
    const int reader = platform::OpenFile(path, platform::OpenFor::Reading);
    ASSERT_GE(reader, 0);
    const long long before = RecycledItems(path);
    platform::RecycleBin bin;
    EXPECT_TRUE(bin.MoveToTrashAs(path, folder.PathOf("ubinno.dat")));
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(RecycledItems(path), before + 1);
    char byte = 0;
    EXPECT_EQ(platform::ReadAt(reader, &byte, 1, 0), 1); // the reader keeps its file
    platform::CloseFile(reader);

    std::string deep = folder.Path();
    while (deep.size() < 300) {
        deep += "0123456789abcdef/";
        ASSERT_EQ(platform::MakeFolder(deep), 0) << deep.size();
    }
    WriteFile(deep + "x.old", "old");
    EXPECT_FALSE(bin.MoveToTrash(deep + "x.old"));
    EXPECT_TRUE(FileExists(deep + "x.old"));
}

struct DeepCase
{
    const char* name;
    std::string (*folderIn)(const TempFolder& base); // the data folder, made under base
};

// The folder with its parents made; path ends in "/".
std::string MadeFolder(std::string path)
{
    for (std::size_t i = 0; i < path.size(); ++i)
        if (path[i] == '/' && i > 0 && !platform::IsFolder(path.substr(0, i)))
            platform::MakeFolder(path.substr(0, i));
    return path;
}

class PathsOnWindows : public testing::TestWithParam<DeepCase>
{
};

// The command line's arguments, the data folder and the sources under Unicode names a Windows
// user has (C:\Users\山田\…), and under a path past the classic 260 characters: the rebuild,
// the searches and the conversion work as anywhere else.
TEST_P(PathsOnWindows, RebuildSearchAndConvertWork)
{
    TempFolder base, scratch;
    const std::string data = GetParam().folderIn(base);
    const std::string zip = MadeFolder(base.PathOf("ダウンロード/")) + "ken_all (山田).zip";
    WriteFile(zip, ZipBytes({ZipEntry{"KEN_ALL.CSV", buildtest::SourceText(SmallCountry())}}));

    const ProgramRun rebuilt = RunCli(scratch, {"rebuild", "--folder", data, "--source", zip});
    ASSERT_EQ(rebuilt.status, 0) << rebuilt.err;
    EXPECT_EQ(rebuilt.out.rfind("都道府県データ数＝", 0), 0u) << rebuilt.out;
    const ProgramRun number = RunCli(scratch, {"number", "--folder", data, "1000001"});
    EXPECT_EQ(number.status, 0) << number.err;
    EXPECT_EQ(number.out, "7\t1000001\t東京都\t千代田区\t千代田\n");
    const ProgramRun located = RunCli(scratch, {"locate", "--folder", data, "東京都千代田区丸の内１丁目２－３"});
    EXPECT_EQ(located.out, "8\t1000005\t東京都\t千代田区\t丸の内\t町域・番地まで一致\n") << located.err;

    WriteFile(data + "顧客.csv", "氏名,住所\n山田,東京都千代田区丸の内1-2-3\n");
    const ProgramRun converted =
        RunCli(scratch, {"convert", "--folder", data, data + "顧客.csv", data + "顧客_番号.csv"});
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(ReadFile(data + "顧客_番号.csv"), "\xEF\xBB\xBF氏名,住所,郵便番号,候補数,状態\r\n山田,"
                                                "東京都千代田区丸の内1-2-3,100-0005,1,町域・番地まで一致\r\n");

    // Again over the set just built: the old files leave no second name behind.
    const ProgramRun again = RunCli(scratch, {"rebuild", "--folder", data, "--source", zip});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(ListFolder(data).find(".old"), std::string::npos) << ListFolder(data);
}

INSTANTIATE_TEST_SUITE_P(Folders, PathsOnWindows,
                         testing::Values(DeepCase{"Japanese",
                                                  [](const TempFolder& base) {
                                                      return MadeFolder(base.PathOf("データ/郵便/"));
                                                  }},
                                         DeepCase{"PastTheClassicLimit",
                                                  [](const TempFolder& base) {
                                                      std::string path = base.PathOf("長いフォルダー名/");
                                                      while (path.size() < 320)
                                                          path += "0123456789abcdef/";
                                                      return MadeFolder(path);
                                                  }}),
                         CaseName());

// A file open in another program that shares it with no one (Excel holds the CSV it shows so):
// the rebuild says which file and what to do, and the data stays as it was.
TEST(HeldWithoutSharing, SourceOrDataFileStopsTheRebuildAndKeepsTheData)
{
    for (const char* held : {"KEN_ALL.CSV", "ubinno.dat"}) {
        TempFolder data, scratch;
        WriteDataSet(data.Path(), SmallCountry());
        WriteFile(data.PathOf("KEN_ALL.CSV"), buildtest::SourceText(OtherCountry()));
        const FolderSnapshot before = Snapshot(data.Path());
        ProgramRun run;
        {
            UnreadableFile heldElsewhere(data.PathOf(held));
            ASSERT_TRUE(heldElsewhere.Active());
            run = RunCli(scratch, {"rebuild", "--folder", data.Path()});
        }
        EXPECT_EQ(run.status, 1) << held;
        EXPECT_NE(run.err.find(std::string("「") + held + "」"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("ほかのプログラムがファイルを開いたままにしています"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("そのファイルを閉じてから"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("データファイルは元のままです。"), std::string::npos) << run.err;
        FolderSnapshot after = Snapshot(data.Path());
        after.erase(std::string(store::kLockFileName)); // made or not, depending on where it stopped
        EXPECT_EQ(SnapshotDifference(before, after), "") << held;
    }
}

// Windows' errors are told as the errno values the program's messages know.
TEST(WindowsErrors, AreToldAsTheNearestErrno)
{
    using platform::windows::ErrnoOf;
    EXPECT_EQ(ErrnoOf(ERROR_FILE_NOT_FOUND), ENOENT);
    EXPECT_EQ(ErrnoOf(ERROR_PATH_NOT_FOUND), ENOENT);
    EXPECT_EQ(ErrnoOf(ERROR_ACCESS_DENIED), EACCES);
    EXPECT_EQ(ErrnoOf(ERROR_SHARING_VIOLATION), EBUSY);
    EXPECT_EQ(ErrnoOf(ERROR_LOCK_VIOLATION), EBUSY);
    EXPECT_EQ(ErrnoOf(ERROR_WRITE_PROTECT), EROFS);
    EXPECT_EQ(ErrnoOf(ERROR_DISK_FULL), ENOSPC);
    EXPECT_EQ(ErrnoOf(ERROR_FILENAME_EXCED_RANGE), ENAMETOOLONG);
    EXPECT_EQ(ErrnoOf(ERROR_ALREADY_EXISTS), EEXIST);
}

} // namespace
