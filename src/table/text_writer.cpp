/*
 * Turns a Table into CSV, either UTF-8 with a byte order mark or code page 932, or into
 * tab-separated clipboard text. Encode checks each row's text, formats it with AppendRow and hands
 * the bytes to a sink every kRowsPerReport rows. At each hand-off it reports progress and checks
 * the cancel flag. EncodeCsv's sink collects the bytes into a string, while WriteCsvFile's writes
 * them to a platform::ReplaceFile that is committed only when every row succeeded.
 */
#include "platform/files.h"
#include "platform/replace_file.h"
#include "table/write.h"
#include "text/codec.h"
#include "text/utf8.h"

#include <cstring>
#include <functional>

namespace table {
namespace {

// Rows gathered between hand-offs to the sink; progress and the cancel flag are looked at only
// then.
constexpr std::size_t kRowsPerReport = 4096;

bool NeedsQuotes(std::string_view cell, char separator)
{
    for (const char c : cell)
        if (c == separator || c == '"' || c == '\n' || c == '\r')
            return true;
    return false;
}

void AppendCell(std::string& out, std::string_view cell, char separator)
{
    if (!NeedsQuotes(cell, separator)) {
        out.append(cell);
        return;
    }
    out.push_back('"');
    for (const char c : cell) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

// One row's text; a row of one empty cell is written "" so that it is not read back as a row
// without cells.
void AppendRow(std::string& out, const Table& table, std::size_t row, char separator, std::string_view lineEnd)
{
    const std::size_t cells = table.CellCount(row);
    if (cells == 1 && table.Cell(row, 0).empty())
        out.append("\"\"");
    for (std::size_t column = 0; column < cells; ++column) {
        if (column > 0)
            out.push_back(separator);
        AppendCell(out, table.Cell(row, column), separator);
    }
    out.append(lineEnd);
}

TableError CellError(TableErrorKind kind, std::size_t row, std::size_t column)
{
    TableError error;
    error.kind = kind;
    // TableError counts positions from 1, while the table counts from 0.
    error.row = static_cast<int64_t>(row + 1);
    error.column = static_cast<int64_t>(column + 1);
    return error;
}

// The first character of valid UTF-8 text that code page 932 cannot write.
std::string FirstWithoutCp932Form(std::string_view utf8)
{
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = text::Utf8SequenceLength(utf8, at);
        // An invalid sequence (length 0) is stepped over one byte at a time; CheckRowText has
        // already refused such text before this runs.
        const std::string_view character = utf8.substr(at, length == 0 ? 1 : length);
        if (!text::FromUtf8(character))
            return std::string(character);
        at += character.size();
    }
    return {};
}

// A row turned into code page 932, or the first cell that cannot be.
TableError ToCp932(std::string_view utf8Row, const Table& table, std::size_t row, std::string& out)
{
    // The whole row is converted at once on the usual path; only when that fails are the cells
    // searched one by one to name the one at fault.
    if (std::optional<std::string> converted = text::FromUtf8(utf8Row)) {
        out.append(*converted);
        return {};
    }
    for (std::size_t column = 0; column < table.CellCount(row); ++column) {
        const std::string character = FirstWithoutCp932Form(table.Cell(row, column));
        if (!character.empty()) {
            TableError error = CellError(TableErrorKind::NotInCp932, row, column);
            error.detail = character;
            return error;
        }
    }
    // Only a cell's own character can lack a form; the separators and quotes are ASCII.
    TableError error = CellError(TableErrorKind::NotInCp932, row, 0);
    return error;
}

// The cells must be text that reads back as it is: UTF-8, no NUL.
TableError CheckRowText(const Table& table, std::size_t row)
{
    for (std::size_t column = 0; column < table.CellCount(row); ++column) {
        const std::string_view cell = table.Cell(row, column);
        // These checks run before any conversion, so invalid text is reported before code page 932
        // is tried.
        if (text::FindInvalidUtf8(cell) != std::string_view::npos || cell.find('\0') != std::string_view::npos)
            return CellError(TableErrorKind::InvalidText, row, column);
    }
    return {};
}

// The CSV of the table, handed to sink a stretch at a time.
TableError Encode(const Table& table, CsvEncoding encoding, const WriteOptions& options,
                  const std::function<bool(std::string_view)>& sink)
{
    std::string utf8Row;
    std::string out;
    // EF BB BF, the UTF-8 byte order mark, opens the output ahead of the first row.
    if (encoding == CsvEncoding::Utf8WithBom)
        out.append("\xEF\xBB\xBF");
    const std::size_t rows = table.RowCount();
    for (std::size_t row = 0; row < rows; ++row) {
        if (TableError error = CheckRowText(table, row))
            return error;
        if (encoding == CsvEncoding::Cp932) {
            utf8Row.clear();
            // The row is built in UTF-8 first and converted whole, so quoting is decided on the
            // UTF-8 text.
            AppendRow(utf8Row, table, row, ',', "\r\n");
            if (TableError error = ToCp932(utf8Row, table, row, out))
                return error;
        } else {
            AppendRow(out, table, row, ',', "\r\n");
        }
        // Example: 10,000 rows are handed off after rows 4096, 8192 and 10,000; the last row
        // always flushes.
        if ((row + 1) % kRowsPerReport == 0 || row + 1 == rows) {
            if (!sink(out)) {
                TableError error;
                error.kind = TableErrorKind::CannotWrite;
                return error;
            }
            out.clear();
            if (options.progress)
                options.progress(WriteProgress{row + 1, rows});
            if (options.cancel != nullptr && options.cancel->load(std::memory_order_relaxed)) {
                TableError error;
                error.kind = TableErrorKind::Cancelled;
                return error;
            }
        }
    }
    // Bytes remain here only when there are no rows, so the byte order mark alone is still
    // written.
    if (!out.empty() && !sink(out)) {
        TableError error;
        error.kind = TableErrorKind::CannotWrite;
        return error;
    }
    return {};
}

} // namespace

TableError EncodeCsv(const Table& table, CsvEncoding encoding, std::string& out)
{
    out.clear();
    // Empty options mean no progress reports and no cancel flag.
    TableError error = Encode(table, encoding, {}, [&](std::string_view bytes) {
        out.append(bytes);
        return true;
    });
    // On failure, out holds nothing rather than a partial CSV.
    if (error)
        out.clear();
    return error;
}

TableError WriteCsvFile(const Table& table, const std::string& path, CsvEncoding encoding, const WriteOptions& options)
{
    platform::ReplaceFile file(path);
    TableError error;
    if (!file.Create()) {
        error.kind = TableErrorKind::CannotWrite;
    } else {
        error = Encode(table, encoding, options, [&](std::string_view bytes) { return file.Write(bytes); });
        // Commit runs only after a full encode; before it, the target keeps its old bytes.
        if (!error && !file.Commit())
            error.kind = TableErrorKind::CannotWrite;
    }
    // Only CannotWrite takes the OS error; a refused cell or a cancel keeps osError at 0.
    if (error.kind == TableErrorKind::CannotWrite)
        error.osError = file.OsError();
    // The file name is added to any error, including Encode's, which names none.
    if (error)
        error.fileName = platform::FileNameOf(path);
    return error;
}

std::string ClipboardText(const Table& table)
{
    std::string out;
    for (std::size_t row = 0; row < table.RowCount(); ++row)
        AppendRow(out, table, row, '\t', "\n");
    return out;
}

std::string ClipboardText(const Table& table, const std::vector<std::size_t>& rows)
{
    std::string out;
    // Rows past the end are skipped, and a row listed twice is written twice.
    for (const std::size_t row : rows)
        if (row < table.RowCount())
            AppendRow(out, table, row, '\t', "\n");
    return out;
}

} // namespace table
