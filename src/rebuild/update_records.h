#pragma once

#include "rebuild/rebuild_error.h"
#include "rebuild/set_comparison.h"
#include "store/data_files.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The records of haishi.dat and henko.dat, made from what the comparisons found.
namespace rebuild {

// The local date of a time in nanoseconds since 1970; "2026-04-27".
store::Date DateOf(int64_t ns);
std::string DateText(const store::Date& date);

// The history a rebuild adds to: haishi.dat of the pinned set it replaces, or where there is
// none, the file at seedPath (none when that is empty or missing). Whole records only. A history
// that is there but cannot be read stops the rebuild, since writing a new one would lose it.
RebuildError ReadHistory(const store::DataFolder& pinnedOld, const std::string& seedPath, std::string& records);

// The new haishi.dat: every entry of the old history (sorted by code where it was not, one per
// code, of several the last), the codes retired now put in place of their entries. Of a code
// retired from both files at once, the area code's entry is kept.
std::string MergeHistory(std::string_view old, const std::vector<CodeChange>& area, const std::string& areaDate,
                         const std::vector<CodeChange>& offices, const std::string& officeDate);

// The new henko.dat: both lists, every record in the office layout, sorted by code, change and
// source.
std::string ChangeRecords(const std::vector<CodeChange>& area, const std::vector<CodeChange>& offices);

} // namespace rebuild
