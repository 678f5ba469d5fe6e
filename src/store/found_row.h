#pragma once

#include "store/office_records.h"
#include "store/reading_records.h"
#include "store/records.h"

#include <cstdint>

// A row that a search, the resolver or a code's lookup found, as every answer carries it: the
// searches' lists, the command line's rows and batches, a converted list's places. What a row
// shows beyond its record is a field here, so that it reaches all of them.
namespace store {

// Which file a found row comes from.
enum class RowKind : uint8_t
{
    Area,    // a postcode record of ubinno.dat
    Office,  // an office's record of jigyosyo.dat
    Retired, // a code of haishi.dat: no longer in the data, nothing to copy
};

struct FoundRow
{
    RowKind kind = RowKind::Area;
    int32_t recordNumber = 0; // in ubinno.dat (Area) or jigyosyo.dat (Office), from 1; 0 for Retired
    // The record shown: an area row's fields with street and name blank; an office's; a retired
    // code's last record under the retired code.
    OfficeRecord record;
    TextField<10> retiredOn{}; // Retired: the date of the first edition without the code
    Reading reading;           // the readings of its names, where the folder has them
};

FoundRow AreaRow(const PostcodeRecord& record, int32_t recordNumber);
// AreaRow written over `row` in place, for a lookup that fills one row per record it reads.
void SetAreaRow(FoundRow& row, const PostcodeRecord& record, int32_t recordNumber);
FoundRow OfficeRow(const OfficeRecord& record, int32_t recordNumber);
FoundRow RetiredRow(const RetiredRecord& retired);

} // namespace store
