#pragma once

#include "rebuild/rebuild.h"
#include "rebuild/rebuild_error.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// KEN_ALL.CSV and the data files as the rules describe them, written plainly and apart from
// the program's single-pass reader and rebuild, so a fuzz target can compare the two.
namespace fuzzsupport {

struct ReferenceRow
{
    std::string code;       // field 3, code page 932, without its quotes
    std::string prefecture; // field 7
    std::string city;       // field 8
    std::string town;       // field 9
};

struct ReferenceSource
{
    std::vector<ReferenceRow> rows;                                   // the good rows before the first bad line
    rebuild::RebuildErrorKind kind = rebuild::RebuildErrorKind::None; // None: every line is a row
    int32_t line = 0;
    int32_t field = 0;
};

// Line by line: the file's start, each line's bytes, quotes, the 15 fields and the numbers.
ReferenceSource ReadSourcePlainly(std::string_view bytes);

struct DataSetBytes
{
    std::string fuken;
    std::string city;
    std::string ubinno;
    std::string ubinind;
};

// The four files a rebuild of these rows writes: runs of names, the closing record, the index
// sorted by its entries.
DataSetBytes ModelRebuild(const std::vector<ReferenceRow>& rows);

// The invariants every finished data set keeps: whole records, every link inside its file,
// every city and postcode record named by exactly one range, the closing record last, one
// index entry per postcode record in ascending order of entries. Empty when all hold, else
// what failed.
std::string CheckConsistentSet(const DataSetBytes& files, const rebuild::RebuildCounts& counts);

} // namespace fuzzsupport
