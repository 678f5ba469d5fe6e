/*
 * Answers whole postcodes from records held in memory. Open loads the postcode index and records
 * and the readings, plus the office index, the offices and the retired-code history when the
 * folder has them. Every other method reads only what Open held, so Open must be called first.
 * Find tries the area index, then the offices, then the history, while Records lists an area
 * code's rows. Index entries name records by number, and each number is checked against the held
 * count before its record is decoded.
 */
#include "lookup/code_lookup.h"

#include "store/office_records.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace lookup {

store::Fault CodeLookup::Open(const store::DataFolder& folder)
{
    // The counts come from the folder before the files are opened, and they bound how many
    // postcode records and index entries are held.
    const store::Counts counts = store::CountDataFiles(folder);
    store::DataFiles files(folder);
    if (store::Fault fault = files.OpenDataFile(store::AllFiles))
        return fault;
    if (store::Fault fault = files.File(store::DataFile::Postcode).Hold(counts.postcodeCount, postcodes))
        return fault;
    if (store::Fault fault = index.Open(folder, counts.indexCount))
        return fault;
    if (store::Fault fault = index.HoldAll())
        return fault;
    if (store::Fault fault = readings.Open(folder))
        return fault;
    // The offices and the history are optional: a folder without them answers area codes alone.
    if (store::Fault fault = officeIndex.OpenOffices(folder))
        return fault;
    // Without office entries, neither jigyosyo.dat nor the office index is held, and FindOffice
    // returns false at once.
    if (officeIndex.Count() > 0) {
        if (store::Fault fault = officeIndex.HoldAll())
            return fault;
        if (store::Fault fault = files.OpenFile(store::DataFile::Office))
            return fault;
        const store::RecordFile& file = files.File(store::DataFile::Office);
        if (store::Fault fault = file.Hold(file.RecordCount(), offices))
            return fault;
    }
    // A folder without the history still opens. Any other fault of the history file fails Open.
    if (store::Fault fault = files.OpenFile(store::DataFile::Retired))
        return fault.kind == store::FaultKind::Missing ? store::Fault{} : fault;
    const store::RecordFile& history = files.File(store::DataFile::Retired);
    return history.Hold(history.RecordCount(), retired);
}

int32_t CodeLookup::FirstEntry(std::u16string_view code, int32_t& count) const
{
    count = 0;
    // Any text other than exactly seven characters from '0' to '9' finds nothing and leaves count
    // at 0.
    if (code.size() != kCodeLength ||
        std::any_of(code.begin(), code.end(), [](char16_t c) { return c < u'0' || c > u'9'; }))
        return 0;
    // The index is in memory: its reads do not fail.
    store::Fault fault;
    const int32_t first = index.FindFirst(code, fault);
    if (first == 0)
        return 0;
    char next[store::kIndexRecordSize];
    // Entries of one code lie next to each other in index order, so count grows while the next
    // entry begins with the code. If a code has entries 40, 41 and 42, the result is first 40 and
    // count 3; the loop stops at entry 43 or at the end of the index.
    count = 1;
    while (first + count <= index.Count() && !index.ReadRange(first + count, 1, next) &&
           IndexEntries::Begins(next, code))
        ++count;
    return first;
}

store::Fault CodeLookup::ReadRecord(int32_t entry, store::FoundRow& row) const
{
    store::IndexRecord indexRecord;
    index.Entry(entry, indexRecord);
    const int32_t number = indexRecord.postcodeRecord;
    // A number outside the held records means the index and the postcode records disagree. This is
    // reported as Damaged before anything is decoded.
    if (number < 1 || number > postcodes.Count())
        return store::Fault{store::FaultKind::Damaged, std::string(store::FileName(store::DataFile::Postcode)), 0};
    store::PostcodeRecord record;
    store::Decode(postcodes.Record(number), record);
    store::SetAreaRow(row, record, number);
    readings.Fill(row);
    return {};
}

bool CodeLookup::FindOffice(std::u16string_view code, CodeAnswer& answer, store::Fault& fault) const
{
    if (officeIndex.Count() == 0)
        return false;
    // FindFirst may set fault, which Find then returns to its caller.
    const int32_t first = officeIndex.FindFirst(code, fault);
    if (first == 0)
        return false;
    store::IndexRecord entry;
    officeIndex.Entry(first, entry);
    // The same bounds check as ReadRecord, made against the held office records.
    if (entry.postcodeRecord < 1 || entry.postcodeRecord > offices.Count()) {
        fault = store::Fault{store::FaultKind::Damaged, std::string(store::FileName(store::DataFile::Office)), 0};
        return false;
    }
    store::OfficeRecord office;
    store::Decode(offices.Record(entry.postcodeRecord), office);
    answer.found = true;
    answer.row = store::OfficeRow(office, entry.postcodeRecord);
    readings.Fill(answer.row);
    char next[store::kIndexRecordSize];
    answer.count = 1;
    while (first + answer.count <= officeIndex.Count() && !officeIndex.ReadRange(first + answer.count, 1, next) &&
           IndexEntries::Begins(next, code))
        ++answer.count;
    return true;
}

bool CodeLookup::FindRetired(std::u16string_view code, CodeAnswer& answer) const
{
    // Find calls this only with seven checked digits, so narrowing each character to one byte
    // keeps its value.
    char bytes[kCodeLength];
    for (std::size_t i = 0; i < kCodeLength; ++i)
        bytes[i] = static_cast<char>(code[i]);
    // The history is sorted by its code field; a code is stored blank-filled after its digits.
    int32_t low = 1;
    // A lower-bound binary search over records 1 to Count, with high starting one past the end.
    // low ends at the first record whose code bytes are not below the wanted code. With stored
    // codes 1000001 and 1000003, a search for 1000002 ends at record 2, whose code differs, so
    // nothing is found.
    int32_t high = retired.Count() + 1;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (std::memcmp(retired.Record(middle) + store::kRetiredCode.at, bytes, kCodeLength) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    // low is past the end when every stored code sorts below the wanted one.
    if (low > retired.Count())
        return false;
    store::RetiredRecord found;
    store::Decode(retired.Record(low), found);
    if (store::Text(found.code) != std::string_view(bytes, kCodeLength))
        return false;
    answer.found = true;
    answer.row = store::RetiredRow(found);
    answer.count = 1;
    return true;
}

store::Fault CodeLookup::Find(std::u16string_view code, CodeAnswer& answer) const
{
    // The answer is reset, so a miss leaves found false and count 0.
    answer = CodeAnswer{};
    int32_t count = 0;
    const int32_t first = FirstEntry(code, count);
    if (first == 0) {
        store::Fault fault;
        // The offices and the history are tried only for seven digits. A fault from FindOffice
        // stops the search and is returned, and FindRetired adds no fault.
        if (count == 0 && code.size() == kCodeLength &&
            std::all_of(code.begin(), code.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }) &&
            !FindOffice(code, answer, fault) && !fault)
            FindRetired(code, answer);
        return fault;
    }
    if (store::Fault fault = ReadRecord(first, answer.row))
        return fault;
    answer.found = true;
    answer.count = count;
    // The code's other rows of the same town, where they read it otherwise.
    const std::string_view town = store::RowReadings::TownName(store::Text(answer.row.record.town));
    // Entries with a bad record number, or whose town name differs, are skipped here instead of
    // failing the whole answer.
    for (int32_t i = 1; i < count; ++i) {
        store::IndexRecord entry;
        index.Entry(first + i, entry);
        const int32_t number = entry.postcodeRecord;
        if (number < 1 || number > postcodes.Count() ||
            store::RowReadings::TownName(store::Text(store::FieldBytes(postcodes.Record(number), store::kPostcodeTown))) !=
                town)
            continue;
        store::RowReadings::AddTownReading(answer.row.reading, readings.TownReading(number));
    }
    return {};
}

store::Fault CodeLookup::Records(std::u16string_view code, int32_t limit, std::vector<store::FoundRow>& out) const
{
    out.clear();
    int32_t count = 0;
    const int32_t first = FirstEntry(code, count);
    // At most limit records are read. A limit of 0 or less, or an unknown code, leaves out empty.
    // Any fault empties out, so it never holds part of a list.
    for (int32_t i = 0; i < std::min(count, limit); ++i) {
        if (store::Fault fault = ReadRecord(first + i, out.emplace_back())) {
            out.clear();
            return fault;
        }
    }
    return {};
}

} // namespace lookup
