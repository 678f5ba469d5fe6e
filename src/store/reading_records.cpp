/*
 * Writes and reads the three readings records at their fixed spans. Each Encode and Decode pair
 * visits the same fields, so a record reads back as it was written. The city reading stores the
 * prefecture at byte 0 and the city at byte 10, and the town and office readings hold one field
 * each.
 */
#include "store/reading_records.h"

namespace store {

void Encode(const TownReadingRecord& r, char* out)
{
    PutField(out, kTownReading, r.town);
}

void Encode(const CityReadingRecord& r, char* out)
{
    PutField(out, kPrefectureReading, r.prefecture);
    PutField(out, kCityReading, r.city);
}

void Encode(const OfficeReadingRecord& r, char* out)
{
    PutField(out, kOfficeNameReading, r.name);
}

void Decode(const char* in, TownReadingRecord& r)
{
    GetField(in, kTownReading, r.town);
}

void Decode(const char* in, CityReadingRecord& r)
{
    GetField(in, kPrefectureReading, r.prefecture);
    GetField(in, kCityReading, r.city);
}

void Decode(const char* in, OfficeReadingRecord& r)
{
    GetField(in, kOfficeNameReading, r.name);
}

} // namespace store
