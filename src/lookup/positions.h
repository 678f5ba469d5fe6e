#pragma once

#include "lookup/browse.h"
#include "store/data_files.h"
#include "store/fault.h"

#include <cstdint>

// The list positions kept from one run to the next in the closing record of fuken.dat.
namespace lookup {

// Enough data to browse: a prefecture and the closing record, a city, a postcode row and an
// index entry.
bool DataPresent(const store::Counts& counts);

// Where start-up puts List1 and List2.
struct StartPositions
{
    store::Fault fault;        // the closing record could not be read; nothing to restore
    int32_t prefectureRow = 0; // List1's row
    int32_t cityRow = 0;       // List2's row; -1 leaves List2 without a chosen row
};

// Reads the positions stored at the last close (browse step 1 on the last record of fuken.dat)
// and keeps them where they fit the lists: the prefecture among the listedPrefectures rows of
// List1, the city among that prefecture's cities, or -1. Positions that do not fit (the data
// changed since) start at the first prefecture and its first city. Leaves state's saved
// positions as read.
StartPositions RestorePositions(const store::DataFolder& folder, const store::Counts& counts, int32_t listedPrefectures,
                                BrowseState& state);

enum class StoreOutcome
{
    Stored,
    NotStored, // fuken.dat is no longer the file of start-up: nothing was written
    Failed,    // a fault (fault says which), nothing was written
};

struct StoreResult
{
    StoreOutcome outcome = StoreOutcome::Stored;
    store::Fault fault;
};

// Writes List1's and List2's rows into the closing record of fuken.dat and changes nothing
// else. Only into the file counted at start-up, with the record count of then, and only when
// its last record still carries the closing name: in any other fuken.dat a prefecture could
// stand there and would lose its links.
StoreResult StorePositions(const store::DataFolder& folder, const store::Counts& startUpCounts,
                           const store::FileIdentity& startUpFile, int32_t prefectureRow, int32_t cityRow);

} // namespace lookup
