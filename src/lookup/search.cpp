#include "lookup/search.h"

#include "lookup/address_pattern.h"
#include "lookup/find_bytes.h"
#include "lookup/index_entries.h"
#include "lookup/reading_search.h"
#include "store/history.h"
#include "store/records.h"
#include "store/row_readings.h"
#include "text/codec.h"
#include "text/fixed_width.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace lookup {

using store::DataFile;

namespace {

constexpr std::size_t kCodeLength = 7;

store::Fault DamagedFault(DataFile file)
{
    return store::Fault{store::FaultKind::Damaged, std::string(store::FileName(file)), 0};
}

} // namespace

bool AddFoundRow(SearchSink& sink, const store::FoundRow& row, SearchResult& result)
{
    const std::string rowText = SearchRowText(row);
    sink.AddSearchRow(SearchRowOf(rowText, row), row);
    ++result.rowCount;
    result.longestLength = std::max(result.longestLength, text::CharCount(rowText));
    result.capped = result.rowCount >= kMaxSearchRows;
    return !result.capped;
}

// ---------------------------------------------------------------------------------------------
// Number search

namespace {

// The first `length` characters of a stored code (all of it when shorter), decoded.
std::u16string CodeKey(const store::TextField<10>& code, std::size_t length)
{
    std::u16string key = text::ToUtf16(store::RawText(code));
    if (key.size() > length)
        key.resize(length);
    return key;
}

// One source of the number search: its index entries from the first that begins with the text,
// as many as the scan can reach, and the records they name.
class IndexRun
{
public:
    IndexRun(DataFile recordsFile, const IndexEntries& index) : file(recordsFile), entries(index) {}

    // Reads the entries from `start` (0: none) and opens the records, held in memory when more
    // than a few are wanted.
    store::Fault Start(const store::DataFolder& folder, int32_t start, std::u16string_view searchText)
    {
        if (start == 0)
            return {};
        reach = std::min(entries.Count() - start + 1, kMaxSearchRows);
        run.resize(static_cast<std::size_t>(reach) * store::kIndexRecordSize);
        if (store::Fault fault = entries.ReadRange(start, reach, run.data()))
            return fault;
        store::DataFiles files(folder);
        if (store::Fault fault = files.OpenFile(file))
            return fault;
        records = std::move(files.File(file));
        // For more than a few rows, mapping the records costs less than a read per record.
        int32_t matching = 0;
        while (matching < reach && IndexEntries::Begins(Entry(matching), searchText))
            ++matching;
        if (matching > 16)
            return records.Hold(records.RecordCount(), held);
        return {};
    }

    bool More() const { return next < reach; }
    // The stored code of the next entry.
    std::string_view Code() const { return store::FieldBytes(Entry(next), store::kIndexCode); }

    // The next entry's record number and record bytes (kRecordSize of the file) into `bytes`.
    store::Fault Take(int32_t& number, char* bytes)
    {
        store::IndexRecord entry;
        store::Decode(Entry(next++), entry);
        number = entry.postcodeRecord;
        if (held.Count() == 0)
            return records.ReadBytes(number, bytes);
        if (number < 1 || number > held.Count())
            return DamagedFault(file);
        std::memcpy(bytes, held.Record(number), static_cast<std::size_t>(store::RecordSize(file)));
        return {};
    }

    void End() { next = reach; }

private:
    const char* Entry(int32_t i) const { return run.data() + static_cast<std::size_t>(i) * store::kIndexRecordSize; }

    DataFile file;
    const IndexEntries& entries;
    std::vector<char> run;
    int32_t reach = 0;
    int32_t next = 0;
    store::RecordFile records;
    store::HeldRecords held;
};

// The history's entry for a whole code that no row has, as one retired row.
void ListRetired(const store::DataFolder& folder, std::u16string_view code, SearchSink& sink, SearchResult& result)
{
    std::vector<store::RetiredRecord> found;
    if ((result.fault = store::FindRetired(folder, text::Utf16ToUtf8(code), 1, found)) || found.empty())
        return;
    const store::FoundRow row = store::RetiredRow(found.front());
    const std::string rowText = SearchRowText(row);
    sink.AddSearchRow(SearchRow(row), row);
    result.retired = true;
    result.found = true;
    result.longestLength = text::CharCount(rowText);
}

} // namespace

IndexStart FindIndexStart(const store::DataFolder& folder, std::u16string_view searchText, int32_t indexCount)
{
    IndexStart start;
    IndexEntries entries;
    if ((start.fault = entries.Open(folder, indexCount)))
        return start;
    start.position = entries.FindFirst(searchText, start.fault);
    start.found = start.position > 0;
    return start;
}

SearchResult NumberSearch(const store::DataFolder& folder, std::u16string_view searchText, int32_t indexCount,
                          SearchSink& sink)
{
    SearchResult result;
    IndexEntries areaIndex;
    if ((result.fault = areaIndex.Open(folder, indexCount)))
        return result;
    const int32_t areaStart = areaIndex.FindFirst(searchText, result.fault);
    if (result.fault)
        return result;
    IndexEntries officeIndex;
    if ((result.fault = officeIndex.OpenOffices(folder)))
        return result;
    const int32_t officeStart = officeIndex.Count() > 0 ? officeIndex.FindFirst(searchText, result.fault) : 0;
    if (result.fault)
        return result;
    if (areaStart == 0 && officeStart == 0) {
        if (searchText.size() == kCodeLength)
            ListRetired(folder, searchText, sink, result);
        return result;
    }
    result.found = true;

    IndexRun areas(DataFile::Postcode, areaIndex);
    IndexRun offices(DataFile::Office, officeIndex);
    if ((result.fault = areas.Start(folder, areaStart, searchText)) ||
        (result.fault = offices.Start(folder, officeStart, searchText)))
        return result;
    store::RowReadings readings;
    const bool read = sink.WantsReadings();
    if (read && (result.fault = readings.Open(folder)))
        return result;

    char bytes[store::kOfficeRecordSize];
    while (areas.More() || offices.More()) {
        // In code order; of one code, the area rows first.
        const bool area = areas.More() && (!offices.More() || std::memcmp(areas.Code().data(), offices.Code().data(),
                                                                          store::kIndexCode.width) <= 0);
        IndexRun& from = area ? areas : offices;
        int32_t number = 0;
        if ((result.fault = from.Take(number, bytes)))
            return result;
        store::FoundRow row;
        if (area) {
            store::PostcodeRecord record;
            store::Decode(bytes, record);
            store::SetAreaRow(row, record, number);
        } else {
            store::OfficeRecord record;
            store::Decode(bytes, record);
            row = store::OfficeRow(record, number);
        }
        // A source ends at the first record whose own code no longer begins with the text.
        if (CodeKey(row.record.code, searchText.size()) != searchText) {
            from.End();
            continue;
        }
        if (read)
            readings.Fill(row);
        if (!AddFoundRow(sink, row, result))
            break;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Address search over the area rows

namespace {

// The searched bytes of a postcode record: the city field directly followed by the town field.
constexpr std::size_t kRecordSize = store::kPostcodeRecordSize;
constexpr std::size_t kCityStart = store::kPostcodeCity.at;
constexpr std::size_t kTownStart = store::kPostcodeTown.at;
constexpr std::size_t kTownEnd = store::kPostcodeTown.End();
static_assert(store::kPostcodeCity.End() == kTownStart);

// Records read per slice: 64 KB, whole records. A slice that stays in the cache while it is
// searched makes the scan several times faster than larger ones.
constexpr int32_t kSliceRecords = 504;

// The decoded text the search is defined on: each field is decoded on its own, so a
// double-byte character never spans the two.
std::u16string SearchedText(const char* record)
{
    return text::ToUtf16(std::string_view(record + kCityStart, kTownStart - kCityStart)) +
           text::ToUtf16(std::string_view(record + kTownStart, kTownEnd - kTownStart));
}

// True when offset q of a record starts a character of its field, as the decoder splits it.
bool StartsCharacter(const char* record, std::size_t q)
{
    const std::size_t fieldStart = q < kTownStart ? kCityStart : kTownStart;
    const std::size_t fieldEnd = q < kTownStart ? kTownStart : kTownEnd;
    return IsCharacterStart(std::string_view(record + fieldStart, fieldEnd - fieldStart), q - fieldStart);
}

// Calls found(record offset in the slice) for each matching record of the slice, in order,
// until it returns false. Returns false when stopped.
template <typename Found>
bool ScanSlice(const AddressPattern& pattern, const char* slice, std::size_t recordCount, Found found)
{
    const std::size_t size = recordCount * kRecordSize;
    const std::string& needle = pattern.needle;
    if (pattern.kind == AddressPattern::Kind::All || (pattern.kind == AddressPattern::Kind::Decode && needle.empty())) {
        for (std::size_t r = 0; r < recordCount; ++r) {
            const char* record = slice + r * kRecordSize;
            if (pattern.kind == AddressPattern::Kind::Decode &&
                SearchedText(record).find(pattern.text) == std::u16string::npos)
                continue;
            if (!found(r))
                return false;
        }
        return true;
    }

    const std::string_view bytes(slice, size);
    std::size_t pos = kCityStart;
    while (pos + needle.size() <= size) {
        const std::size_t offset = FindBytes(bytes, needle, pos);
        if (offset == std::string_view::npos)
            break;
        const std::size_t r = offset / kRecordSize;
        const std::size_t q = offset % kRecordSize;
        const char* record = slice + r * kRecordSize;
        const std::size_t nextRecord = (r + 1) * kRecordSize + kCityStart;
        if (q < kCityStart) { // inside the prefecture
            pos = r * kRecordSize + kCityStart;
            continue;
        }
        if (q + needle.size() > kTownEnd) { // runs into the code: no later start fits either
            pos = nextRecord;
            continue;
        }
        bool match;
        if (pattern.kind == AddressPattern::Kind::Decode) {
            match = SearchedText(record).find(pattern.text) != std::u16string::npos;
        } else {
            // From a character start the record splits the matched bytes as the text does (a
            // single-byte character is never a lead byte), except where the city field ends
            // inside a pair of the text: the fields are decoded apart.
            match = StartsCharacter(record, q) &&
                    (q >= kTownStart || q + needle.size() <= kTownStart || pattern.boundaries.test(kTownStart - q));
        }
        if (!match) {
            pos = pattern.kind == AddressPattern::Kind::Decode ? nextRecord : offset + 1;
            continue;
        }
        if (!found(r))
            return false;
        pos = nextRecord;
    }
    return true;
}

} // namespace

namespace {

// Calls found(record number, record bytes) for each of the first postcodeCount records whose city
// and town contain the pattern, in record order, until it returns false. False when stopped so.
template <typename Found>
store::Fault ScanNames(const store::RecordFile& file, const AddressPattern& pattern, int32_t postcodeCount,
                       Found found)
{
    std::vector<char> slice(static_cast<std::size_t>(kSliceRecords) * kRecordSize);
    for (int64_t first = 1; first <= postcodeCount;) {
        const auto count = static_cast<int32_t>(std::min<int64_t>(kSliceRecords, postcodeCount - first + 1));
        if (store::Fault fault = file.ReadRange(static_cast<int32_t>(first), count, slice.data()))
            return fault;
        const bool goOn = ScanSlice(pattern, slice.data(), static_cast<std::size_t>(count), [&](std::size_t r) {
            return found(static_cast<int32_t>(first + static_cast<int64_t>(r)), slice.data() + r * kRecordSize);
        });
        if (!goOn)
            break;
        first += count;
    }
    return {};
}

// A search by reading: the records whose readings hold the text and those whose names as written
// hold it (as every text finds them), together in record order.
void SearchByReading(const store::DataFolder& folder, const store::RecordFile& file, const AddressPattern& pattern,
                     std::string_view key, int32_t postcodeCount, const store::RowReadings* readings,
                     SearchSink& sink, SearchResult& result)
{
    std::vector<int32_t> numbers;
    bool more = false;
    if ((result.fault = FindAreaReadings(folder, key, postcodeCount, kMaxSearchRows, numbers, more)))
        return;
    std::vector<int32_t> written;
    if (pattern.kind != AddressPattern::Kind::Nothing &&
        (result.fault = ScanNames(file, pattern, postcodeCount, [&](int32_t number, const char*) {
             written.push_back(number);
             return written.size() < static_cast<std::size_t>(kMaxSearchRows);
         })))
        return;
    std::vector<int32_t> both;
    std::set_union(numbers.begin(), numbers.end(), written.begin(), written.end(), std::back_inserter(both));
    char bytes[kRecordSize];
    for (int32_t number : both) {
        if ((result.fault = file.ReadBytes(number, bytes)))
            return;
        store::PostcodeRecord record;
        store::Decode(bytes, record);
        store::FoundRow row = store::AreaRow(record, number);
        if (readings != nullptr)
            readings->Fill(row);
        if (!AddFoundRow(sink, row, result))
            return;
    }
}

} // namespace

SearchResult AreaAddressSearch(const store::DataFolder& folder, std::u16string_view searchText, int32_t postcodeCount,
                               SearchSink& sink)
{
    SearchResult result;
    store::DataFiles files(folder);
    if ((result.fault = files.OpenDataFile(store::PostcodeFile)))
        return result;
    const store::RecordFile& file = files.File(DataFile::Postcode);
    // The count was taken at start-up; a file that has shrunk since is not read past its end.
    if (postcodeCount > file.RecordCount()) {
        result.fault = DamagedFault(DataFile::Postcode);
        return result;
    }
    store::RowReadings readings;
    const bool read = sink.WantsReadings();
    if (read && (result.fault = readings.Open(folder)))
        return result;
    const AddressPattern pattern = MakePattern(searchText, kTownEnd - kCityStart);
    if (const std::string key = ReadingKey(searchText); !key.empty()) {
        SearchByReading(folder, file, pattern, key, postcodeCount, read ? &readings : nullptr, sink, result);
        return result;
    }
    if (pattern.kind == AddressPattern::Kind::Nothing)
        return result;
    result.fault = ScanNames(file, pattern, postcodeCount, [&](int32_t number, const char* bytes) {
        store::PostcodeRecord record;
        store::Decode(bytes, record);
        store::FoundRow row = store::AreaRow(record, number);
        if (read)
            readings.Fill(row);
        return AddFoundRow(sink, row, result);
    });
    return result;
}

SearchResult AddressSearch(const store::DataFolder& folder, std::u16string_view searchText, int32_t postcodeCount,
                           SearchSink& sink)
{
    SearchResult result = AreaAddressSearch(folder, searchText, postcodeCount, sink);
    OfficeAddressSearch(folder, searchText, SummaryRow(result.rowCount), {}, sink, result);
    return result;
}

} // namespace lookup
