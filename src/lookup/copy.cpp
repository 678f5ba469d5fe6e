#include "lookup/copy.h"

#include "text/codec.h"
#include "text/width_mapping.h"

#include <algorithm>
#include <charconv>

namespace lookup {
namespace {

constexpr std::size_t kNumberCharacters = 7;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<int32_t> SearchRowRecordNumber(std::string_view cp932Row)
{
    // Digits and blanks are never trail bytes, so seven such bytes are the last seven characters.
    if (cp932Row.size() < kNumberCharacters)
        return std::nullopt;
    std::size_t first = cp932Row.size() - kNumberCharacters;
    while (first < cp932Row.size() && cp932Row[first] == ' ')
        ++first;
    if (first == cp932Row.size() ||
        !std::all_of(cp932Row.begin() + static_cast<std::ptrdiff_t>(first), cp932Row.end(), IsDigit))
        return std::nullopt;
    // A number of more than seven digits still reads whole.
    while (first > 0 && IsDigit(cp932Row[first - 1]))
        --first;
    int32_t number = 0;
    const char* end = cp932Row.data() + cp932Row.size();
    const auto [ptr, error] = std::from_chars(cp932Row.data() + first, end, number);
    if (error != std::errc() || ptr != end || number < 1)
        return std::nullopt;
    return number;
}

std::optional<int32_t> ChosenRecordNumber(bool listHoldsSearchRows, std::string_view cp932Row, int32_t rowIndex,
                                          int32_t firstPostcode)
{
    if (rowIndex < 0)
        return std::nullopt;
    if (listHoldsSearchRows)
        return SearchRowRecordNumber(cp932Row);
    const int64_t number = int64_t{firstPostcode} + rowIndex;
    if (number > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(number);
}

store::Fault ReadCopyRecord(const store::DataFolder& folder, int32_t recordNumber, store::PostcodeRecord& record)
{
    store::DataFiles files(folder);
    if (store::Fault fault = files.OpenDataFile(store::PostcodeFile))
        return fault;
    return files.File(store::DataFile::Postcode).Read(recordNumber, record);
}

std::string CopyText(const store::PostcodeRecord& record, const CopyOptions& options)
{
    if (!options.copyAddress) {
        std::u16string code = text::ToUtf16(store::Text(record.code));
        if (options.fullWidth)
            code = text::ToFullWidth(code);
        if (options.withDash) {
            const std::size_t cut = std::min<std::size_t>(3, code.size());
            code = code.substr(0, cut) + (options.fullWidth ? u"\uFF0D" : u"-") + code.substr(cut, 4);
        }
        return text::Utf16ToUtf8(code);
    }
    std::string address;
    if (options.withPrefecture)
        address = store::Text(record.prefecture);
    if (options.withBlanks) {
        if (options.withPrefecture)
            address += ' ';
        address += store::Text(record.city);
        address += ' ';
        address += store::Text(record.town);
    } else {
        address += store::Text(record.city);
        address += store::Text(record.town);
    }
    return text::ToUtf8(address);
}

} // namespace lookup
