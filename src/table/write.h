#pragma once

#include "table/table.h"
#include "table/table_error.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Giving a list back: as CSV, as a workbook (.xlsx), or as text for the clipboard. A file is
// written beside its target under a temporary name, forced to the disk and renamed over the
// target, so that the target holds either its old bytes or all the new ones; after a failure no
// temporary file is left.
namespace table {

enum class CsvEncoding
{
    Utf8WithBom, // what spreadsheets open as UTF-8 without asking
    Cp932,
};

// The limits of a worksheet cell and a worksheet, which a workbook written must keep.
inline constexpr std::size_t kMaxXlsxCellUnits = 32'767; // UTF-16 code units, as spreadsheets count
inline constexpr std::size_t kMaxXlsxRows = 1'048'576;
inline constexpr std::size_t kMaxXlsxColumns = 16'384;

struct WriteProgress
{
    uint64_t rowsWritten = 0;
    uint64_t rowsTotal = 0;
};

struct WriteOptions
{
    // Called now and then on the writing thread.
    std::function<void(const WriteProgress&)> progress;
    // When it turns true the write stops with TableErrorKind::Cancelled, the target untouched.
    const std::atomic<bool>* cancel = nullptr;
};

// RFC 4180: cells holding a comma, a quote or a line break in quotes, quotes doubled; rows end
// in CR LF, line breaks inside a cell are written as they are held (LF). A row of one empty
// cell is written as "" so that it reads back as a cell, not as a row without cells. In code
// page 932, a cell with a character that has no code page 932 form is refused (NotInCp932, its
// row and column named); no character is ever replaced. The error names no file.
TableError EncodeCsv(const Table& table, CsvEncoding encoding, std::string& out);

// EncodeCsv's bytes, written in place of the file at path (made when missing).
TableError WriteCsvFile(const Table& table, const std::string& path, CsvEncoding encoding,
                        const WriteOptions& options = {});

// Tab-separated text as spreadsheets put it on the clipboard and take it from there: a cell
// holding a tab, a quote or a line break in quotes with its quotes doubled, each row ending in
// a line feed. All rows, or the given ones (from 0) in the given order.
std::string ClipboardText(const Table& table);
std::string ClipboardText(const Table& table, const std::vector<std::size_t>& rows);

struct XlsxWriteOptions
{
    // Columns (from 0) whose cells are written as numbers where their text is exactly the
    // shortest text of a number ("12.5", "-3", not "0100001" nor "1e3"); every other cell is
    // text, so a code keeps its leading zeros.
    std::vector<std::size_t> numberColumns;
    // The sheet's name (empty, or one a workbook cannot hold: "Sheet1") and its columns' widths.
    SheetLook look;
};

// One worksheet holding the table's cells from A1, in place of the file at path.
// Empty cells are left out, as spreadsheets leave them. Refused: more rows or columns than a
// worksheet holds, a cell over kMaxXlsxCellUnits, a cell that is not UTF-8 or holds a NUL.
TableError WriteXlsxFile(const Table& table, const std::string& path, const XlsxWriteOptions& xlsx = {},
                         const WriteOptions& options = {});

} // namespace table
