/*
 * Restores and stores the List1 and List2 rows kept in the closing record, which is the last
 * record of fuken.dat. RestorePositions has browse step 1 read that record into the browse state.
 * It then keeps the saved rows only where they still fit the current lists, checking the city row
 * against the prefecture's city range that CityRows reads. StorePositions writes the rows back
 * only after checking that the file is the one seen at start-up (by device, inode and record
 * count) and that its last record still carries the closing name.
 */
#include "lookup/positions.h"

#include "store/records.h"

#include <algorithm>

namespace lookup {

bool DataPresent(const store::Counts& counts)
{
    return counts.prefectureCount >= 2 && counts.cityCount >= 1 && counts.postcodeCount >= 1 && counts.indexCount >= 1;
}

namespace {

// How many rows List2 holds for the prefecture at this List1 row: its city range, cut to the
// records city.dat holds, as browse step 2 lists them.
store::Fault CityRows(const store::DataFolder& folder, int32_t prefectureRow, int32_t& rows)
{
    store::DataFiles files(folder);
    if (store::Fault fault = files.OpenDataFile(store::PrefectureFile))
        return fault;
    store::PrefectureRecord prefecture;
    // List1 rows count from 0 and records from 1, so row 0 is record 1.
    if (store::Fault fault = files.File(store::DataFile::Prefecture).Read(prefectureRow + 1, prefecture))
        return fault;
    if (store::Fault fault = files.OpenDataFile(store::CityFile))
        return fault;
    // The prefecture's city range is clamped to the records city.dat holds, and the row count is
    // taken from the clamped range.
    rows = store::ClampRange(prefecture.firstCity, prefecture.lastCity, files.File(store::DataFile::City).RecordCount())
               .Count();
    return {};
}

} // namespace

StartPositions RestorePositions(const store::DataFolder& folder, const store::Counts& counts, int32_t listedPrefectures,
                                BrowseState& state)
{
    StartPositions start;
    // SettingsRecordNumber gives a 1-based record number, while the browse state holds a 0-based
    // index, hence the -1.
    state.prefectureIndex = store::SettingsRecordNumber(counts.prefectureCount) - 1;
    if ((start.fault = BrowseStep1(folder, state)))
        return start;
    const int32_t prefecture = state.savedPrefectureIndex;
    const int32_t city = state.savedCityIndex;
    // A saved prefecture outside List1 leaves both rows at their default of 0.
    if (prefecture < 0 || prefecture >= listedPrefectures)
        return start;
    // A city row of -1 passes even when the prefecture has no cities, and leaves List2 without a
    // chosen row.
    int32_t cities = 0;
    // A fault here shows again when step 2 lists the cities; the top is where that leaves us.
    if (CityRows(folder, prefecture, cities) || city < -1 || city >= cities)
        return start;
    start.prefectureRow = prefecture;
    start.cityRow = city;
    return start;
}

StoreResult StorePositions(const store::DataFolder& folder, const store::Counts& startUpCounts,
                           const store::FileIdentity& startUpFile, int32_t prefectureRow, int32_t cityRow)
{
    StoreResult result;
    // The record number comes from the start-up counts rather than the file as it is now. A
    // fuken.dat that grew or shrank since then fails the record count test below.
    const int32_t closingRecord = store::SettingsRecordNumber(startUpCounts.prefectureCount);
    store::DataFiles files(folder);
    if ((result.fault = files.OpenDataFile(store::PrefectureFile, store::Access::ReadWrite))) {
        result.outcome = StoreOutcome::Failed;
        return result;
    }
    store::RecordFile& file = files.File(store::DataFile::Prefecture);
    const store::FileIdentity now = file.Identity();
    // A closingRecord below 1 means start-up counted no records. A different device or inode means
    // fuken.dat has been replaced since start-up.
    if (closingRecord < 1 || file.RecordCount() != closingRecord || now.device != startUpFile.device ||
        now.inode != startUpFile.inode) {
        result.outcome = StoreOutcome::NotStored;
        return result;
    }
    store::SettingsRecord record;
    result.fault = file.Read(closingRecord, record);
    // A record whose name is not the closing name is reported as damaged and is not written.
    if (!result.fault && store::Text(record.name) != store::kClosingRecordName)
        result.fault = store::Fault{store::FaultKind::Damaged, file.FileName(), 0};
    if (!result.fault) {
        // The record is read whole and only its two saved fields change, so every other field is
        // written back as it was read.
        record.savedPrefectureIndex = prefectureRow;
        record.savedCityIndex = cityRow;
        result.fault = file.Write(closingRecord, record);
    }
    if (result.fault)
        result.outcome = StoreOutcome::Failed;
    return result;
}

} // namespace lookup
