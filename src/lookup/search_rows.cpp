/*
 * Builds the code page 932 rows of List3 and reads a row's reference back out of its tail.
 * SearchRowText gives the visible text of an area, office or retired row. SearchRowOf fits that
 * text to its width and appends the record number or mark, and SearchRow chains the two.
 * SearchRowReference undoes only that last step. The summary rows are assembled separately from
 * kStars and converted literals.
 */
#include "lookup/search.h"
#include "text/codec.h"
#include "text/fixed_width.h"

#include <algorithm>
#include <charconv>

namespace lookup {
namespace {

constexpr std::string_view kIdeographicBlank = "\x81\x40";
constexpr std::string_view kStars = "\x81\x96\x81\x96\x81\x96\x81\x96";
constexpr std::size_t kReferenceCharacters = 7;

// A text with no code page 932 form becomes an empty string, so the row simply lacks that piece
// rather than failing.
std::string Cp932(std::string_view utf8)
{
    return text::FromUtf8(utf8).value_or(std::string());
}

// Prefecture, city, then the town directly followed by the street, and the name after a blank.
std::string AddressPieces(const store::OfficeRecord& record)
{
    std::string pieces(store::Text(record.prefecture));
    pieces += kIdeographicBlank;
    pieces += store::Text(record.city);
    pieces += kIdeographicBlank;
    pieces += store::Text(record.town);
    pieces += store::Text(record.street);
    // The separator goes in only with a name, so a nameless office row does not end in a stray
    // ideographic blank.
    if (const std::string_view name = store::Text(record.name); !name.empty()) {
        pieces += kIdeographicBlank;
        pieces += name;
    }
    return pieces;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string RetiredOnText(const store::TextField<10>& retiredOn)
{
    const std::string_view date = store::Text(retiredOn);
    int year = 0, month = 0, day = 0;
    // Parses exactly `length` characters at `at`. A sign, a blank or a non-digit inside the slice
    // fails the match because ptr then stops short of end.
    const auto number = [&](std::size_t at, std::size_t length, int& value) {
        const char* end = date.data() + at + length;
        const auto [ptr, error] = std::from_chars(date.data() + at, end, value);
        return error == std::errc() && ptr == end;
    };
    // For "2026-04-27", std::to_string drops the leading zero and gives month 4. Any other shape,
    // such as "20260427", is returned only converted to UTF-8.
    if (date.size() != 10 || date[4] != '-' || date[7] != '-' || !number(0, 4, year) || !number(5, 2, month) ||
        !number(8, 2, day))
        return text::ToUtf8(date);
    return std::to_string(year) + "年" + std::to_string(month) + "月" + std::to_string(day) + "日";
}

std::string SearchRowText(const store::PostcodeRecord& record)
{
    // Fitting the code to 9 bytes keeps the prefecture column aligned across rows.
    std::string row = text::FitToWidth(store::RawText(record.code), 9);
    row += store::Text(record.prefecture);
    row += kIdeographicBlank;
    row += store::Text(record.city);
    row += kIdeographicBlank;
    row += store::Text(record.town);
    return row;
}

std::string SearchRow(const store::PostcodeRecord& record, int32_t recordNumber)
{
    return text::FitToWidth(SearchRowText(record), kSearchRowWidth) + std::to_string(recordNumber);
}

std::string SearchRowText(const store::FoundRow& row)
{
    switch (row.kind) {
    case store::RowKind::Area:
        break;
    case store::RowKind::Office:
        return text::FitToWidth(store::RawText(row.record.code), 9) + AddressPieces(row.record);
    case store::RowKind::Retired:
        // 【廃止】 ... （<date>版で廃止）
        return text::FitToWidth(store::RawText(row.record.code), 9) + "\x81\x79\x94\x70\x8E\x7E\x81\x7A" +
               AddressPieces(row.record) + "\x81\x69" + Cp932(RetiredOnText(row.retiredOn)) + Cp932("版で廃止）");
    }
    // Area breaks out of the switch to share the postcode-record form through AreaPart.
    return SearchRowText(store::AreaPart(row.record));
}

std::string SearchRowOf(std::string_view rowText, const store::FoundRow& row)
{
    switch (row.kind) {
    case store::RowKind::Area:
        break;
    case store::RowKind::Office:
        return text::FitToWidth(rowText, kWideRowWidth) + kOfficeMark + std::to_string(row.recordNumber);
    case store::RowKind::Retired:
        return text::FitToWidth(rowText, kWideRowWidth) + kRetiredMark;
    }
    // The number directly follows the fitted text, which ends in blanks. Record 7 gives 140 bytes
    // and then "7".
    return text::FitToWidth(rowText, kSearchRowWidth) + std::to_string(row.recordNumber);
}

std::string SearchRow(const store::FoundRow& row)
{
    return SearchRowOf(SearchRowText(row), row);
}

std::optional<RowReference> SearchRowReference(std::string_view cp932Row)
{
    // Digits, letters and blanks are never trail bytes, so seven such bytes are the last seven
    // characters.
    if (cp932Row.size() < kReferenceCharacters)
        return std::nullopt;
    // For a row ending "  J4945", the window is those seven bytes: the blanks are skipped, the J
    // marks an office and 4945 is read.
    std::size_t first = cp932Row.size() - kReferenceCharacters;
    while (first < cp932Row.size() && cp932Row[first] == ' ')
        ++first;
    if (first == cp932Row.size())
        return std::nullopt;
    // "R" counts only when it stands alone after the blanks. An "R" followed by digits fails the
    // digit check below.
    if (cp932Row.substr(first) == std::string_view(&kRetiredMark, 1))
        return RowReference{store::RowKind::Retired, 0};
    store::RowKind kind = store::RowKind::Area;
    if (cp932Row[first] == kOfficeMark) {
        kind = store::RowKind::Office;
        ++first;
    }
    if (first == cp932Row.size() ||
        !std::all_of(cp932Row.begin() + static_cast<std::ptrdiff_t>(first), cp932Row.end(), IsDigit))
        return std::nullopt;
    if (kind == store::RowKind::Area) {
        // A number of more than seven digits still reads whole, and so does an office's.
        while (first > 0 && IsDigit(cp932Row[first - 1]))
            --first;
        if (first > 0 && cp932Row[first - 1] == kOfficeMark)
            kind = store::RowKind::Office;
    }
    int32_t number = 0;
    const char* end = cp932Row.data() + cp932Row.size();
    const auto [ptr, error] = std::from_chars(cp932Row.data() + first, end, number);
    // Rejects zero and any number too large for int32_t, since from_chars then reports an error.
    if (error != std::errc() || ptr != end || number < 1)
        return std::nullopt;
    return RowReference{kind, number};
}

std::string SummaryRow(int32_t count)
{
    // ＊＊＊＊, two blanks | count | " 件 見つかりました　＊＊＊＊"
    return std::string(kStars) + "  " + std::to_string(count) +
           " \x8C\x8F \x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB5\x82\xBD\x81\x40" + std::string(kStars);
}

std::string OfficeSummaryRow(int32_t count)
{
    return std::string(kStars) + "  " + std::to_string(count) + " " + Cp932("件 事業所が見つかりました　") +
           std::string(kStars);
}

std::string RetiredSummaryRow()
{
    return std::string(kStars) + "  " + Cp932("この番号は廃止されました　") + std::string(kStars);
}

} // namespace lookup
