#pragma once

#include "rebuild/rebuild_error.h"
#include "store/data_files.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {
class Trash;
}

namespace rebuild {

// While a rebuild runs, the new data files stand beside the old ones under the data file's
// name with the first suffix, and a second name of each old file with the second.
inline constexpr std::string_view kNewFileSuffix = ".new";
inline constexpr std::string_view kOldFileSuffix = store::kOldFileSuffix;

// Records in the four new files: prefectureCount includes the closing record.
struct RebuildCounts
{
    int32_t prefectureCount = 0;
    int32_t cityCount = 0;
    int32_t postcodeCount = 0;
    int32_t indexCount = 0;
};

struct RebuildResult
{
    bool ok = false;
    RebuildCounts counts;
    RebuildError error;
};

struct RebuildOptions
{
    // The post office's zip (a name ending in ".zip") or KEN_ALL.CSV itself, anywhere; empty:
    // KEN_ALL.CSV in the data folder, or where it is not, ken_all.zip there.
    std::string sourcePath;
    // For benchmarks and fuzzing only, which run rebuilds by the thousand. By default the four new files reach the disk
    // before the first of them takes a data file's name, and the folder after the last, so that a power cut at any
    // moment leaves the old set or the new one; skipped, a cut soon after a rebuild can leave
    // the data files empty.
    bool skipSync = false;
};

// Turns the source (see RebuildOptions::sourcePath) into fuken.dat, city.dat, ubinno.dat and
// ubinind.dat. The new files are written under other names beside the old ones, and take their
// names, each by a rename over the old file, once all four are complete; readers that pin the
// folder (store::DataFolder::Pin) see the four renames as one switch, since the folder's lock
// file keeps them out meanwhile. Killed during the renames, the rebuild leaves a mark in the
// lock file that has readers take the old set, and the next rebuild puts that set back in place
// before its own switch. The old files keep a second name until they go to the trash (a
// file the trash refuses is deleted). The new files carry the source's date (the file's or the
// zip entry's), the date the post office made the data. On any failure the old files stay
// exactly as they were (for the one exception see RebuildError) and nothing is left behind but
// the lock file, which stays once made. letEventsRunOnce is called once, when the source has
// passed its first checks and before its rows are read; not at all when the rebuild is refused
// before that point. A second rebuild of the same folder waits until the first has ended.
RebuildResult RebuildDataFiles(const store::DataFolder& folder, platform::Trash& trash,
                               const std::function<void()>& letEventsRunOnce, const RebuildOptions& options = {});

} // namespace rebuild
