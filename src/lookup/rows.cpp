/*
 * Builds the code page 932 text of list rows from stored records, and turns a longest row length
 * in characters into a horizontal scroll extent in pixels. Each extent is characters times 240
 * twips, shifted per list, then divided by twips per pixel.
 */
#include "lookup/rows.h"

#include "text/fixed_width.h"

#include <algorithm>
#include <cstdint>

namespace lookup {
namespace {

constexpr std::string_view kIdeographicBlank = "\x81\x40";

int32_t Extent(int64_t twips, int32_t twipsPerPixel)
{
    // A zero or negative scale or width gives 0, which also avoids dividing by zero.
    if (twipsPerPixel <= 0 || twips <= 0)
        return 0;
    // Clamped because a large length times 240 can pass INT32_MAX.
    return static_cast<int32_t>(std::min<int64_t>(twips / twipsPerPixel, INT32_MAX));
}

} // namespace

std::string PrefectureRow(const store::PrefectureRecord& record)
{
    return text::FitToWidth(store::RawText(record.name), 8);
}

std::string CityRow(const store::CityRecord& record)
{
    return std::string(store::Text(record.name));
}

std::string BrowseRow(const store::PostcodeRecord& record)
{
    std::string row = text::FitToWidth(store::RawText(record.code), 9);
    row += store::Text(record.city);
    row += kIdeographicBlank;
    row += store::Text(record.town);
    return row;
}

int32_t CityListExtent(int32_t longestLength, int32_t twipsPerPixel)
{
    return Extent(int64_t{longestLength} * 240, twipsPerPixel);
}

int32_t BrowseListExtent(int32_t longestLength, int32_t twipsPerPixel)
{
    // For example, 20 characters at 15 twips per pixel: (16 × 240 + 70) / 15 = 260 pixels,
    // truncated.
    return Extent((int64_t{longestLength} - 4) * 240 + 70, twipsPerPixel);
}

int32_t SearchListExtent(int32_t longestLength, int32_t twipsPerPixel)
{
    return Extent((int64_t{longestLength} - 4) * 240, twipsPerPixel);
}

} // namespace lookup
