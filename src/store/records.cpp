/*
 * Writes and reads the stored form of the record files. Text fields are blank-filled on the way in
 * and trimmed on the way out, and 32-bit numbers are put byte by byte in little-endian order. Each
 * record type is encoded or decoded field by field at the offsets of its FieldSpans. ClampRange
 * cuts a stored link range to the records a file holds and reports when it had to.
 */
#include "store/records.h"

#include "text/fixed_width.h"

#include <algorithm>
#include <cstring>

namespace store {

void SetText(char* field, std::size_t width, std::string_view cp932)
{
    // An empty view may hold no pointer, which memchr and memcpy must not be given.
    if (cp932.empty()) {
        std::memset(field, ' ', width);
        return;
    }
    // The common case is copied as is and blank-filled. A text that is too long or holds a NUL
    // goes to text::FitToWidth instead, and exactly width bytes of its result are copied.
    if (cp932.size() <= width && std::memchr(cp932.data(), '\0', cp932.size()) == nullptr) {
        std::memcpy(field, cp932.data(), cp932.size());
        std::memset(field + cp932.size(), ' ', width - cp932.size());
        return;
    }
    const std::string fitted = text::FitToWidth(cp932, static_cast<int32_t>(width));
    std::memcpy(field, fitted.data(), width);
}

std::size_t FilledLength(const char* field, std::size_t width)
{
    static constexpr char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    // Whole blocks of eight blanks are dropped from the end first, then single blanks. For width
    // 10 holding "AB" and eight blanks, the first loop takes width to 2 and the second stops at
    // 'B'.
    while (width >= 8 && std::memcmp(field + width - 8, kBlanks, 8) == 0)
        width -= 8;
    while (width > 0 && field[width - 1] == ' ')
        --width;
    return width;
}

std::string_view Text(const char* field, std::size_t width)
{
    std::size_t end = FilledLength(field, width);
    // A NUL ends the value even before the trailing blanks. The length is then measured again up
    // to the NUL, so blanks right before it go too. A field never written starts with a NUL and
    // gives an empty view.
    if (const void* nul = std::memchr(field, '\0', end))
        end = FilledLength(field, static_cast<std::size_t>(static_cast<const char*>(nul) - field));
    std::size_t begin = 0;
    while (begin < end && field[begin] == ' ')
        ++begin;
    return std::string_view(field + begin, end - begin);
}

void PutInt32(char* out, int32_t value)
{
    // Going through uint32_t keeps the shifts well defined for negative values: -1 is stored as
    // four 0xFF bytes.
    const auto u = static_cast<uint32_t>(value);
    out[0] = static_cast<char>(u & 0xFF);
    out[1] = static_cast<char>((u >> 8) & 0xFF);
    out[2] = static_cast<char>((u >> 16) & 0xFF);
    out[3] = static_cast<char>((u >> 24) & 0xFF);
}

int32_t GetInt32(const char* in)
{
    // Bytes are read as unsigned so that none is sign-extended before shifting; the final
    // conversion gives back the negative values PutInt32 stored.
    const auto* p = reinterpret_cast<const unsigned char*>(in);
    const uint32_t u = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                       static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    return static_cast<int32_t>(u);
}

RecordRange ClampRange(int32_t first, int32_t last, int32_t recordCount)
{
    RecordRange range;
    // A range stored empty stays empty with no damage; the default range 1..0 has Count() 0.
    if (first > last)
        return range;
    range.first = std::max(first, 1);
    range.last = std::min(last, recordCount);
    // Any cut counts as damage. With 3 records, 0..5 becomes 1..3 and 5..7 becomes empty, and both
    // are damaged.
    range.damaged = range.first != first || range.last != last;
    // A range wholly outside the file is reset to 1..0, the same empty range as the default.
    if (range.first > range.last) {
        range.first = 1;
        range.last = 0;
    }
    return range;
}

namespace {

// Unlike PutField and GetField, these check no width; the static_asserts in the header tie each
// span's width to its field's size.
template <std::size_t N> void Put(char* record, FieldSpan span, const TextField<N>& field)
{
    std::memcpy(record + span.at, field.data(), N);
}

template <std::size_t N> void Get(const char* record, FieldSpan span, TextField<N>& field)
{
    std::memcpy(field.data(), record + span.at, N);
}

} // namespace

void Encode(const PrefectureRecord& r, char* out)
{
    Put(out, kPrefectureName, r.name);
    PutInt32(out + kPrefectureFirstCity.at, r.firstCity);
    PutInt32(out + kPrefectureLastCity.at, r.lastCity);
}

void Encode(const SettingsRecord& r, char* out)
{
    // A SettingsRecord takes the prefecture spans because the closing record of fuken.dat has the
    // same bytes. As with every Encode, out must hold the whole record.
    Put(out, kPrefectureName, r.name);
    PutInt32(out + kPrefectureFirstCity.at, r.savedPrefectureIndex);
    PutInt32(out + kPrefectureLastCity.at, r.savedCityIndex);
}

void Encode(const CityRecord& r, char* out)
{
    Put(out, kCityName, r.name);
    PutInt32(out + kCityFirstPostcode.at, r.firstPostcode);
    PutInt32(out + kCityLastPostcode.at, r.lastPostcode);
}

void Encode(const PostcodeRecord& r, char* out)
{
    Put(out, kPostcodePrefecture, r.prefecture);
    Put(out, kPostcodeCity, r.city);
    Put(out, kPostcodeTown, r.town);
    Put(out, kPostcodeCode, r.code);
}

void Encode(const IndexRecord& r, char* out)
{
    Put(out, kIndexCode, r.code);
    PutInt32(out + kIndexPostcodeRecord.at, r.postcodeRecord);
}

void Decode(const char* in, PrefectureRecord& r)
{
    Get(in, kPrefectureName, r.name);
    r.firstCity = GetInt32(in + kPrefectureFirstCity.at);
    r.lastCity = GetInt32(in + kPrefectureLastCity.at);
}

void Decode(const char* in, SettingsRecord& r)
{
    Get(in, kPrefectureName, r.name);
    r.savedPrefectureIndex = GetInt32(in + kPrefectureFirstCity.at);
    r.savedCityIndex = GetInt32(in + kPrefectureLastCity.at);
}

void Decode(const char* in, CityRecord& r)
{
    Get(in, kCityName, r.name);
    r.firstPostcode = GetInt32(in + kCityFirstPostcode.at);
    r.lastPostcode = GetInt32(in + kCityLastPostcode.at);
}

void Decode(const char* in, PostcodeRecord& r)
{
    Get(in, kPostcodePrefecture, r.prefecture);
    Get(in, kPostcodeCity, r.city);
    Get(in, kPostcodeTown, r.town);
    Get(in, kPostcodeCode, r.code);
}

void Decode(const char* in, IndexRecord& r)
{
    Get(in, kIndexCode, r.code);
    r.postcodeRecord = GetInt32(in + kIndexPostcodeRecord.at);
}

} // namespace store
