/*
 * Reads the retired-code history and the change list of the last update. It gives prefix lookups
 * by binary search over files sorted by code, a count of the changes by source and kind, and the
 * address texts for showing a change. A missing file reads as empty and returns no fault. Each
 * call opens its own DataFiles, which closes its files when the call returns.
 */
#include "store/history.h"

#include "text/codec.h"

#include <algorithm>
#include <cstring>

namespace store {
namespace {

// The records of a sorted file whose code field (at the record's start) begins with prefix.
template <typename Record>
Fault FindByCode(const DataFolder& folder, DataFile which, std::string_view prefix, int32_t limit,
                 std::vector<Record>& found)
{
    found.clear();
    DataFiles files(folder);
    // A missing file is no fault here; the result is just empty.
    if (Fault fault = files.OpenFile(which))
        return fault.kind == FaultKind::Missing ? Fault{} : fault;
    const RecordFile& file = files.File(which);
    constexpr std::size_t kCodeWidth = 10;
    // Codes are at most 10 characters wide, so a longer prefix is cut to that width.
    prefix = prefix.substr(0, kCodeWidth);
    char buffer[kRecordSize<Record>];
    // The first record whose code is not below the prefix: compared over the prefix's length,
    // a code that begins with it is equal.
    int32_t low = 1;
    // high starts one past the last record, so low ends at RecordCount() + 1 when every code is
    // below the prefix, and then the scan below reads nothing.
    int32_t high = file.RecordCount() + 1;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (Fault fault = file.ReadBytes(middle, buffer))
            return fault;
        // Comparing only prefix.size() bytes makes every code that begins with the prefix equal
        // (prefix "100" meets "1000001" as equal), so low lands on the first of them; an empty
        // prefix matches from record 1.
        if (std::string_view(buffer, prefix.size()) < prefix)
            low = middle + 1;
        else
            high = middle;
    }
    // Matching records follow one another in a sorted file, so the scan stops at the first
    // mismatch or once limit records are found; a limit of 0 or less finds none.
    for (int32_t n = low; n <= file.RecordCount() && static_cast<int32_t>(found.size()) < limit; ++n) {
        if (Fault fault = file.ReadBytes(n, buffer))
            return fault;
        if (std::string_view(buffer, prefix.size()) != prefix)
            break;
        Decode(buffer, found.emplace_back());
    }
    return {};
}

void Count(ChangeCounts& counts, char change)
{
    if (change == kChangeAdded)
        ++counts.added;
    else if (change == kChangeRetired)
        ++counts.retired;
    else if (change == kChangeChanged)
        ++counts.changed;
}

} // namespace

Fault ReadChangeSummary(const DataFolder& folder, StoredChanges& out)
{
    out = {};
    DataFiles files(folder);
    if (Fault fault = files.OpenFile(DataFile::Changes))
        return fault.kind == FaultKind::Missing ? Fault{} : fault;
    const RecordFile& file = files.File(DataFile::Changes);
    // Records are read 64 at a time: 130 records are read as 64 from record 1, 64 from record 65
    // and the last 2 from record 129.
    constexpr int32_t kBatch = 64;
    std::vector<char> buffer(static_cast<std::size_t>(kBatch) * kChangeRecordSize);
    for (int32_t first = 1; first <= file.RecordCount(); first += kBatch) {
        const int32_t count = std::min(kBatch, file.RecordCount() - first + 1);
        if (Fault fault = file.ReadRange(first, count, buffer.data()))
            return fault;
        for (int32_t i = 0; i < count; ++i) {
            const char* record = buffer.data() + static_cast<std::size_t>(i) * kChangeRecordSize;
            const char source = record[kChangeSource.at];
            // Records of another source, and kinds other than the three counted, are skipped here,
            // yet they are still included in out.records.
            if (source == kSourceArea)
                Count(out.area, record[kChangeKind.at]);
            else if (source == kSourceOffice)
                Count(out.offices, record[kChangeKind.at]);
        }
    }
    out.records = file.RecordCount();
    return {};
}

Fault FindRetired(const DataFolder& folder, std::string_view codePrefix, int32_t limit,
                  std::vector<RetiredRecord>& found)
{
    return FindByCode(folder, DataFile::Retired, codePrefix, limit, found);
}

Fault FindChanges(const DataFolder& folder, std::string_view codePrefix, int32_t limit,
                  std::vector<ChangeRecord>& found)
{
    return FindByCode(folder, DataFile::Changes, codePrefix, limit, found);
}

std::string_view ChangeName(char change)
{
    switch (change) {
    case kChangeAdded:
        return "追加";
    case kChangeRetired:
        return "廃止";
    // Any kind other than added or retired is shown as changed.
    default:
        return "変更";
    }
}

std::string_view SourceName(char source)
{
    // Any source other than office is shown as an address.
    return source == kSourceOffice ? "事業所" : "住所";
}

namespace {

std::string AddressText(const OfficeRecord& record)
{
    // The fields are joined with no separator between them; only a non-empty name is set off by a
    // space.
    std::string address = text::ToUtf8(Text(record.prefecture));
    address += text::ToUtf8(Text(record.city));
    address += text::ToUtf8(Text(record.town));
    address += text::ToUtf8(Text(record.street));
    if (const std::string_view name = Text(record.name); !name.empty()) {
        address += ' ';
        address += text::ToUtf8(name);
    }
    return address;
}

} // namespace

std::string AddressBefore(const ChangeRecord& change)
{
    // An added code had no address before, so it gives an empty string.
    return change.change == kChangeAdded ? std::string() : AddressText(change.before);
}

std::string AddressAfter(const ChangeRecord& change)
{
    // A retired code has no address after, so it gives an empty string.
    return change.change == kChangeRetired ? std::string() : AddressText(change.after);
}

} // namespace store
