#pragma once

#include "store/data_files.h"
#include "store/history.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Rules of the window that need no toolkit.
namespace ui {

// Line breaks (CR, LF, NEL, the line and paragraph separators, vertical tab, form feed) and tabs.
bool EndsLineOrIsTab(char16_t c);
// The text as a one-line box holds it: without line breaks and tabs, which a line copied from a
// file or a spreadsheet cell brings along.
std::u16string OneLine(std::u16string_view text);

// "#,###": digits grouped in threes with ","; 0 gives the empty text.
std::string GroupThousands(int32_t value);

// A date as 更新情報 shows it: "yy/mm/dd".
std::string ShortDate(const store::Date& date);

// The update-information box's seven lines, joined by line feeds; officeLines (from
// OfficeInformationLines) stand after the area counts.
std::string UpdateInformationText(const std::optional<store::Date>& indexDate, int32_t prefectureCount,
                                  int32_t cityCount, int32_t indexCount, std::string_view officeLines = {});
// The lines of the large offices and of the last update's changes, each ending in a line feed:
// "事業所データ数＝22,420（26/04/27）", and what the last update added, retired and changed, of
// the area codes and of the offices' apart. Empty for a folder without offices or changes.
std::string OfficeInformationLines(const std::optional<store::Date>& officeDate, int32_t officeCount,
                                   const store::StoredChanges& changes);
// The update-information box's caption; it names the data folder so that a user can find their files.
std::string UpdateInformationCaption(const std::string& dataFolder);
// A folder as messages show it: without the trailing slash the program keeps.
std::string DisplayedFolder(const std::string& path);
// A folder as the window's panel shows it, where room is short: as DisplayedFolder, with the
// user's home folder written "~".
std::string ShortFolder(const std::string& path, const std::string& home);

} // namespace ui
