#include "loaded/xlsxwriter.h"
#include "platform/files.h"
#include "platform/replace_file.h"
#include "table/number_text.h"
#include "table/write.h"
#include "text/utf8.h"

#include <cerrno>

namespace table {
namespace {

constexpr std::size_t kRowsPerReport = 4096;

// Length as spreadsheets count it: UTF-16 code units.
std::size_t Utf16Units(std::string_view utf8)
{
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if ((b & 0xC0) != 0x80)
            units += b >= 0xF0 ? 2 : 1;
    }
    return units;
}

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Characters the writer puts down as "_xHHHH_" escapes: the control codes XML cannot hold.
bool WrittenAsEscape(char c)
{
    return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n';
}

// A workbook reads "_xHHHH_" in a string as the character HHHH, and the writer escapes only the
// control codes that way: text that would read as an escape once written (its "_xHHHH" before a
// "_" or before a control code, whose escape begins with one) gets its "_" escaped as "_x005F_",
// so that a spreadsheet shows it as it is.
void AssignEscaped(std::string& to, std::string_view cell)
{
    to.clear();
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '_' && i + 6 < cell.size() && cell[i + 1] == 'x' && IsHex(cell[i + 2]) && IsHex(cell[i + 3]) &&
            IsHex(cell[i + 4]) && IsHex(cell[i + 5]) && (cell[i + 6] == '_' || WrittenAsEscape(cell[i + 6])))
            to.append("_x005F");
        to.push_back(cell[i]);
    }
}

TableError Failure(TableErrorKind kind, std::size_t row = 0, std::size_t column = 0)
{
    TableError error;
    error.kind = kind;
    if (kind == TableErrorKind::InvalidText || kind == TableErrorKind::CellTooLong) {
        error.row = static_cast<int64_t>(row + 1);
        error.column = static_cast<int64_t>(column + 1);
    }
    return error;
}

TableError WriterFailure(const loaded::Xlsxwriter& lib, lxw_error code)
{
    TableError error = Failure(TableErrorKind::CannotWrite);
    error.osError = errno;
    error.detail = std::string("libxlsxwriter: ") + lib.lxw_strerror(code);
    return error;
}

// Every cell of the table into the worksheet, or the first that cannot be written.
TableError WriteCells(const loaded::Xlsxwriter& lib, const Table& table, lxw_worksheet* sheet, lxw_format* textFormat,
                      const std::vector<bool>& numberColumn, const WriteOptions& options)
{
    std::string text;
    const std::size_t rows = table.RowCount();
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t column = 0; column < table.CellCount(row); ++column) {
            const std::string_view cell = table.Cell(row, column);
            if (cell.empty())
                continue;
            if (text::FindInvalidUtf8(cell) != std::string_view::npos || cell.find('\0') != std::string_view::npos)
                return Failure(TableErrorKind::InvalidText, row, column);
            const std::size_t units = Utf16Units(cell);
            if (units > kMaxXlsxCellUnits) {
                TableError error = Failure(TableErrorKind::CellTooLong, row, column);
                error.size = units;
                error.limit = kMaxXlsxCellUnits;
                return error;
            }
            const auto r = static_cast<lxw_row_t>(row);
            const auto c = static_cast<lxw_col_t>(column);
            lxw_error written = LXW_NO_ERROR;
            std::optional<double> number;
            if (column < numberColumn.size() && numberColumn[column])
                number = detail::ParseNumber(cell);
            if (number && detail::ShortestText(*number) == cell) {
                written = lib.worksheet_write_number(sheet, r, c, *number, nullptr);
            } else {
                AssignEscaped(text, cell);
                written = lib.worksheet_write_string(sheet, r, c, text.c_str(), textFormat);
            }
            if (written != LXW_NO_ERROR)
                return WriterFailure(lib, written);
        }
        if ((row + 1) % kRowsPerReport == 0) {
            if (options.progress)
                options.progress(WriteProgress{row + 1, rows});
            if (options.cancel != nullptr && options.cancel->load(std::memory_order_relaxed))
                return Failure(TableErrorKind::Cancelled);
        }
    }
    if (options.progress)
        options.progress(WriteProgress{rows, rows});
    return {};
}

TableError Write(const Table& table, platform::ReplaceFile& file, const XlsxWriteOptions& xlsx,
                 const WriteOptions& options)
{
    if (table.RowCount() > kMaxXlsxRows) {
        TableError error = Failure(TableErrorKind::TooManyRowsForXlsx);
        error.size = table.RowCount();
        error.limit = kMaxXlsxRows;
        return error;
    }
    if (table.ColumnCount() > kMaxXlsxColumns) {
        TableError error = Failure(TableErrorKind::TooManyColumnsForXlsx);
        error.size = table.ColumnCount();
        error.limit = kMaxXlsxColumns;
        return error;
    }
    const loaded::Xlsxwriter* loadedLib = loaded::LoadXlsxwriter();
    if (loadedLib == nullptr) {
        TableError error = Failure(TableErrorKind::XlsxWriterMissing);
        error.detail = loaded::kXlsxwriterFile;
        return error;
    }
    const loaded::Xlsxwriter& lib = *loadedLib;
    if (!file.Create()) {
        TableError error = Failure(TableErrorKind::CannotWrite);
        error.osError = file.OsError();
        return error;
    }
    std::vector<bool> numberColumn(table.ColumnCount(), false);
    for (const std::size_t column : xlsx.numberColumns)
        if (column < numberColumn.size())
            numberColumn[column] = true;

    // Rows are written in order, so each can go to the disk as soon as it is complete; the
    // strings are then written into the sheet itself instead of a shared table.
    lxw_workbook_options workbookOptions{};
    workbookOptions.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = lib.workbook_new_opt(file.TemporaryPath().c_str(), &workbookOptions);
    if (workbook == nullptr)
        return WriterFailure(lib, LXW_ERROR_MEMORY_MALLOC_FAILED);
    // A name the sheet cannot have (too long, a character it refuses) gives the default one.
    lxw_worksheet* sheet = nullptr;
    if (!xlsx.look.name.empty() && lib.workbook_validate_sheet_name(workbook, xlsx.look.name.c_str()) == LXW_NO_ERROR)
        sheet = lib.workbook_add_worksheet(workbook, xlsx.look.name.c_str());
    if (sheet == nullptr)
        sheet = lib.workbook_add_worksheet(workbook, nullptr);
    lxw_format* textFormat = lib.workbook_add_format(workbook);
    if (sheet == nullptr || textFormat == nullptr) {
        // Closing would add a sheet again, and fail again.
        lib.lxw_workbook_free(workbook);
        return WriterFailure(lib, LXW_ERROR_CREATING_TMPFILE);
    }
    // Shown and kept as text when edited, as a cell formatted "text" in a spreadsheet.
    lib.format_set_num_format(textFormat, "@");
    // Widths before the first row: a sheet written row by row takes no column settings after it.
    for (std::size_t column = 0; column < xlsx.look.columnWidths.size() && column < kMaxXlsxColumns; ++column)
        if (const double width = xlsx.look.columnWidths[column]; width > 0)
            lib.worksheet_set_column(sheet, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column), width,
                                     nullptr);
    TableError error = WriteCells(lib, table, sheet, textFormat, numberColumn, options);
    const lxw_error closed = lib.workbook_close(workbook);
    if (error)
        return error;
    if (closed != LXW_NO_ERROR)
        return WriterFailure(lib, closed);
    if (!file.Commit()) {
        error = Failure(TableErrorKind::CannotWrite);
        error.osError = file.OsError();
    }
    return error;
}

} // namespace

TableError WriteXlsxFile(const Table& table, const std::string& path, const XlsxWriteOptions& xlsx,
                         const WriteOptions& options)
{
    platform::ReplaceFile file(path);
    TableError error = Write(table, file, xlsx, options);
    if (error)
        error.fileName = platform::FileNameOf(path);
    return error;
}

} // namespace table
