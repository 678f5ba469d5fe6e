#pragma once

#include "rebuild/rebuild_error.h"
#include "store/data_files.h"
#include "store/history.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Of jigyosyo.dat, when the rebuild read an offices file.
struct OfficeCounts
{
    int32_t rowCount = 0;  // records, one per row of JIGYOSYO.CSV
    int32_t codeCount = 0; // different codes among them
};

struct RebuildResult
{
    bool ok = false;
    RebuildCounts counts;
    OfficeCounts offices;            // zero when changes.officesRebuilt is false
    store::Date editionDate{};       // the area source's date: when the post office made the data
    store::Date officeEditionDate{}; // the offices source's, when there was one
    // The files read, as the user knows them (a path where the user chose the file); the offices'
    // empty when there was none.
    std::string sourceName;
    std::string officeSourceName;
    // The editions of the data this rebuild replaced, where the folder held any: of the area
    // codes, and of the offices (which stay in use when no offices file was read).
    std::optional<store::Date> replacedEditionDate;
    std::optional<store::Date> replacedOfficeEditionDate;
    // A source older than the data it replaced, read because RebuildOptions::allowOlder asked for
    // it: a step back in time, whose codes are compared with nothing and recorded neither as
    // retired (haishi.dat) nor as changed (henko.dat). changes.compared (officesCompared) is
    // false for it.
    bool olderEdition = false;
    bool olderOfficeEdition = false;
    // What changed against the set this rebuild replaced (also in the new henko.dat).
    store::ChangeSummary changes;
    int32_t retiredCount = 0; // entries of the new haishi.dat
    RebuildError error;
};

struct RebuildOptions
{
    // The files the user chose: the post office's KEN_ALL.CSV and JIGYOSYO.CSV or their zips,
    // anywhere, in either order, each told by its content whatever its name (one path may be
    // empty, or both). A role no path fills is taken from the data folder: KEN_ALL.CSV, else
    // ken_all.zip (required); JIGYOSYO.CSV, else jigyosyo.zip (or no offices file).
    std::string sourcePath;
    std::string secondSourcePath;
    // The history to start from when the data folder holds no haishi.dat: the one an installed
    // program ships. Empty or missing: none.
    std::string historySeedPath;
    // Read a source that is an older edition than the data it would replace. By default such a
    // rebuild is refused (RebuildErrorKind::OlderEdition, both editions named) before anything
    // is written: going back loses the codes added since and would record live codes as retired.
    bool allowOlder = false;
    // For benchmarks and fuzzing only, which run rebuilds by the thousand. By default the new files reach the disk
    // before the first of them takes a data file's name, and the folder after the last, so that a power cut at any
    // moment leaves the old set or the new one; skipped, a cut soon after a rebuild can leave
    // the data files empty.
    bool skipSync = false;
};

// Turns the sources (see RebuildOptions) into fuken.dat, city.dat, ubinno.dat and ubinind.dat; with
// an offices file, into jigyosyo.dat and jigyoind.dat as well (without one, those of the folder
// stay as they are); and compares the new set with the one it replaces, code by code: haishi.dat
// gets the codes retired now (with their last record) added to the history it had, henko.dat holds
// this update's changes (none when there was no earlier set; the result's ChangeSummary says
// which). A source whose edition (its date, by the day) is older than the data of its kind in the
// folder is refused unless options.allowOlder; read, it records nothing in either file (see
// RebuildResult::olderEdition). The new files are written under other names beside the old ones,
// and take their names, each by a rename over the old file, once all are complete; readers that pin
// the folder (store::DataFolder::Pin) see the renames as one switch, since the folder's lock file
// keeps them out meanwhile. Killed during the renames, the rebuild leaves a mark in the lock file
// that has readers take the old set, and the next rebuild puts that set back in place before its
// own switch. The old files keep a second name until they go to the trash (a file the trash refuses
// is deleted). The new files carry the source's date (the file's or the zip entry's), the date the
// post office made the data; the office files their source's. On any failure the old files, the
// history included, stay exactly as they were (for the one exception see RebuildError) and nothing
// is left behind but the lock file, which stays once made. letEventsRunOnce is called once, when
// the sources have passed their first checks and before their rows are read; not at all when the
// rebuild is refused before that point. A second rebuild of the same folder waits until the first
// has ended.
RebuildResult RebuildDataFiles(const store::DataFolder& folder, platform::Trash& trash,
                               const std::function<void()>& letEventsRunOnce, const RebuildOptions& options = {});

// What a user should know of the editions a finished rebuild read, one sentence each (UTF-8),
// none when there is nothing to say: an older edition read on purpose (both editions named, and
// that nothing was recorded of it), and area codes and offices of two different editions now in
// use together (each named with its file, or as kept from before).
std::vector<std::string> EditionNotes(const RebuildResult& result);

} // namespace rebuild
