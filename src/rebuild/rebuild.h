#pragma once

#include "rebuild/rebuild_error.h"
#include "store/data_files.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace platform {
class Trash;
}

namespace rebuild {

// While a rebuild runs, the new data files stand beside the old ones under the data file's
// name with the first suffix, and a second name of each old file with the second.
inline constexpr std::string_view kNewFileSuffix = ".new";
inline constexpr std::string_view kOldFileSuffix = ".old";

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
    // Waits until the new files are on the disk before they replace the old ones, so that even
    // a power cut right after the rebuild cannot leave empty data files behind. Off by default:
    // it makes the rebuild a third slower again, while the old files are kept in the trash and
    // KEN_ALL.CSV stays for another rebuild.
    bool syncBeforeReplace = false;
};

// Turns KEN_ALL.CSV in the folder into fuken.dat, city.dat, ubinno.dat and ubinind.dat.
// The new files are written under other names beside the old ones and take their place only
// once all four are complete; the old files go to the trash (a file the trash refuses is
// replaced). On any failure the old files stay exactly as they were (for the one exception
// see RebuildError) and no other file is left behind. letEventsRunOnce is called once, when
// the source has passed its first checks and before its rows are read; not at all when the
// rebuild is refused before that point.
RebuildResult RebuildDataFiles(const store::DataFolder& folder, platform::Trash& trash,
                               const std::function<void()>& letEventsRunOnce, const RebuildOptions& options = {});

} // namespace rebuild
