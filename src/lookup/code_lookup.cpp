#include "lookup/code_lookup.h"

#include <algorithm>

namespace lookup {

store::Fault CodeLookup::Open(const store::DataFolder& folder)
{
    const store::Counts counts = store::CountDataFiles(folder);
    store::DataFiles files(folder);
    if (store::Fault fault = files.OpenDataFile(store::AllFiles))
        return fault;
    if (store::Fault fault = files.File(store::DataFile::Postcode).Hold(counts.postcodeCount, postcodes))
        return fault;
    if (store::Fault fault = index.Open(folder, counts.indexCount))
        return fault;
    return index.HoldAll();
}

int32_t CodeLookup::FirstEntry(std::u16string_view code, int32_t& count) const
{
    count = 0;
    if (code.size() != kCodeLength ||
        std::any_of(code.begin(), code.end(), [](char16_t c) { return c < u'0' || c > u'9'; }))
        return 0;
    // The index is in memory: its reads do not fail.
    store::Fault fault;
    const int32_t first = index.FindFirst(code, fault);
    if (first == 0)
        return 0;
    char next[store::kIndexRecordSize];
    count = 1;
    while (first + count <= index.Count() && !index.ReadRange(first + count, 1, next) &&
           IndexEntries::Begins(next, code))
        ++count;
    return first;
}

store::Fault CodeLookup::ReadRecord(int32_t entry, int32_t& number, store::PostcodeRecord& record) const
{
    store::IndexRecord indexRecord;
    index.Entry(entry, indexRecord);
    number = indexRecord.postcodeRecord;
    if (number < 1 || number > postcodes.Count())
        return store::Fault{store::FaultKind::Damaged, std::string(store::FileName(store::DataFile::Postcode)), 0};
    store::Decode(postcodes.Record(number), record);
    return {};
}

store::Fault CodeLookup::Find(std::u16string_view code, CodeAnswer& answer) const
{
    answer = CodeAnswer{};
    int32_t count = 0;
    const int32_t first = FirstEntry(code, count);
    if (first == 0)
        return {};
    if (store::Fault fault = ReadRecord(first, answer.recordNumber, answer.record))
        return fault;
    answer.kind = CodeKind::Area;
    answer.count = count;
    return {};
}

store::Fault CodeLookup::Records(std::u16string_view code, int32_t limit, std::vector<locate::LocatedRecord>& out) const
{
    out.clear();
    int32_t count = 0;
    const int32_t first = FirstEntry(code, count);
    for (int32_t i = 0; i < std::min(count, limit); ++i) {
        locate::LocatedRecord located;
        if (store::Fault fault = ReadRecord(first + i, located.recordNumber, located.record)) {
            out.clear();
            return fault;
        }
        out.push_back(located);
    }
    return {};
}

} // namespace lookup
