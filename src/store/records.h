#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

// Writing rule: left-aligned, blank-filled, cut to the field without splitting a
// double-byte character (the byte left over becomes a blank), nothing after a NUL.
void SetText(char* field, std::size_t width, std::string_view cp932);
template <std::size_t N> void SetText(TextField<N>& field, std::string_view cp932)
{
    SetText(field.data(), N, cp932);
}

// The field's bytes as stored, trailing blanks and NULs included.
template <std::size_t N> std::string_view RawText(const TextField<N>& field)
{
    return std::string_view(field.data(), N);
}

// The field's value: up to its first NUL, without half-width blanks at either end.
std::string_view Text(const char* field, std::size_t width);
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

template <typename Record> inline constexpr int32_t kRecordSize = 0;
template <> inline constexpr int32_t kRecordSize<PrefectureRecord> = kPrefectureRecordSize;
template <> inline constexpr int32_t kRecordSize<SettingsRecord> = kPrefectureRecordSize;
template <> inline constexpr int32_t kRecordSize<CityRecord> = kCityRecordSize;
template <> inline constexpr int32_t kRecordSize<PostcodeRecord> = kPostcodeRecordSize;
template <> inline constexpr int32_t kRecordSize<IndexRecord> = kIndexRecordSize;

} // namespace store
