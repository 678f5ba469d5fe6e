#pragma once

#include "store/records.h"

#include <cstddef>
#include <cstdint>

// Byte layouts of the readings files: the half-width katakana that KEN_ALL.CSV and JIGYOSYO.CSV
// give for their names, in code page 932, by the rules of the other files (left-aligned, filled
// with half-width blanks, no header). A reading holds single-byte characters only.
namespace store {

// yomi.dat: one per record of ubinno.dat, in its order. The reading of the town alone: of a town
// the post office split over several rows, the reading of the whole (once, where every row
// repeats it); without the reading of a note in parentheses; empty for a row that stands for no
// town (以下に掲載がない場合, a city's 一円, a number right after the city's name).
struct TownReadingRecord
{
    TextField<50> town{};
};

// cityyomi.dat: one per record of city.dat, in its order: the readings its records share.
struct CityReadingRecord
{
    TextField<10> prefecture{};
    TextField<30> city{};
};

// jigyoyomi.dat: one per record of jigyosyo.dat, in its order: the reading of the office's name
// as the file gives it (cut at 100 characters there).
struct OfficeReadingRecord
{
    TextField<100> name{};
};

inline constexpr int32_t kTownReadingRecordSize = 50;
inline constexpr FieldSpan kTownReading{0, 50};
inline constexpr int32_t kCityReadingRecordSize = 40;
inline constexpr FieldSpan kPrefectureReading{0, 10};
inline constexpr FieldSpan kCityReading{10, 30};
inline constexpr int32_t kOfficeReadingRecordSize = 100;
inline constexpr FieldSpan kOfficeNameReading{0, 100};

static_assert(Packed({kTownReading}, kTownReadingRecordSize));
static_assert(Packed({kPrefectureReading, kCityReading}, kCityReadingRecordSize));
static_assert(Packed({kOfficeNameReading}, kOfficeReadingRecordSize));
static_assert(kTownReading.width == sizeof(TownReadingRecord::town));
static_assert(kPrefectureReading.width == sizeof(CityReadingRecord::prefecture));
static_assert(kCityReading.width == sizeof(CityReadingRecord::city));
static_assert(kOfficeNameReading.width == sizeof(OfficeReadingRecord::name));

// The readings of a found row, as the files keep them: an area row's prefecture, city and town;
// an office's name, and its prefecture, city and town as the area rows of its town read them.
// Fields never filled hold NULs and read as empty: a folder without the readings files, a
// retired code's last address.
struct Reading
{
    TextField<10> prefecture{};
    TextField<30> city{};
    TextField<50> town{};
    TextField<100> name{};
};

void Encode(const TownReadingRecord& r, char* out);
void Encode(const CityReadingRecord& r, char* out);
void Encode(const OfficeReadingRecord& r, char* out);
void Decode(const char* in, TownReadingRecord& r);
void Decode(const char* in, CityReadingRecord& r);
void Decode(const char* in, OfficeReadingRecord& r);

template <> inline constexpr int32_t kRecordSize<TownReadingRecord> = kTownReadingRecordSize;
template <> inline constexpr int32_t kRecordSize<CityReadingRecord> = kCityReadingRecordSize;
template <> inline constexpr int32_t kRecordSize<OfficeReadingRecord> = kOfficeReadingRecordSize;

} // namespace store
