#pragma once

#include "lookup/index_entries.h"
#include "store/data_files.h"
#include "store/fault.h"
#include "store/found_row.h"
#include "store/record_file.h"
#include "store/records.h"
#include "store/row_readings.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Whole codes answered from memory: a code's first record in index order and how many records
// share it. For lists and batches, which ask for many codes.
namespace lookup {

inline constexpr std::size_t kCodeLength = 7;

// A code's answer: its first row (an office's or a retired code's as such) and how many rows
// share the code.
struct CodeAnswer
{
    bool found = false; // else no such code
    // Area: the code's first record in index order. Office: its first office in jigyosyo.dat.
    // Retired: the code's last address. Its readings: of an area code whose rows read the first
    // row's town in more than one way, each of them (RowReadings::AddTownReading).
    store::FoundRow row;
    // The area records that share the code (Area) or the offices (Office); 1 for Retired.
    int32_t count = 0;
};

class CodeLookup
{
public:
    // Reads the folder's index and postcode records into memory, and its offices and retired
    // codes where it has them (pass DataFolder::Pin(), so that all are of one set).
    store::Fault Open(const store::DataFolder& folder);

    // The answer for a code of seven half-width digits; not found for any other text. A code of
    // the area rows is answered as one, else an office's, else a retired code's from the
    // history. Damaged when an index names a record that its records file does not hold.
    store::Fault Find(std::u16string_view code, CodeAnswer& answer) const;
    // Every record of an area code, in index order, at most `limit`.
    store::Fault Records(std::u16string_view code, int32_t limit, std::vector<store::FoundRow>& out) const;

private:
    // The index entries of the code: the first (0 when none) and how many.
    int32_t FirstEntry(std::u16string_view code, int32_t& count) const;
    store::Fault ReadRecord(int32_t entry, store::FoundRow& row) const;
    bool FindOffice(std::u16string_view code, CodeAnswer& answer, store::Fault& fault) const;
    bool FindRetired(std::u16string_view code, CodeAnswer& answer) const;

    IndexEntries index;
    store::HeldRecords postcodes;
    IndexEntries officeIndex;   // empty without jigyoind.dat
    store::HeldRecords offices; // jigyosyo.dat
    store::HeldRecords retired; // haishi.dat, sorted by code
    store::RowReadings readings;
};

} // namespace lookup
