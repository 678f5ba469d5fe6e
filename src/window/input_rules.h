#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Rules of the window that need no toolkit.
namespace window {

// Enter in the input box: when the 4th character is "-", "ー" or "－", every "-", then every
// "ー", then every "－" is removed (dashes elsewhere go too); otherwise the text stays.
std::u16string RemoveCodeDashes(std::u16string_view text);

struct Date
{
    int year;
    int month;
    int day;
};

// The last-change date of a file in local time; nullopt when it cannot be read.
std::optional<Date> FileDate(const std::string& path);

// "#,###": digits grouped in threes with ","; 0 gives the empty text.
std::string GroupThousands(int32_t value);

// The update-information box's seven lines, joined by line feeds.
std::string UpdateInformationText(const std::optional<Date>& indexDate, int32_t prefectureCount, int32_t cityCount,
                                  int32_t indexCount);

} // namespace window
