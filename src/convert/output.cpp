/*
 * Builds and writes the converted list. BuildConvertedTable copies each input row's cells, writing
 * a code back whole with its zeros in the column that WrittenCodeColumn names, then appends the
 * row's NewCells. ChooseSaveTarget and SuggestedSavePath pick the file, format and encoding from
 * the name's ending through ListFormatOfPath, and refuse to write over the input file.
 * WriteConvertedList writes CSV through the table library, tab-separated text through
 * WriteTabSeparated, or a workbook whose number columns and column widths it derives from the
 * layout.
 */
#include "convert/output.h"

#include "convert/labels.h"
#include "platform/files.h"
#include "platform/replace_file.h"
#include "platform/utf8_path.h"
#include "text/codec.h"

#include <algorithm>
#include <filesystem>

namespace convert {
namespace {

// UTF-8 byte order mark, put before tab-separated text unless it is written as CP932.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string LastComponent(const std::string& path)
{
    return FileNameOf(path);
}

// First asks the filesystem whether both names reach one file; when that fails, compares their
// weakly canonical forms, and an error while canonicalizing either path counts as different files.
bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    if (std::filesystem::equivalent(platform::PathOfUtf8(a), platform::PathOfUtf8(b), error))
        return true;
    const auto left = std::filesystem::weakly_canonical(platform::PathOfUtf8(a), error);
    if (error)
        return false;
    const auto right = std::filesystem::weakly_canonical(platform::PathOfUtf8(b), error);
    return !error && left == right;
}

bool EndsWith(const std::string& path, std::string_view ending)
{
    if (path.size() < ending.size())
        return false;
    // Only the path's characters are lowered (A to Z), and the ending is given in lower case, so
    // "List.CSV" ends with ".csv".
    return std::equal(
        ending.begin(), ending.end(), path.end() - static_cast<std::ptrdiff_t>(ending.size()),
        [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b); });
}

// A new column's width in a workbook, in characters as spreadsheets count them (a kanji counts
// two): its name, or the texts it holds.
double NewColumnWidth(std::string_view name)
{
    if (name == "郵便番号" || name == "正しい郵便番号")
        return 15;
    if (name == "候補数")
        return 8;
    if (name == "都道府県")
        return 10;
    if (name == "市区町村")
        return 16;
    if (name == "状態" || name == "注記")
        return 30;
    // Any other name, such as 町域 or 事業所名, gets 24.
    return 24;
}

// Tab-separated text as spreadsheets take it (quotes where a cell needs them, rows ending in a
// line feed), written as WriteCsvFile writes CSV.
table::TableError WriteTabSeparated(const table::Table& converted, const std::string& path, table::CsvEncoding encoding)
{
    // ClipboardText gives the whole table as tab-separated UTF-8, which is then converted to CP932
    // in one piece.
    std::string bytes = table::ClipboardText(converted);
    if (encoding == table::CsvEncoding::Cp932) {
        std::optional<std::string> cp932 = text::FromUtf8(bytes);
        if (!cp932) {
            // The CSV encoder names the first cell without a form, the same cell here.
            std::string scratch;
            // Run only for its error, which names the cell that has no CP932 form; its bytes are
            // thrown away.
            table::TableError error = table::EncodeCsv(converted, table::CsvEncoding::Cp932, scratch);
            error.fileName = LastComponent(path);
            return error;
        }
        bytes = std::move(*cp932);
    } else {
        bytes.insert(0, kByteOrderMark);
    }
    platform::ReplaceFile file(path);
    table::TableError error;
    // Create, Write and Commit run in this order, and the first to fail skips the rest; on success
    // the error is returned as constructed.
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
    // Only a seven-character code gets the dash, after its third character ("1234567" becomes
    // "123-4567"); any other length is returned as given.
    if (format == CodeFormat::Plain || code.size() != 7)
        return std::string(code);
    return std::string(code.substr(0, 3)) + "-" + std::string(code.substr(3));
}

std::vector<std::string> NewCells(const RowAnswer& answer, Direction direction, CodeFormat format)
{
    const auto names = NewColumnNames(direction);
    if (answer.status == Status::Header)
        return std::vector<std::string>(names.begin(), names.end());
    std::vector<std::string> cells;
    // A row not answered gets one empty text for each new column name.
    if (answer.status == Status::Pending) {
        cells.resize(names.size());
        return cells;
    }
    const Place& place = answer.place;
    switch (direction) {
    case Direction::ToCode:
        cells.push_back(FormatCode(place.code, format));
        // A code not found reports 0 candidates, whatever its count holds.
        cells.push_back(answer.status == Status::NotFound ? "0" : std::to_string(answer.codes));
        break;
    case Direction::ToAddress:
        cells.push_back(place.prefecture);
        cells.push_back(place.city);
        cells.push_back(place.town);
        cells.push_back(place.note);
        cells.push_back(place.officeName);
        break;
    case Direction::Check: {
        // The right code where the one written is not, or none is.
        const bool give =
            (answer.check == Check::Mismatch || answer.check == Check::NoCode) && answer.status != Status::NotFound;
        cells.push_back(give || answer.status == Status::Picked ? FormatCode(place.code, format) : std::string());
        cells.push_back(answer.status == Status::NotFound ? "0" : std::to_string(answer.codes));
        break;
    }
    // None adds no cells, not even the status label.
    case Direction::None:
        return cells;
    }
    // The status label comes last, after the direction's own cells.
    cells.push_back(StatusLabel(answer));
    return cells;
}

bool BuildConvertedTable(const table::Table& list, const Layout& layout, const Answers& answers, CodeFormat format,
                         table::Table& out)
{
    out.Clear();
    const std::size_t width = list.ColumnCount();
    const std::size_t added = NewColumnNames(layout.direction).size();
    // Room for every row, each with its input and new cells, and about 32 bytes of new text per
    // row beyond the input's text.
    out.Reserve(list.RowCount(), list.RowCount() * (width + added), list.TextBytes() + list.RowCount() * 32);
    // Rows past those answered get this default answer.
    const RowAnswer pending;
    // A code that lost its leading zeros is written back whole where it was read.
    const std::optional<std::size_t> codeColumn = WrittenCodeColumn(layout);
    for (std::size_t row = 0; row < list.RowCount(); ++row) {
        out.AddRow();
        const RowAnswer& answer = row < answers.Done() ? answers[row] : pending;
        for (std::size_t column = 0; column < width; ++column) {
            // codeColumn is an optional, so a layout without a written code column never matches
            // here.
            const bool whole = answer.restoredZeros && column == codeColumn && !answer.writtenCode.empty();
            if (whole) {
                // A cell that does not fit stops the build with false, leaving out partly filled.
                if (!out.AddCell(FormatCode(answer.writtenCode, format)))
                    return false;
            } else if (!out.AddCell(list.Cell(row, column))) {
                return false;
            }
        }
        for (const std::string& cell : NewCells(answer, layout.direction, format))
            if (!out.AddCell(cell))
                return false;
    }
    return true;
}

std::string FileNameOf(const std::string& path)
{
    return platform::FileNameOf(path);
}

SaveTarget ChooseSaveTarget(const SaveRequest& request)
{
    SaveTarget target;
    target.path = request.path;
    std::optional<ListFormat> format = ListFormatOfPath(target.path);
    // An ending is added only when the name has no known ending, a format was chosen and the last
    // part of the name holds no dot; "list.doc" keeps its ending and is refused.
    if (!format && request.chosenFormat && FileNameOf(target.path).find('.') == std::string::npos) {
        target.path += *request.chosenFormat == ListFormat::Xlsx  ? ".xlsx"
                       : *request.chosenFormat == ListFormat::Tsv ? ".tsv"
                                                                  : ".csv";
        format = request.chosenFormat;
    }
    if (!format) {
        target.refusal = SaveRefusal::UnknownEnding;
        return target;
    }
    target.format = *format;
    if (request.encoding && target.format == ListFormat::Xlsx) {
        target.refusal = SaveRefusal::EncodingOfXlsx;
        return target;
    }
    // CSV and TSV default to UTF-8 with a byte order mark.
    target.encoding = request.encoding.value_or(table::CsvEncoding::Utf8WithBom);
    // Checked last, so a refused target still carries its format and encoding; a pasted list (no
    // input path) is never refused here.
    if (!request.inputPath.empty() && SameFile(request.inputPath, target.path))
        target.refusal = SaveRefusal::SameAsInput;
    return target;
}

std::string SuggestedSavePath(const std::string& inputPath)
{
    if (inputPath.empty())
        return "一括変換.xlsx";
    // nameStart is where the last part of the path begins; a dot before it lies in a directory's
    // name, and a dot at it begins the name, so neither counts as an ending.
    const std::size_t nameStart = inputPath.size() - FileNameOf(inputPath).size();
    const std::size_t dot = inputPath.find_last_of('.');
    if (dot == std::string::npos || dot <= nameStart)
        return inputPath + "_変換.csv";
    const std::string proposed = inputPath.substr(0, dot) + "_変換" + inputPath.substr(dot);
    // A macro workbook is read, but written as a plain one.
    return ListFormatOfPath(proposed) ? proposed : inputPath.substr(0, dot) + "_変換.xlsx";
}

std::optional<std::size_t> WrittenCodeColumn(const Layout& layout)
{
    // An address split over several columns in ToAddress has no single code column, so none is
    // returned.
    if (layout.direction == Direction::ToAddress && layout.columns.size() == 1)
        return layout.columns.front();
    if (layout.direction == Direction::Check)
        return layout.codeColumn;
    return std::nullopt;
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
                                     const table::WriteOptions& options, const table::SheetLook& look)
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
    // Columns the layout reads, its code column included, stay text; every other input column is
    // written as numbers.
    const auto read = [&](std::size_t column) {
        return std::find(layout.columns.begin(), layout.columns.end(), column) != layout.columns.end() ||
               column == layout.codeColumn;
    };
    for (std::size_t column = 0; column < inputColumns; ++column)
        if (!read(column))
            xlsx.numberColumns.push_back(column);
    xlsx.look = look;
    // The sheet's widths are made exactly inputColumns long, zeros filling any gap, so each new
    // column's width is appended at its own column's index.
    xlsx.look.columnWidths.resize(inputColumns, 0);
    const auto added = NewColumnNames(layout.direction);
    for (std::size_t at = 0; at < added.size(); ++at) {
        // Only the 候補数 column of the new ones is written as a number.
        if (added[at] == "候補数")
            xlsx.numberColumns.push_back(inputColumns + at);
        xlsx.look.columnWidths.push_back(NewColumnWidth(added[at]));
    }
    return table::WriteXlsxFile(converted, path, xlsx, options);
}

} // namespace convert
