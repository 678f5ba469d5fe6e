#pragma once

#include "store/records.h"

#include <cstdint>
#include <string>
#include <string_view>

// The rows that the three lists show, as code page 932 bytes, and their scroll extents.
namespace lookup {

// Where a list's rows go, one code page 932 row at a time.
class RowSink
{
public:
    virtual ~RowSink() = default;
    virtual void AddRow(std::string_view cp932) = 0;
};

// A prefecture row of List1: the stored name fitted to 8 bytes.
std::string PrefectureRow(const store::PrefectureRecord& record);
// A city row of List2: the stored name, cleaned.
std::string CityRow(const store::CityRecord& record);
// A browse row of List3: code fitted to 9 bytes, city, an ideographic blank, town.
std::string BrowseRow(const store::PostcodeRecord& record);

// Horizontal scroll extents in pixels; lengths are in characters, 240 twips each. Never
// negative: a list without rows scrolls nowhere.
int32_t CityListExtent(int32_t longestLength, int32_t twipsPerPixel);
int32_t BrowseListExtent(int32_t longestLength, int32_t twipsPerPixel);
int32_t SearchListExtent(int32_t longestLength, int32_t twipsPerPixel);

} // namespace lookup
