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
    std::string code;       // field 3 (JIGYOSYO.CSV: 8), code page 932, without its quotes
    std::string prefecture; // field 7 (4)
    std::string city;       // field 8 (5)
    std::string town;       // field 9 (6)
    std::string street;     // JIGYOSYO.CSV field 7
    std::string name;       // JIGYOSYO.CSV field 3
};

struct ReferenceSource
{
    std::vector<ReferenceRow> rows;                                   // the good rows before the first bad line
    rebuild::RebuildErrorKind kind = rebuild::RebuildErrorKind::None; // None: every line is a row
    int32_t line = 0;
    int32_t field = 0;
};

// Line by line: the file's start, each line's bytes, quotes, the 15 fields (JIGYOSYO.CSV: 13)
// and the numbers.
ReferenceSource ReadSourcePlainly(std::string_view bytes, bool offices = false);

// The fields of the first line as a rebuild counts them to tell KEN_ALL.CSV from JIGYOSYO.CSV:
// the commas outside quotes before the first line feed within the first megabyte, plus one.
int32_t FirstLineFields(std::string_view bytes);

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

// jigyosyo.dat and jigyoind.dat of these office rows.
struct OfficeBytes
{
    std::string jigyosyo;
    std::string jigyoind;
};
OfficeBytes ModelOffices(const std::vector<ReferenceRow>& rows);

// A records file and its index, as the comparison of two sets reads them.
struct IndexedRecords
{
    std::string records;
    std::string index;
    int32_t recordSize = 0;
};

// haishi.dat and henko.dat of a rebuild, compared plainly, code by code: every code's rows in
// index order as the index files give them, the sets of whole records compared. An empty old
// set is no set: nothing is compared. Offices without a new set are not compared either.
struct UpdateBytes
{
    std::string haishi;
    std::string henko;
};
UpdateBytes ModelUpdate(const IndexedRecords& oldArea, const IndexedRecords& newArea, const IndexedRecords& oldOffices,
                        const IndexedRecords* newOffices, const std::string& oldHistory, const std::string& areaDate,
                        const std::string& officeDate);

// The invariants every finished data set keeps: whole records, every link inside its file,
// every city and postcode record named by exactly one range, the closing record last, one
// index entry per postcode record in ascending order of entries. Empty when all hold, else
// what failed.
std::string CheckConsistentSet(const DataSetBytes& files, const rebuild::RebuildCounts& counts);

} // namespace fuzzsupport
