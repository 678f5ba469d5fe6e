#include "cli_runs.h"
#include "rebuild/output_file.h"
#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

// A file system of its own, small enough to fill: a tmpfs mounted while this lives (root only).
class SmallDisk
{
public:
    explicit SmallDisk(const std::string& size)
    {
        if (::geteuid() != 0) {
            refusal = "mounting a file system needs root";
            return;
        }
        if (::mkdir(path.c_str(), 0755) != 0 ||
            ::mount("tovane-test", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, ("size=" + size).c_str()) != 0) {
            refusal = std::string("mount -t tmpfs refused: ") + std::strerror(errno);
            return;
        }
        mounted = true;
    }
    ~SmallDisk()
    {
        if (mounted)
            ::umount2(path.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted; }
    const std::string& Refusal() const { return refusal; }
    // Ends in "/".
    const std::string& Path() const { return path; }
    uint64_t PageSize() const
    {
        struct statvfs fs
        {
        };
        return ::statvfs(path.c_str(), &fs) == 0 ? fs.f_bsize : 4096;
    }

    // Takes all the room but freeBytes (whole pages) with a file of its own.
    bool LeaveFree(uint64_t freeBytes)
    {
        struct statvfs fs
        {
        };
        if (::statvfs(path.c_str(), &fs) != 0)
            return false;
        const uint64_t room = static_cast<uint64_t>(fs.f_bavail) * fs.f_bsize;
        if (room < freeBytes)
            return false;
        const int fd = ::open((path + kFiller).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const bool filled = room == freeBytes || ::posix_fallocate(fd, 0, static_cast<off_t>(room - freeBytes)) == 0;
        ::close(fd);
        return filled && ::statvfs(path.c_str(), &fs) == 0 &&
               static_cast<uint64_t>(fs.f_bavail) * fs.f_bsize == freeBytes;
    }

    static constexpr const char* kFiller = "filler";

private:
    testsupport::TempFolder mountPoint;
    std::string path = mountPoint.PathOf("disk") + "/";
    std::string refusal;
    bool mounted = false;
};

// Where the space runs out, counted in what the new set of the nationwide file takes on the
// disk: its postcode file is written a buffer of whole records at a time while the rows are
// read; at their end the prefecture and city files and the postcode file's last part follow,
// and the index once it is sorted.
enum class RunsOut
{
    AtOnce,
    InTheRows,
    AfterTheRows,               // the postcode file's whole buffers fit, the prefectures do not
    AfterThePrefectures,        // ... and the prefectures, not the cities
    InThePostcodeFilesLastPart, // ... the cities too, and all of the postcode file but its last page
    OnePageShort,               // everything but the index's last page
};

struct FullDiskCase
{
    std::string name;
    RunsOut runsOut;
    // The file the refusal names, the first failure the rebuild notices: while the rows are
    // read, the postcode file. Later the other three files are written out on one thread and
    // the index on another; which of them is noticed first depends on which thread runs first,
    // and any data file may be named (nullptr).
    const char* named;
};

class FullDisk : public testing::TestWithParam<FullDiskCase>
{
};

TEST_P(FullDisk, RefusesTheRebuildAndKeepsTheOldFiles)
{
    const FullDiskCase& c = GetParam();
    SmallDisk disk("24m");
    if (!disk.Mounted())
        GTEST_SKIP() << "no file system of its own to fill: " << disk.Refusal();
    testsupport::TempFolder scratch;
    testsupport::WriteDataSet(disk.Path(), testsupport::SmallCountry());

    // The new set's sizes, from a rebuild of the same source where there is room.
    testsupport::TempFolder reference;
    ASSERT_EQ(processtest::RunCli(scratch.Path(),
                                  {"rebuild", "--folder", reference.Path(), "--source", TOVANE_SHIPPED_SOURCE})
                  .status,
              0);
    auto sizeOf = [&](const char* name) { return std::filesystem::file_size(reference.PathOf(name)); };
    const uint64_t page = disk.PageSize();
    // What a file of so many bytes takes on the disk: whole pages.
    auto taken = [&](uint64_t bytes) { return (bytes + page - 1) / page * page; };
    const uint64_t postcodeFile = sizeOf("ubinno.dat");
    const uint64_t buffer = rebuild::kOutputBufferSize / 130u * 130u;
    const uint64_t buffers = taken(postcodeFile / buffer * buffer);
    const uint64_t prefectures = taken(sizeOf("fuken.dat"));
    const uint64_t firstThree = prefectures + taken(sizeOf("city.dat")) + taken(postcodeFile);
    const uint64_t index = taken(sizeOf("ubinind.dat"));
    uint64_t freeBytes = 0;
    switch (c.runsOut) {
    case RunsOut::AtOnce:
        freeBytes = 0;
        break;
    case RunsOut::InTheRows:
        freeBytes = buffers / 2 / page * page;
        break;
    case RunsOut::AfterTheRows:
        freeBytes = buffers;
        break;
    case RunsOut::AfterThePrefectures:
        freeBytes = buffers + prefectures;
        break;
    case RunsOut::InThePostcodeFilesLastPart:
        freeBytes = firstThree - page;
        break;
    case RunsOut::OnePageShort:
        freeBytes = firstThree + index - page;
        break;
    }
    ASSERT_TRUE(disk.LeaveFree(freeBytes)) << freeBytes << " bytes free";
    const testsupport::FolderSnapshot before = testsupport::Snapshot(disk.Path(), SmallDisk::kFiller);

    const processtest::CliRun run =
        processtest::RunCli(scratch.Path(), {"rebuild", "--folder", disk.Path(), "--source", TOVANE_SHIPPED_SOURCE});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    const std::vector<std::string> files =
        c.named != nullptr ? std::vector<std::string>{c.named}
                           : std::vector<std::string>{"fuken.dat", "city.dat", "ubinno.dat", "ubinind.dat"};
    EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const std::string& file) {
        return run.err.find("新しいデータファイル「" + file + "」を書き込めません（" + std::strerror(ENOSPC) +
                            "）。ディスクの空き容量") != std::string::npos;
    })) << run.err;
    EXPECT_NE(run.err.find("データファイルは元のままです。"), std::string::npos) << run.err;
    EXPECT_EQ(testsupport::SnapshotDifference(testsupport::WithLockFile(before),
                                              testsupport::Snapshot(disk.Path(), SmallDisk::kFiller)),
              "");

    // Nothing of the new set is left; a search, which writes nothing, answers from the old one.
    const processtest::CliRun found =
        processtest::RunCli(scratch.Path(), {"number", "--folder", disk.Path(), "1000001"});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out, "7\t1000001\t東京都\t千代田区\t千代田\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, FullDisk,
                         testing::Values(FullDiskCase{"NoRoomAtAll", RunsOut::AtOnce, "ubinno.dat"},
                                         FullDiskCase{"RoomForHalfTheRows", RunsOut::InTheRows, "ubinno.dat"},
                                         FullDiskCase{"RoomForTheRowsOnly", RunsOut::AfterTheRows, nullptr},
                                         FullDiskCase{"NoRoomForTheCities", RunsOut::AfterThePrefectures, nullptr},
                                         FullDiskCase{"PostcodeFileOnePageShort", RunsOut::InThePostcodeFilesLastPart,
                                                      nullptr},
                                         FullDiskCase{"IndexOnePageShort", RunsOut::OnePageShort, nullptr}),
                         testsupport::CaseName());

} // namespace
