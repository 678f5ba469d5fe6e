/*
 * Fills the three browse lists from the record files: prefectures go to List1, one prefecture's
 * cities to List2, and one city's towns to List3. Each call opens its own DataFiles, reads a
 * parent record for the range of its children, clamps that range to the child file, and streams
 * the children through ForEachRecord into a RowSink. BrowseState carries the links between calls.
 * BrowseStep3 adds cityIndex to the firstCity that BrowseStep2 stored, so step 2 must run first.
 * When a link points outside its file, the records the file does hold are still listed, and then
 * Damaged is reported.
 */
#include "lookup/browse.h"

#include "store/records.h"
#include "text/fixed_width.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace lookup {

using store::DataFile;

namespace {

// Reads records of one file in slices so that a city of any size costs bounded memory.
template <typename Record, typename Visit>
store::Fault ForEachRecord(const store::RecordFile& file, const store::RecordRange& range, Visit visit)
{
    // Records are read 1024 at a time into one reused buffer, so a range of 2500 takes reads of
    // 1024, 1024 and 452 records.
    constexpr int64_t kSlice = 1024;
    std::vector<char> buffer(static_cast<std::size_t>(kSlice) * store::kRecordSize<Record>);
    // n is 64-bit so that n += count cannot overflow when range.last is INT32_MAX. An empty range,
    // with first above last, reads nothing.
    for (int64_t n = range.first; n <= range.last;) {
        const auto count = static_cast<int32_t>(std::min<int64_t>(kSlice, range.last - n + 1));
        // A failed read returns at once, and rows already visited stay in the caller's list.
        if (store::Fault fault = file.ReadRange(static_cast<int32_t>(n), count, buffer.data()))
            return fault;
        for (int32_t i = 0; i < count; ++i) {
            Record record;
            store::Decode(buffer.data() + static_cast<std::size_t>(i) * store::kRecordSize<Record>, record);
            visit(record);
        }
        n += count;
    }
    return {};
}

int32_t NextRecord(int32_t index)
{
    // Turns a list position counted from 0 into a record number counted from 1. The highest
    // position gives 0 instead of overflowing.
    return index < INT32_MAX ? index + 1 : 0;
}

store::Fault DamagedFault(const store::RecordFile& file)
{
    return store::Fault{store::FaultKind::Damaged, file.FileName(), 0};
}

} // namespace

FillResult ListPrefectures(const store::DataFolder& folder, int32_t prefectureCount, RowSink& list1)
{
    FillResult result;
    // With zero or one record there is nothing to list, because the last record is never a
    // prefecture row.
    if (prefectureCount <= 1)
        return result;
    store::DataFiles files(folder);
    if ((result.fault = files.OpenDataFile(store::PrefectureFile)))
        return result;
    const store::RecordFile& file = files.File(DataFile::Prefecture);
    // ClampRange cuts the wanted range to the records the file holds, and sets damaged when it had
    // to cut.
    const store::RecordRange range = store::ClampRange(1, prefectureCount - 1, file.RecordCount());
    result.fault = ForEachRecord<store::PrefectureRecord>(file, range, [&](const store::PrefectureRecord& r) {
        list1.AddRow(PrefectureRow(r));
        ++result.rowCount;
    });
    // A read fault takes precedence. A clamped range reports Damaged only after the rows it did
    // hold have been listed.
    if (!result.fault && range.damaged)
        result.fault = DamagedFault(file);
    return result;
}

store::Fault BrowseStep1(const store::DataFolder& folder, BrowseState& state)
{
    store::DataFiles files(folder);
    if (store::Fault fault = files.OpenDataFile(store::PrefectureFile))
        return fault;
    store::SettingsRecord record;
    if (store::Fault fault = files.File(DataFile::Prefecture).Read(NextRecord(state.prefectureIndex), record))
        return fault;
    state.savedPrefectureIndex = record.savedPrefectureIndex;
    state.savedCityIndex = record.savedCityIndex;
    return {};
}

FillResult BrowseStep2(const store::DataFolder& folder, BrowseState& state, RowSink& list2)
{
    FillResult result;
    store::DataFiles files(folder);
    if ((result.fault = files.OpenDataFile(store::PrefectureFile)))
        return result;
    store::PrefectureRecord prefecture;
    if ((result.fault = files.File(DataFile::Prefecture).Read(NextRecord(state.prefectureIndex), prefecture)))
        return result;
    // The prefecture file is closed once its record is read, before the city file is opened.
    files.Close(DataFile::Prefecture);
    state.firstCity = prefecture.firstCity;
    state.lastCity = prefecture.lastCity;

    if ((result.fault = files.OpenDataFile(store::CityFile)))
        return result;
    const store::RecordFile& file = files.File(DataFile::City);
    const store::RecordRange range = store::ClampRange(state.firstCity, state.lastCity, file.RecordCount());
    if (range.damaged && range.Count() > 0)
        state.firstCity = range.first; // List2's rows start here, so positions stay true
    result.fault = ForEachRecord<store::CityRecord>(file, range, [&](const store::CityRecord& r) {
        const std::string row = CityRow(r);
        list2.AddRow(row);
        ++result.rowCount;
        // longestLength keeps the widest row seen so far, counted in characters rather than bytes.
        result.longestLength = std::max(result.longestLength, text::CharCount(row));
    });
    if (!result.fault && range.damaged)
        result.fault = DamagedFault(file);
    return result;
}

FillResult BrowseStep3(const store::DataFolder& folder, BrowseState& state, RowSink& list3)
{
    FillResult result;
    // The sum is taken in 64 bits and clamped to int32, so it cannot wrap. For example, firstCity
    // 5 and cityIndex 2 read city record 7.
    const int64_t cityRecord = int64_t{state.cityIndex} + state.firstCity;
    state.cityRecord = static_cast<int32_t>(std::clamp<int64_t>(cityRecord, INT32_MIN, INT32_MAX));
    store::DataFiles files(folder);
    if ((result.fault = files.OpenDataFile(store::CityFile)))
        return result;
    store::CityRecord city;
    if ((result.fault = files.File(DataFile::City).Read(state.cityRecord, city)))
        return result;
    // The city record's postcode range is copied into state before the postcode file is opened.
    // Copy later adds a row position to firstPostcode.
    files.Close(DataFile::City);
    state.firstPostcode = city.firstPostcode;
    state.lastPostcode = city.lastPostcode;

    if ((result.fault = files.OpenDataFile(store::PostcodeFile)))
        return result;
    const store::RecordFile& file = files.File(DataFile::Postcode);
    const store::RecordRange range = store::ClampRange(state.firstPostcode, state.lastPostcode, file.RecordCount());
    if (range.damaged && range.Count() > 0)
        state.firstPostcode = range.first; // Copy finds a row's record from here
    result.fault = ForEachRecord<store::PostcodeRecord>(file, range, [&](const store::PostcodeRecord& r) {
        const std::string row = BrowseRow(r);
        list3.AddRow(row);
        ++result.rowCount;
        result.longestLength = std::max(result.longestLength, text::CharCount(row));
    });
    if (!result.fault && range.damaged)
        result.fault = DamagedFault(file);
    return result;
}

} // namespace lookup
