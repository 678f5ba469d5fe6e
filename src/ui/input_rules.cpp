/*
 * Window text rules that need no toolkit: pasted input without line breaks and tabs, grouped
 * digits, short dates, the update-information lines and folder names as shown.
 * OfficeInformationLines builds the optional office and change lines that UpdateInformationText
 * places after the area counts. ShortFolder builds on DisplayedFolder.
 */
#include "ui/input_rules.h"

#include <algorithm>
#include <cstdio>

namespace ui {

bool EndsLineOrIsTab(char16_t c)
{
    switch (c) {
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u'\u0085':
    case u'\u2028':
    case u'\u2029':
        return true;
    default:
        return false;
    }
}

std::u16string OneLine(std::u16string_view text)
{
    std::u16string out(text);
    std::erase_if(out, EndsLineOrIsTab);
    return out;
}

std::string GroupThousands(int32_t value)
{
    if (value == 0)
        return {};
    const bool negative = value < 0;
    // The value is widened to int64_t before it is negated, so INT32_MIN gives "2147483648"
    // without overflow.
    std::string digits = std::to_string(negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
    std::string out;
    // lead is the size of the first group: 1234567 has seven digits, and 7 % 3 = 1, so the result
    // is "1,234,567". Six digits give a full first group of three.
    const std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out += digits.substr(0, lead);
    for (std::size_t i = lead; i < digits.size(); i += 3)
        out += "," + digits.substr(i, 3);
    return negative ? "-" + out : out;
}

std::string ShortDate(const store::Date& date)
{
    char buffer[16];
    // year % 100 keeps two digits, so 2026 prints as "26".
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%02d", date.year % 100, date.month, date.day);
    return buffer;
}

namespace {

std::string ChangeText(const store::ChangeCounts& counts)
{
    return "追加 " + std::to_string(counts.added) + "・廃止 " + std::to_string(counts.retired) + "・変更 " +
           std::to_string(counts.changed);
}

} // namespace

std::string OfficeInformationLines(const std::optional<store::Date>& officeDate, int32_t officeCount,
                                   const store::StoredChanges& changes)
{
    std::string lines;
    if (officeCount > 0) {
        lines += "事業所データ数＝" + GroupThousands(officeCount);
        if (officeDate)
            lines += "（" + ShortDate(*officeDate) + "）";
        lines += "\n";
    }
    if (changes.records > 0) {
        lines += "前回の更新での変更＝住所 " + ChangeText(changes.area);
        if (changes.offices != store::ChangeCounts{})
            lines += "／事業所 " + ChangeText(changes.offices);
        lines += "\n";
    }
    return lines;
}

std::string UpdateInformationText(const std::optional<store::Date>& indexDate, int32_t prefectureCount,
                                  int32_t cityCount, int32_t indexCount, std::string_view officeLines)
{
    const std::string date = indexDate ? ShortDate(*indexDate) : "（ubinind.dat の日付を読めません）";
    // The prefecture count is shown one lower and never below 0: 48 shows as 47, and 0 shows as 0.
    return "最新データ更新日＝" + date + "\n" + "都道府県データ数＝" +
           std::to_string(std::max<int64_t>(int64_t{prefectureCount} - 1, 0)) + "\n" + "市郡町村データ数＝" +
           GroupThousands(cityCount) + "\n" + "全郵便番号データ＝" + GroupThousands(indexCount) + "\n" +
           std::string(officeLines) + "\n" + "トヴァネ（Ver2.6）\n" + "Copyright © 2026 トヴァネ開発チーム";
}

std::string DisplayedFolder(const std::string& path)
{
    // A lone "/" keeps its slash, because only longer paths lose the trailing one.
    if (path.size() > 1 && path.back() == '/')
        return path.substr(0, path.size() - 1);
    return path;
}

std::string ShortFolder(const std::string& path, const std::string& home)
{
    const std::string shown = DisplayedFolder(path);
    const std::string homeShown = DisplayedFolder(home);
    // An empty home or a home of "/" is never abbreviated.
    if (homeShown.size() <= 1 || shown.compare(0, homeShown.size(), homeShown) != 0)
        return shown;
    if (shown.size() == homeShown.size())
        return "~";
    if (shown[homeShown.size()] != '/')
        return shown; // /home/anna is not the home of /home/annabel
    return "~" + shown.substr(homeShown.size());
}

std::string UpdateInformationCaption(const std::string& dataFolder)
{
    return "更新情報 － " + DisplayedFolder(dataFolder);
}

} // namespace ui
