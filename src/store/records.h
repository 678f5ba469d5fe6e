#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

// Byte layouts of the four record files. Texts are code page 932, left-aligned and filled
// with half-width blanks; numbers are 32-bit little-endian. A field never written holds NULs.
namespace store {

template <std::size_t N> using TextField = std::array<char, N>;

inline constexpr int32_t kPrefectureRecordSize = 18;
inline constexpr int32_t kCityRecordSize = 38;
inline constexpr int32_t kPostcodeRecordSize = 130;
inline constexpr int32_t kIndexRecordSize = 14;

struct PrefectureRecord
{
    TextField<10> name{};
    int32_t firstCity = 0;
    int32_t lastCity = 0;
};

// The name of the closing record of fuken.dat, which carries the remembered list positions:
// four ideographic blanks.
inline constexpr std::string_view kClosingRecordName = "\x81\x40\x81\x40\x81\x40\x81\x40";

// Same bytes as a PrefectureRecord; the last record of fuken.dat is read this way.
struct SettingsRecord
{
    TextField<10> name{};
    int32_t savedPrefectureIndex = 0;
    int32_t savedCityIndex = 0;
};

struct CityRecord
{
    TextField<30> name{};
    int32_t firstPostcode = 0;
    int32_t lastPostcode = 0;
};

struct PostcodeRecord
{
    TextField<10> prefecture{};
    TextField<30> city{};
    TextField<80> town{};
    TextField<10> code{};
};

struct IndexRecord
{
    TextField<10> code{};
    int32_t postcodeRecord = 0;
};

// Where a field lies in its record, in bytes. Code that works on records as read, without
// decoding them into the structs above, finds its fields through these.
struct FieldSpan
{
    std::size_t at = 0;
    std::size_t width = 0;
    constexpr std::size_t End() const { return at + width; }
};

// PrefectureRecord, and the SettingsRecord that shares its bytes.
inline constexpr FieldSpan kPrefectureName{0, 10};
inline constexpr FieldSpan kPrefectureFirstCity{10, 4};
inline constexpr FieldSpan kPrefectureLastCity{14, 4};
// CityRecord.
inline constexpr FieldSpan kCityName{0, 30};
inline constexpr FieldSpan kCityFirstPostcode{30, 4};
inline constexpr FieldSpan kCityLastPostcode{34, 4};
// PostcodeRecord.
inline constexpr FieldSpan kPostcodePrefecture{0, 10};
inline constexpr FieldSpan kPostcodeCity{10, 30};
inline constexpr FieldSpan kPostcodeTown{40, 80};
inline constexpr FieldSpan kPostcodeCode{120, 10};
// IndexRecord.
inline constexpr FieldSpan kIndexCode{0, 10};
inline constexpr FieldSpan kIndexPostcodeRecord{10, 4};

// True when the fields follow one another without a gap and the last ends with the record.
constexpr bool Packed(std::initializer_list<FieldSpan> fields, int32_t recordSize)
{
    std::size_t end = 0;
    for (const FieldSpan& field : fields) {
        if (field.at != end)
            return false;
        end = field.End();
    }
    return end == static_cast<std::size_t>(recordSize);
}

static_assert(Packed({kPrefectureName, kPrefectureFirstCity, kPrefectureLastCity}, kPrefectureRecordSize));
static_assert(Packed({kCityName, kCityFirstPostcode, kCityLastPostcode}, kCityRecordSize));
static_assert(Packed({kPostcodePrefecture, kPostcodeCity, kPostcodeTown, kPostcodeCode}, kPostcodeRecordSize));
static_assert(Packed({kIndexCode, kIndexPostcodeRecord}, kIndexRecordSize));

static_assert(kPrefectureName.width == sizeof(PrefectureRecord::name));
static_assert(kPrefectureFirstCity.width == sizeof(PrefectureRecord::firstCity));
static_assert(kPrefectureLastCity.width == sizeof(PrefectureRecord::lastCity));
static_assert(kPrefectureName.width == sizeof(SettingsRecord::name));
static_assert(kPrefectureFirstCity.width == sizeof(SettingsRecord::savedPrefectureIndex));
static_assert(kPrefectureLastCity.width == sizeof(SettingsRecord::savedCityIndex));
static_assert(kCityName.width == sizeof(CityRecord::name));
static_assert(kCityFirstPostcode.width == sizeof(CityRecord::firstPostcode));
static_assert(kCityLastPostcode.width == sizeof(CityRecord::lastPostcode));
static_assert(kPostcodePrefecture.width == sizeof(PostcodeRecord::prefecture));
static_assert(kPostcodeCity.width == sizeof(PostcodeRecord::city));
static_assert(kPostcodeTown.width == sizeof(PostcodeRecord::town));
static_assert(kPostcodeCode.width == sizeof(PostcodeRecord::code));
static_assert(kIndexCode.width == sizeof(IndexRecord::code));
static_assert(kIndexPostcodeRecord.width == sizeof(IndexRecord::postcodeRecord));

// The bytes of one field of a record as stored.
inline std::string_view FieldBytes(const char* record, FieldSpan field)
{
    return std::string_view(record + field.at, field.width);
}

// A text field copied into or out of its place in a record as stored.
template <std::size_t N> void PutField(char* record, FieldSpan span, const TextField<N>& field)
{
    assert(span.width == N);
    std::memcpy(record + span.at, field.data(), N);
}
template <std::size_t N> void GetField(const char* record, FieldSpan span, TextField<N>& field)
{
    assert(span.width == N);
    std::memcpy(field.data(), record + span.at, N);
}

// Writing rule: left-aligned, blank-filled, cut to the field without splitting a
// double-byte character (the byte left over becomes a blank), nothing after a NUL. The usual
// text, which fits and holds no NUL, is put without a heap allocation: the rebuild writes
// four fields of every row.
void SetText(char* field, std::size_t width, std::string_view cp932);
template <std::size_t N> void SetText(TextField<N>& field, std::string_view cp932)
{
    SetText(field.data(), N, cp932);
}
// The same into one field of a record as stored.
inline void SetText(char* record, FieldSpan field, std::string_view cp932)
{
    SetText(record + field.at, field.width, cp932);
}

// The field's bytes as stored, trailing blanks and NULs included.
template <std::size_t N> std::string_view RawText(const TextField<N>& field)
{
    return std::string_view(field.data(), N);
}

// The bytes of a field without the blanks that fill it, counted from its start.
std::size_t FilledLength(const char* field, std::size_t width);

// The field's value: up to its first NUL, without half-width blanks at either end. Blanks are
// skipped eight at a time: the resolver runs this over every town of the data, whose fields are
// mostly blanks.
std::string_view Text(const char* field, std::size_t width);
inline std::string_view Text(std::string_view field)
{
    return Text(field.data(), field.size());
}
template <std::size_t N> std::string_view Text(const TextField<N>& field)
{
    return Text(field.data(), N);
}

void Encode(const PrefectureRecord& r, char* out);
void Encode(const SettingsRecord& r, char* out);
void Encode(const CityRecord& r, char* out);
void Encode(const PostcodeRecord& r, char* out);
void Encode(const IndexRecord& r, char* out);

void Decode(const char* in, PrefectureRecord& r);
void Decode(const char* in, SettingsRecord& r);
void Decode(const char* in, CityRecord& r);
void Decode(const char* in, PostcodeRecord& r);
void Decode(const char* in, IndexRecord& r);

void PutInt32(char* out, int32_t value);
int32_t GetInt32(const char* in);

// A stored link range cut down to the records the file holds. `damaged` is set when the
// range reached outside the file; an empty range (first > last) is no damage.
struct RecordRange
{
    int32_t first = 1;
    int32_t last = 0;
    bool damaged = false;
    int32_t Count() const { return last >= first ? last - first + 1 : 0; }
};
RecordRange ClampRange(int32_t first, int32_t last, int32_t recordCount);

template <typename Record> inline constexpr int32_t kRecordSize = 0;
template <> inline constexpr int32_t kRecordSize<PrefectureRecord> = kPrefectureRecordSize;
template <> inline constexpr int32_t kRecordSize<SettingsRecord> = kPrefectureRecordSize;
template <> inline constexpr int32_t kRecordSize<CityRecord> = kCityRecordSize;
template <> inline constexpr int32_t kRecordSize<PostcodeRecord> = kPostcodeRecordSize;
template <> inline constexpr int32_t kRecordSize<IndexRecord> = kIndexRecordSize;

} // namespace store
