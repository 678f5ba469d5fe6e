#include "convert/output.h"

#include "convert/labels.h"
#include "table/replace_file.h"
#include "text/codec.h"

#include <algorithm>

namespace convert {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string LastComponent(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool EndsWith(const std::string& path, std::string_view ending)
{
    if (path.size() < ending.size())
        return false;
    return std::equal(
        ending.begin(), ending.end(), path.end() - static_cast<std::ptrdiff_t>(ending.size()),
        [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b); });
}

// Tab-separated text as spreadsheets take it (quotes where a cell needs them, rows ending in a
// line feed), written as WriteCsvFile writes CSV.
table::TableError WriteTabSeparated(const table::Table& converted, const std::string& path, table::CsvEncoding encoding)
{
    std::string bytes = table::ClipboardText(converted);
    if (encoding == table::CsvEncoding::Cp932) {
        std::optional<std::string> cp932 = text::FromUtf8(bytes);
        if (!cp932) {
            // The CSV encoder names the first cell without a form, the same cell here.
            std::string scratch;
            table::TableError error = table::EncodeCsv(converted, table::CsvEncoding::Cp932, scratch);
            error.fileName = LastComponent(path);
            return error;
        }
        bytes = std::move(*cp932);
    } else {
        bytes.insert(0, kByteOrderMark);
    }
    table::detail::ReplaceFile file(path);
    table::TableError error;
    if (!file.Create() || !file.Write(bytes) || !file.Commit()) {
        error.kind = table::TableErrorKind::CannotWrite;
        error.osError = file.OsError();
        error.fileName = LastComponent(path);
    }
    return error;
}

} // namespace

std::string FormatCode(std::string_view code, CodeFormat format)
{
    if (format == CodeFormat::Plain || code.size() != 7)
        return std::string(code);
    return std::string(code.substr(0, 3)) + "-" + std::string(code.substr(3));
}

std::span<const FuriganaChoice> FuriganaChoices()
{
    static constexpr FuriganaChoice kChoices[] = {
        {"なし", "", std::nullopt},
        {"カタカナ", "katakana", text::KanaForm::Katakana},
        {"ひらがな", "hiragana", text::KanaForm::Hiragana},
        {"半角カナ", "half-width", text::KanaForm::HalfWidth},
    };
    return kChoices;
}

std::vector<std::string> NewCells(const RowAnswer& answer, Direction direction, const NewColumnOptions& options)
{
    const auto names = NewColumnNames(direction, options.furigana.has_value());
    if (answer.status == Status::Header)
        return std::vector<std::string>(names.begin(), names.end());
    std::vector<std::string> cells;
    if (answer.status == Status::Pending) {
        cells.resize(names.size());
        return cells;
    }
    const Place& place = answer.place;
    if (direction == Direction::ToCode) {
        cells.push_back(FormatCode(place.code, options.codeFormat));
        cells.push_back(std::to_string(answer.codes));
    } else if (direction == Direction::ToAddress) {
        cells.push_back(place.prefecture);
        cells.push_back(place.city);
        cells.push_back(place.town);
        cells.push_back(place.officeName);
    } else {
        return cells;
    }
    if (options.furigana)
        cells.push_back(text::KatakanaText(place.furigana, *options.furigana));
    cells.push_back(StatusLabel(answer));
    return cells;
}

bool BuildConvertedTable(const table::Table& list, const Layout& layout, const Answers& answers,
                         const NewColumnOptions& options, table::Table& out)
{
    out.Clear();
    const std::size_t width = list.ColumnCount();
    const std::size_t added = NewColumnNames(layout.direction, options.furigana.has_value()).size();
    out.Reserve(list.RowCount(), list.RowCount() * (width + added), list.TextBytes() + list.RowCount() * 32);
    const RowAnswer pending;
    for (std::size_t row = 0; row < list.RowCount(); ++row) {
        out.AddRow();
        for (std::size_t column = 0; column < width; ++column)
            if (!out.AddCell(list.Cell(row, column)))
                return false;
        const RowAnswer& answer = row < answers.Done() ? answers[row] : pending;
        for (const std::string& cell : NewCells(answer, layout.direction, options))
            if (!out.AddCell(cell))
                return false;
    }
    return true;
}

std::optional<ListFormat> ListFormatOfPath(const std::string& path)
{
    if (EndsWith(path, ".csv"))
        return ListFormat::Csv;
    if (EndsWith(path, ".tsv") || EndsWith(path, ".txt"))
        return ListFormat::Tsv;
    if (EndsWith(path, ".xlsx"))
        return ListFormat::Xlsx;
    return std::nullopt;
}

table::TableError WriteConvertedList(const table::Table& converted, const Layout& layout, std::size_t inputColumns,
                                     const std::string& path, ListFormat format, table::CsvEncoding encoding,
                                     const table::WriteOptions& options)
{
    switch (format) {
    case ListFormat::Csv:
        return table::WriteCsvFile(converted, path, encoding, options);
    case ListFormat::Tsv:
        return WriteTabSeparated(converted, path, encoding);
    case ListFormat::Xlsx:
        break;
    }
    table::XlsxWriteOptions xlsx;
    for (std::size_t column = 0; column < inputColumns; ++column)
        if (std::find(layout.columns.begin(), layout.columns.end(), column) == layout.columns.end())
            xlsx.numberColumns.push_back(column);
    return table::WriteXlsxFile(converted, path, xlsx, options);
}

} // namespace convert
