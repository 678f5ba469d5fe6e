#include "lookup/search.h"

#include "lookup/find_bytes.h"
#include "lookup/index_entries.h"
#include "store/records.h"
#include "text/codec.h"
#include "text/fixed_width.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <vector>

namespace lookup {

using store::DataFile;

namespace {

constexpr std::string_view kIdeographicBlank = "\x81\x40";
constexpr int32_t kSearchRowWidth = 140;

store::Fault DamagedFault(DataFile file)
{
    return store::Fault{store::FaultKind::Damaged, std::string(store::FileName(file)), 0};
}

// Hands one row to the sink and counts it; false once the row limit is reached.
bool AddRow(SearchSink& sink, const store::PostcodeRecord& record, int32_t recordNumber, SearchResult& result)
{
    const std::string rowText = SearchRowText(record);
    sink.AddSearchRow(text::FitToWidth(rowText, kSearchRowWidth) + std::to_string(recordNumber), record, recordNumber);
    ++result.rowCount;
    result.longestLength = std::max(result.longestLength, text::CharCount(rowText));
    result.capped = result.rowCount >= kMaxSearchRows;
    return !result.capped;
}

} // namespace

std::string SearchRowText(const store::PostcodeRecord& record)
{
    std::string row = text::FitToWidth(store::RawText(record.code), 9);
    row += store::Text(record.prefecture);
    row += kIdeographicBlank;
    row += store::Text(record.city);
    row += kIdeographicBlank;
    row += store::Text(record.town);
    return row;
}

std::string SearchRow(const store::PostcodeRecord& record, int32_t recordNumber)
{
    return text::FitToWidth(SearchRowText(record), kSearchRowWidth) + std::to_string(recordNumber);
}

std::string SummaryRow(int32_t count)
{
    // ＊＊＊＊, two blanks | count | " 件 見つかりました　＊＊＊＊"
    return "\x81\x96\x81\x96\x81\x96\x81\x96  " + std::to_string(count) +
           " \x8C\x8F \x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB5\x82\xBD\x81\x40\x81\x96\x81\x96\x81\x96\x81\x96";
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
    IndexEntries entries;
    if ((result.fault = entries.Open(folder, indexCount)))
        return result;
    const int32_t start = entries.FindFirst(searchText, result.fault);
    if (result.fault || start == 0)
        return result;
    result.found = true;

    store::DataFiles files(folder);
    if ((result.fault = files.OpenDataFile(store::PostcodeFile)))
        return result;
    const store::RecordFile& postcodes = files.File(DataFile::Postcode);

    // The entries the scan can reach before the row limit, read at once.
    const int32_t reach = std::min(indexCount - start + 1, kMaxSearchRows);
    std::vector<char> run(static_cast<std::size_t>(reach) * store::kIndexRecordSize);
    if ((result.fault = entries.ReadRange(start, reach, run.data())))
        return result;
    auto entryAt = [&](int32_t i) { return run.data() + static_cast<std::size_t>(i) * store::kIndexRecordSize; };
    // For more than a few rows, mapping ubinno.dat costs less than a read per record.
    int32_t matching = 0;
    while (matching < reach && IndexEntries::Begins(entryAt(matching), searchText))
        ++matching;
    store::HeldRecords held;
    if (matching > 16 && (result.fault = postcodes.Hold(postcodes.RecordCount(), held)))
        return result;

    for (int32_t i = 0; i < reach; ++i) {
        store::IndexRecord entry;
        store::Decode(entryAt(i), entry);
        store::PostcodeRecord record;
        if (held.Count() == 0) {
            if ((result.fault = postcodes.Read(entry.postcodeRecord, record)))
                return result;
        } else if (entry.postcodeRecord >= 1 && entry.postcodeRecord <= held.Count()) {
            store::Decode(held.Record(entry.postcodeRecord), record);
        } else {
            result.fault = DamagedFault(DataFile::Postcode);
            return result;
        }
        // The scan ends at the first record whose own code no longer begins with the text.
        if (CodeKey(record.code, searchText.size()) != searchText ||
            !AddRow(sink, record, entry.postcodeRecord, result))
            break;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Address search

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

// Every character that code page 932 writes in two ways is written in its preferred form
// with one of these pairs (NEC row 13, IBM extensions, and a run of math symbols in row 1).
// Only these need the costly lookup in text::HasTwoForms.
bool MayHaveTwoForms(unsigned char lead, unsigned char trail)
{
    return lead == 0x87 || lead >= 0xFA || (lead == 0x81 && trail >= 0xBE && trail <= 0xE7);
}

// How the search text is looked for in the stored bytes.
struct AddressPattern
{
    enum class Kind
    {
        Nothing, // some character cannot occur in decoded text
        All,     // the empty text occurs everywhere
        Bytes,   // every character has one form: byte matches that start a character
        Decode,  // a character has two forms: filter by bytes, confirm on the decoded text
    };
    Kind kind = Kind::Nothing;
    std::string needle;                      // Bytes: the text; Decode: a filter (may be empty)
    std::bitset<kRecordSize + 1> boundaries; // Bytes: offsets in needle where a character starts
    std::u16string text;                     // Decode: the text itself
};

AddressPattern MakePattern(std::u16string_view searchText)
{
    AddressPattern pattern;
    if (searchText.empty()) {
        pattern.kind = AddressPattern::Kind::All;
        return pattern;
    }
    const std::optional<std::string> encoded = text::FromUtf16(searchText);
    // A character whose form decodes to another character never appears in decoded text.
    if (!encoded || encoded->size() > kTownEnd - kCityStart || text::ToUtf16(*encoded) != searchText)
        return pattern;
    const std::string& bytes = *encoded;

    // Character k of the text is the k-th character of its code page 932 form.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < bytes.size(); i += text::CharLength(bytes, i))
        starts.push_back(i);
    starts.push_back(bytes.size());
    if (starts.size() != searchText.size() + 1)
        return pattern;

    // The longest run of characters with one form each.
    std::size_t bestFirst = 0, bestCount = 0, runFirst = 0;
    bool twoForms = false;
    for (std::size_t k = 0; k <= searchText.size(); ++k) {
        const bool breaks =
            k == searchText.size() || (starts[k + 1] - starts[k] == 2 &&
                                       MayHaveTwoForms(static_cast<unsigned char>(bytes[starts[k]]),
                                                       static_cast<unsigned char>(bytes[starts[k] + 1])) &&
                                       text::HasTwoForms(searchText[k]));
        if (!breaks)
            continue;
        if (k - runFirst > bestCount) {
            bestFirst = runFirst;
            bestCount = k - runFirst;
        }
        runFirst = k + 1;
        twoForms = twoForms || k < searchText.size();
    }
    if (!twoForms) {
        pattern.kind = AddressPattern::Kind::Bytes;
        pattern.needle = bytes;
        for (std::size_t start : starts)
            pattern.boundaries.set(start);
        return pattern;
    }
    pattern.kind = AddressPattern::Kind::Decode;
    pattern.needle = bytes.substr(starts[bestFirst], starts[bestFirst + bestCount] - starts[bestFirst]);
    pattern.text = std::u16string(searchText);
    return pattern;
}

// True when offset q of a record starts a character of its field, as the decoder splits it.
bool IsCharacterStart(const char* record, std::size_t q)
{
    const std::size_t fieldStart = q < kTownStart ? kCityStart : kTownStart;
    const std::size_t fieldEnd = q < kTownStart ? kTownStart : kTownEnd;
    const std::string_view field(record + fieldStart, fieldEnd - fieldStart);
    std::size_t i = 0;
    while (i < q - fieldStart)
        i += text::CharLength(field, i);
    return i == q - fieldStart;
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
            match = IsCharacterStart(record, q) &&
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

SearchResult AddressSearch(const store::DataFolder& folder, std::u16string_view searchText, int32_t postcodeCount,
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
    const AddressPattern pattern = MakePattern(searchText);
    if (pattern.kind == AddressPattern::Kind::Nothing)
        return result;

    std::vector<char> slice(static_cast<std::size_t>(kSliceRecords) * kRecordSize);
    for (int64_t first = 1; first <= postcodeCount;) {
        const auto count = static_cast<int32_t>(std::min<int64_t>(kSliceRecords, postcodeCount - first + 1));
        if ((result.fault = file.ReadRange(static_cast<int32_t>(first), count, slice.data())))
            return result;
        const bool goOn = ScanSlice(pattern, slice.data(), static_cast<std::size_t>(count), [&](std::size_t r) {
            store::PostcodeRecord record;
            store::Decode(slice.data() + r * kRecordSize, record);
            return AddRow(sink, record, static_cast<int32_t>(first + static_cast<int64_t>(r)), result);
        });
        if (!goOn)
            break;
        first += count;
    }
    return result;
}

} // namespace lookup
