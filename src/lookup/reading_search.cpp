/*
 * Turns kana text into a key in code page 932 half-width katakana and scans the stored readings
 * for it. ReadingKey checks and normalises the text, then folds it byte by byte. FoldReading
 * applies the same fold to stored bytes, and a compile-time check ties FoldedByte to the kFolded
 * table. FindAreaReadings reads the city records and city readings whole to pick cities whose
 * readings hold or begin the key, folds the town readings a slice at a time, and marks matches in
 * a flag per record before collecting them in order. FindOfficeReadings scans office readings
 * slice by slice, matching each name with its blanks dropped.
 */
#include "lookup/reading_search.h"

#include "lookup/find_bytes.h"
#include "store/reading_records.h"
#include "store/records.h"
#include "text/codec.h"
#include "text/kana.h"
#include "text/width_mapping.h"

#include <algorithm>
#include <array>

namespace lookup {
namespace {

// Both the stored '-' and every dash of a key end up as this byte.
constexpr char kLongVowel = '\xB0'; // ｰ

// The byte each stored byte of a reading is compared as.
constexpr std::array<char, 256> kFolded = [] {
    // Starts as the identity, so every byte not listed below compares as itself.
    std::array<char, 256> folded{};
    for (int b = 0; b < 256; ++b)
        folded[static_cast<std::size_t>(b)] = static_cast<char>(b);
    // ｧｨｩｪｫｬｭｮｯ as ｱｲｳｴｵﾔﾕﾖﾂ.
    constexpr unsigned char kSmall[] = {0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};
    // Paired by position with kSmall: the first small kana maps to the first large one, and so on.
    constexpr unsigned char kLarge[] = {0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xD4, 0xD5, 0xD6, 0xC2};
    for (std::size_t i = 0; i < std::size(kSmall); ++i)
        folded[kSmall[i]] = static_cast<char>(kLarge[i]);
    // A reading written with a hyphen then matches one written with the long-vowel mark.
    folded['-'] = kLongVowel;
    for (int b = 'a'; b <= 'z'; ++b)
        folded[static_cast<std::size_t>(b)] = static_cast<char>(b - 'a' + 'A');
    return folded;
}();

bool IsKanaLetter(char16_t c)
{
    // The half-width range leaves out ｰ, which counts as a sign, not a letter.
    return (c >= u'ぁ' && c <= u'ゖ') || (c >= u'ァ' && c <= u'ヺ') || (c >= u'ｦ' && c <= u'ﾝ' && c != u'ｰ');
}

bool IsLongVowelOrDash(char16_t c)
{
    return c == u'ー' || c == u'ｰ' || c == u'-' || c == u'－' || c == u'‐' || c == u'‑' || c == u'―' ||
           c == u'−' || c == u'─' || c == u'—';
}

// Characters a reading may hold beside its kana.
bool IsReadingSign(char16_t c)
{
    return IsLongVowelOrDash(c) || c == u'゛' || c == u'゜' || c == u'\u3099' || c == u'\u309A' || c == u'ﾞ' ||
           c == u'ﾟ' || c == u'・' || c == u'･' || c == u' ' || c == u'　' || (c >= u'0' && c <= u'9') ||
           (c >= u'０' && c <= u'９') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
           (c >= u'Ａ' && c <= u'Ｚ') || (c >= u'ａ' && c <= u'ｚ');
}

std::string Folded(std::string_view bytes)
{
    std::string out(bytes);
    FoldReading(out.data(), out.size());
    return out;
}

// A city's readings, folded, and what the key asks of its records.
struct CityMatch
{
    bool all = false;                      // every record: the key stands in its prefecture's or city's reading
    std::vector<std::string> townStarts;   // records whose town's reading begins with one of these
};

CityMatch MatchCity(std::string_view key, std::string_view prefecture, std::string_view city)
{
    CityMatch match;
    // A key found anywhere in the prefecture's or city's reading selects every record of the city.
    if (prefecture.find(key) != std::string_view::npos || city.find(key) != std::string_view::npos)
        match.all = true;
    // The whole prefecture and the start of the city, the whole city and the start of the town.
    if (!prefecture.empty() && key.starts_with(prefecture)) {
        const std::string_view rest = key.substr(prefecture.size());
        // For example, the key ﾄｳｷｮｳﾄﾐﾅﾄｸ with prefecture ﾄｳｷｮｳﾄ leaves rest ﾐﾅﾄｸ, which starts
        // the city ﾐﾅﾄｸ, so the whole city matches.
        if (!rest.empty() && city.starts_with(rest))
            match.all = true;
        // Rest must be strictly longer than the city. An empty town start would match every
        // record, and that case is already caught just above.
        if (!city.empty() && rest.size() > city.size() && rest.starts_with(city))
            match.townStarts.emplace_back(rest.substr(city.size()));
    }
    // For example, ﾐﾅﾄｸﾛｯﾎﾟﾝｷﾞ against city ﾐﾅﾄｸ leaves ﾛｯﾎﾟﾝｷﾞ as the start a town's reading must
    // have.
    if (!city.empty() && key.size() > city.size() && key.starts_with(city))
        match.townStarts.emplace_back(key.substr(city.size()));
    return match;
}

} // namespace

namespace {

// kFolded by arithmetic, which the compiler turns into vector code: a search by reading folds
// the whole readings file.
constexpr unsigned char FoldedByte(unsigned char b)
{
    unsigned char add = 0;
    // Unsigned wrap-around makes the test true only for 0xA7 through 0xAB. For example, 0xA6 -
    // 0xA7 wraps to 0xFF, which is above 4.
    add = static_cast<unsigned char>(add + (static_cast<unsigned char>(b - 0xA7) <= 4 ? 0xB1 - 0xA7 : 0)); // ｧ-ｫ
    add = static_cast<unsigned char>(add + (static_cast<unsigned char>(b - 0xAC) <= 2 ? 0xD4 - 0xAC : 0)); // ｬ-ｮ
    add = static_cast<unsigned char>(add + (b == 0xAF ? 0xC2 - 0xAF : 0));                                 // ｯ
    add = static_cast<unsigned char>(add + (b == '-' ? 0xB0 - '-' : 0));
    // Subtracting 'a' - 'A' turns a lower-case letter into its capital.
    add = static_cast<unsigned char>(add - (static_cast<unsigned char>(b - 'a') <= 25 ? 'a' - 'A' : 0));
    // The byte ranges tested above do not overlap, so at most one adjustment is non-zero for any
    // byte.
    return static_cast<unsigned char>(b + add);
}

constexpr bool FoldsAsTheTable()
{
    for (int b = 0; b < 256; ++b)
        if (static_cast<char>(FoldedByte(static_cast<unsigned char>(b))) != kFolded[static_cast<std::size_t>(b)])
            return false;
    return true;
}
// All 256 bytes are compared at compile time, so a change to FoldedByte or to kFolded alone stops
// the build.
static_assert(FoldsAsTheTable());

} // namespace

void FoldReading(char* bytes, std::size_t size)
{
    // Treating the bytes as unsigned keeps the range tests in FoldedByte correct for bytes of 0x80
    // and above.
    auto* p = reinterpret_cast<unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i)
        p[i] = FoldedByte(p[i]);
}

std::string ReadingKey(std::u16string_view text)
{
    bool kana = false;
    // First pass: each character must be a kana letter or a reading sign, and at least one must be
    // a kana letter. Anything else, such as a kanji, yields an empty key.
    for (char16_t c : text) {
        if (IsKanaLetter(c))
            kana = true;
        else if (!IsReadingSign(c))
            return {};
    }
    if (!kana)
        return {};
    std::u16string katakana = text::ToKatakana(text);
    std::u16string marked;
    marked.reserve(katakana.size());
    for (char16_t c : katakana) {
        // Blanks are dropped here, whereas FoldReading keeps the blanks of stored readings.
        if (c == u' ' || c == u'　')
            continue;
        if (IsLongVowelOrDash(c))
            c = u'ｰ';
        else if (c == u'゛')
            c = u'ﾞ';
        else if (c == u'゜')
            c = u'ﾟ';
        else if (c == u'ヵ' || c == u'ヶ' || c == u'ヮ')
            c = c == u'ヵ' ? u'カ' : c == u'ヶ' ? u'ケ' : u'ワ';
        // ヵ, ヶ and ヮ are written as カ, ケ and ワ, just as kFolded folds the other small kana to
        // large ones.
        marked += c;
    }
    const std::optional<std::string> bytes = text::HalfWidthReading(marked);
    // A character the conversion cannot write in half-width form also makes the text no reading.
    if (!bytes)
        return {};
    // The result gets the same fold as the stored readings, so the two can be compared byte for
    // byte.
    return Folded(*bytes);
}

store::Fault FindAreaReadings(const store::DataFolder& folder, std::string_view key, int32_t postcodeCount,
                              int32_t limit, std::vector<int32_t>& records, bool& capped)
{
    records.clear();
    capped = false;
    // An empty key or no postcode records returns no records and no fault.
    if (key.empty() || postcodeCount <= 0)
        return {};
    store::DataFiles files(folder);
    // A missing readings file means no results, not a fault. Any other fault is passed on.
    for (store::DataFile file : {store::DataFile::TownReading, store::DataFile::CityReading})
        if (store::Fault fault = files.OpenFile(file))
            return fault.kind == store::FaultKind::Missing ? store::Fault{} : fault;
    if (store::Fault fault = files.OpenDataFile(store::CityFile))
        return fault;
    const store::RecordFile& townFile = files.File(store::DataFile::TownReading);
    const store::RecordFile& cityReadingFile = files.File(store::DataFile::CityReading);
    const store::RecordFile& cityFile = files.File(store::DataFile::City);
    // Readings of another set read no record rightly: a search of them finds nothing.
    if (townFile.RecordCount() < postcodeCount || cityReadingFile.RecordCount() != cityFile.RecordCount())
        return {};

    // One flag per record, indexed by record number with slot 0 unused. A record reached by more
    // than one route is listed only once.
    std::vector<char> matched(static_cast<std::size_t>(postcodeCount) + 1, 0);
    const int32_t cityCount = cityFile.RecordCount();
    std::vector<char> cityBytes(static_cast<std::size_t>(cityCount) * store::kCityRecordSize);
    std::vector<char> cityReadingBytes(static_cast<std::size_t>(cityCount) * store::kCityReadingRecordSize);
    if (store::Fault fault = cityFile.ReadRange(1, cityCount, cityBytes.data()))
        return fault;
    if (store::Fault fault = cityReadingFile.ReadRange(1, cityCount, cityReadingBytes.data()))
        return fault;
    // The towns whose reading must begin with a part of the key, by the records they hold.
    std::vector<std::pair<store::RecordRange, std::string>> townStarts;
    for (int32_t c = 0; c < cityCount; ++c) {
        const char* city = cityBytes.data() + static_cast<std::size_t>(c) * store::kCityRecordSize;
        const char* reading = cityReadingBytes.data() + static_cast<std::size_t>(c) * store::kCityReadingRecordSize;
        const CityMatch match =
            MatchCity(key, Folded(store::Text(store::FieldBytes(reading, store::kPrefectureReading))),
                      Folded(store::Text(store::FieldBytes(reading, store::kCityReading))));
        if (!match.all && match.townStarts.empty())
            continue;
        // The city's postcode range is clamped to postcodeCount, so the fill below and the town
        // starts stay inside matched.
        const store::RecordRange range =
            store::ClampRange(store::GetInt32(city + store::kCityFirstPostcode.at),
                              store::GetInt32(city + store::kCityLastPostcode.at), postcodeCount);
        if (match.all)
            std::fill(matched.begin() + range.first, matched.begin() + range.last + 1, 1);
        for (const std::string& start : match.townStarts)
            townStarts.emplace_back(range, start);
    }

    // The towns' readings, a slice at a time, folded as the key is.
    constexpr std::size_t kRecordSize = store::kTownReadingRecordSize;
    constexpr int32_t kSliceRecords = 1310; // 64 KB
    std::vector<char> slice(static_cast<std::size_t>(kSliceRecords) * kRecordSize);
    // Each pass reads up to kSliceRecords records; the last slice may be shorter.
    for (int32_t first = 1; first <= postcodeCount;) {
        const int32_t count = std::min(kSliceRecords, postcodeCount - first + 1);
        if (store::Fault fault = townFile.ReadRange(first, count, slice.data()))
            return fault;
        const std::size_t size = static_cast<std::size_t>(count) * kRecordSize;
        FoldReading(slice.data(), size);
        const std::string_view bytes(slice.data(), size);
        // The search runs over the whole slice at once, so a hit can start in one record and end
        // in the next.
        for (std::size_t at = FindBytes(bytes, key); at != std::string_view::npos;) {
            // With a 5-byte key starting 3 bytes before a record's end, the hit runs 2 bytes into
            // the next record and is not counted.
            const std::size_t r = at / kRecordSize;
            const std::size_t next = (r + 1) * kRecordSize;
            // A match runs on into the next record only where a reading fills its field.
            if (at + key.size() <= next)
                matched[static_cast<std::size_t>(first) + r] = 1;
            // After a counted hit, the search jumps to the next record, since this one is already
            // marked. After a crossing hit, it resumes one byte on. It stops once no record
            // follows.
            at = next < size ? FindBytes(bytes, key, at + key.size() <= next ? next : at + 1) : std::string_view::npos;
        }
        for (const auto& [range, start] : townStarts) {
            // Only the part of the town's record range that falls within this slice is checked.
            for (int32_t n = std::max(range.first, first); n <= std::min(range.last, first + count - 1); ++n) {
                const std::size_t offset = static_cast<std::size_t>(n - first) * kRecordSize;
                // Compared from the record's first byte, in its folded form.
                if (bytes.substr(offset, kRecordSize).starts_with(start))
                    matched[static_cast<std::size_t>(n)] = 1;
            }
        }
        first += count;
    }
    // Flags are collected in record-number order, so the results come out in record order.
    for (int32_t n = 1; n <= postcodeCount; ++n) {
        if (!matched[static_cast<std::size_t>(n)])
            continue;
        // capped is set only when a further matching record exists beyond the limit.
        if (static_cast<int32_t>(records.size()) >= limit) {
            capped = true;
            break;
        }
        records.push_back(n);
    }
    return {};
}

store::Fault FindOfficeReadings(const store::DataFolder& folder, std::string_view key, int32_t limit,
                                std::vector<int32_t>& offices)
{
    offices.clear();
    // An empty key returns no offices and no fault.
    if (key.empty())
        return {};
    store::DataFiles files(folder);
    // A missing office readings file means no results, not a fault.
    if (store::Fault fault = files.OpenFile(store::DataFile::OfficeReading))
        return fault.kind == store::FaultKind::Missing ? store::Fault{} : fault;
    const store::RecordFile& file = files.File(store::DataFile::OfficeReading);
    // Readings of another set read no office rightly.
    if (file.RecordCount() != store::CountExtraDataFiles(folder).officeCount)
        return {};
    constexpr std::size_t kRecordSize = store::kOfficeReadingRecordSize;
    // Each pass reads up to 655 records; the last slice may be shorter.
    constexpr int32_t kSliceRecords = 655; // 64 KB
    std::vector<char> slice(static_cast<std::size_t>(kSliceRecords) * kRecordSize);
    std::string name;
    for (int32_t first = 1; first <= file.RecordCount();) {
        const int32_t count = std::min(kSliceRecords, file.RecordCount() - first + 1);
        if (store::Fault fault = file.ReadRange(first, count, slice.data()))
            return fault;
        for (int32_t r = 0; r < count; ++r) {
            // The post office puts blanks between the words of a name: a reading is matched without.
            name.clear();
            for (char c : store::Text(slice.data() + static_cast<std::size_t>(r) * kRecordSize, kRecordSize))
                if (c != ' ')
                    name += kFolded[static_cast<unsigned char>(c)];
            if (name.find(key) == std::string::npos)
                continue;
            // At the limit the scan returns at once, with no flag to say more offices matched.
            if (static_cast<int32_t>(offices.size()) >= limit)
                return {};
            // Office numbers count from 1, in the file's order.
            offices.push_back(first + r);
        }
        first += count;
    }
    return {};
}

} // namespace lookup
