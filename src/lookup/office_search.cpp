#include "lookup/address_pattern.h"
#include "lookup/find_bytes.h"
#include "lookup/reading_search.h"
#include "lookup/search.h"
#include "store/office_records.h"
#include "store/row_readings.h"
#include "text/codec.h"

#include <algorithm>
#include <bitset>
#include <vector>

// The address search's offices: a scan of jigyosyo.dat for the offices whose name, or whose town
// directly followed by its street, contains the text.
namespace lookup {
namespace {

using store::FieldSpan;

constexpr std::size_t kRecordSize = store::kOfficeRecordSize;
constexpr FieldSpan kTown = store::kOfficeTown;
constexpr FieldSpan kStreet = store::kOfficeStreet;
constexpr FieldSpan kName = store::kOfficeName;
static_assert(kTown.End() <= kStreet.at && kStreet.End() == kName.at && kName.End() == kRecordSize);

// Records read per slice: 64 KB, whole records, as the area rows are read.
constexpr int32_t kSliceRecords = 156;

// The longest text that can occur: a town's and a street's together.
constexpr std::size_t kLongestSearched = kTown.width + kStreet.width;

// Where a field's text (store::Text) stands in its record.
struct Extent
{
    std::size_t begin = 0;
    std::size_t end = 0;
};

Extent TextExtent(const char* record, FieldSpan field)
{
    const std::string_view text = store::Text(record + field.at, field.width);
    const auto begin = static_cast<std::size_t>(text.data() - record);
    return Extent{begin, begin + text.size()};
}

bool DecodedMatch(const char* record, const std::u16string& text)
{
    if (text::ToUtf16(store::Text(store::FieldBytes(record, kName))).find(text) != std::u16string::npos)
        return true;
    const std::u16string address = text::ToUtf16(store::Text(store::FieldBytes(record, kTown))) +
                                   text::ToUtf16(store::Text(store::FieldBytes(record, kStreet)));
    return address.find(text) != std::u16string::npos;
}

// The needle at offset q of a record, inside `field`: a match when it starts a character of the
// field's text and ends within it.
bool MatchInField(const char* record, std::size_t q, std::size_t length, FieldSpan field)
{
    const Extent extent = TextExtent(record, field);
    return q >= extent.begin && q + length <= extent.end &&
           IsCharacterStart(store::FieldBytes(record, field), q - field.at);
}

// Matches that begin in the town's text and end in the street's. The fields are decoded apart,
// so the needle must split there between two of its characters.
class Spanning
{
public:
    explicit Spanning(const AddressPattern& pattern) : needle(pattern.needle), boundaries(pattern.boundaries)
    {
        for (std::size_t k = 1; k < needle.size(); ++k)
            if (boundaries.test(k))
                firstBytes.set(static_cast<unsigned char>(needle[k]));
    }

    bool Matches(const char* record) const
    {
        const Extent street = TextExtent(record, kStreet);
        if (street.begin == street.end || !firstBytes.test(static_cast<unsigned char>(record[street.begin])))
            return false;
        const Extent town = TextExtent(record, kTown);
        const std::string_view townText(record + town.begin, town.end - town.begin);
        const std::string_view streetText(record + street.begin, street.end - street.begin);
        for (std::size_t k = 1; k < needle.size(); ++k) {
            if (!boundaries.test(k) || k > townText.size() || needle.size() - k > streetText.size())
                continue;
            const std::size_t at = townText.size() - k;
            if (townText.substr(at) == needle.substr(0, k) && streetText.starts_with(needle.substr(k)) &&
                IsCharacterStart(store::FieldBytes(record, kTown), town.begin + at - kTown.at))
                return true;
        }
        return false;
    }

private:
    std::string_view needle;
    const std::bitset<kMaxPatternBytes + 1>& boundaries;
    std::bitset<256> firstBytes;
};

// Marks the records of the slice that match.
void ScanSlice(const AddressPattern& pattern, const char* slice, std::size_t recordCount, std::vector<char>& matched)
{
    matched.assign(recordCount, 0);
    if (pattern.kind != AddressPattern::Kind::Bytes) {
        for (std::size_t r = 0; r < recordCount; ++r)
            matched[r] =
                pattern.kind == AddressPattern::Kind::All || DecodedMatch(slice + r * kRecordSize, pattern.text);
        return;
    }
    const std::string& needle = pattern.needle;
    const std::string_view bytes(slice, recordCount * kRecordSize);
    std::size_t pos = kTown.at;
    while (pos + needle.size() <= bytes.size()) {
        const std::size_t offset = FindBytes(bytes, needle, pos);
        if (offset == std::string_view::npos)
            break;
        const std::size_t r = offset / kRecordSize;
        const std::size_t q = offset % kRecordSize;
        const std::size_t recordStart = r * kRecordSize;
        const std::size_t nextRecord = recordStart + kRecordSize + kTown.at;
        FieldSpan field;
        if (q < kTown.at) {
            pos = recordStart + kTown.at;
            continue;
        } else if (q < kTown.End()) {
            field = kTown;
        } else if (q < kStreet.at) {
            pos = recordStart + kStreet.at;
            continue;
        } else if (q < kStreet.End()) {
            field = kStreet;
        } else {
            field = kName;
        }
        if (q + needle.size() > field.End()) { // no later start in this field fits either
            pos = field.End() == kRecordSize ? nextRecord
                                             : recordStart + (field.End() == kTown.End() ? kStreet.at : field.End());
            continue;
        }
        if (!MatchInField(slice + recordStart, q, needle.size(), field)) {
            pos = offset + 1;
            continue;
        }
        matched[r] = 1;
        pos = nextRecord;
    }
    if (needle.size() < 2)
        return;
    const Spanning spanning(pattern);
    for (std::size_t r = 0; r < recordCount; ++r)
        if (!matched[r] && spanning.Matches(slice + r * kRecordSize))
            matched[r] = 1;
}

} // namespace

void OfficeAddressSearch(const store::DataFolder& folder, std::u16string_view searchText, std::string_view areaSummary,
                         const std::vector<int32_t>& listed, SearchSink& sink, SearchResult& result)
{
    if (result.fault || result.capped)
        return;
    store::DataFiles files(folder);
    if (store::Fault fault = files.OpenFile(store::DataFile::Office)) {
        if (fault.kind != store::FaultKind::Missing)
            result.fault = fault;
        return;
    }
    const store::RecordFile& file = files.File(store::DataFile::Office);
    store::RowReadings readings;
    const bool read = sink.WantsReadings();
    if (read && (result.fault = readings.Open(folder)))
        return;
    // Hands on one office found, after the summary of the area rows; false once the list is full.
    const auto add = [&](const char* bytes, int32_t number) {
        if (std::find(listed.begin(), listed.end(), number) != listed.end())
            return true;
        if (result.officeRowCount == 0)
            sink.AddSummaryRow(areaSummary);
        store::OfficeRecord record;
        store::Decode(bytes, record);
        store::FoundRow row = store::OfficeRow(record, number);
        if (read)
            readings.Fill(row);
        ++result.officeRowCount;
        result.found = true;
        return AddFoundRow(sink, row, result);
    };

    // A reading finds the offices whose name reads so, with those whose texts hold it as written.
    std::vector<int32_t> byReading;
    if (const std::string key = ReadingKey(searchText);
        !key.empty() && (result.fault = FindOfficeReadings(folder, key, kMaxSearchRows, byReading)))
        return;
    const AddressPattern pattern = MakePattern(searchText, kLongestSearched);
    std::vector<char> slice(static_cast<std::size_t>(kSliceRecords) * kRecordSize);
    std::vector<char> matched;
    const int32_t officeCount = file.RecordCount();
    auto reading = byReading.begin();
    for (int32_t first = 1; first <= officeCount;) {
        const int32_t count = std::min(kSliceRecords, officeCount - first + 1);
        if (pattern.kind == AddressPattern::Kind::Nothing && (reading == byReading.end() || *reading >= first + count)) {
            first += count;
            continue;
        }
        if ((result.fault = file.ReadRange(first, count, slice.data())))
            return;
        if (pattern.kind != AddressPattern::Kind::Nothing)
            ScanSlice(pattern, slice.data(), static_cast<std::size_t>(count), matched);
        else
            matched.assign(static_cast<std::size_t>(count), 0);
        for (; reading != byReading.end() && *reading < first + count; ++reading)
            matched[static_cast<std::size_t>(*reading - first)] = 1;
        for (int32_t r = 0; r < count; ++r)
            if (matched[static_cast<std::size_t>(r)] &&
                !add(slice.data() + static_cast<std::size_t>(r) * kRecordSize, first + r))
                return;
        first += count;
    }
}

} // namespace lookup
