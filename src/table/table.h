#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A spreadsheet list in memory: rows of cells of UTF-8 text, rows of any length (a short row
// reads as empty cells to the right). All text lives in one byte pool; a cell costs 4 bytes
// beside its text and a row 4 more, so a sheet of 1,048,576 rows of one address each takes
// about its text plus 8 MB.
namespace table {

// The pool is indexed with 32 bits; the readers' own limits stay far below.
inline constexpr std::size_t kMaxTableBytes = UINT32_MAX;

class Table
{
public:
    std::size_t RowCount() const { return rowStarts.size(); }
    // Cells of the row as read or added; the cells beyond it are empty.
    std::size_t CellCount(std::size_t row) const;
    // The longest row's cell count.
    std::size_t ColumnCount() const { return widest; }
    // The cell's text; empty beyond the end of its row. Valid until the table changes.
    std::string_view Cell(std::size_t row, std::size_t column) const;
    // Bytes of text in all cells.
    std::size_t TextBytes() const { return pool.size(); }
    std::size_t TotalCells() const { return cellEnds.size(); }

    // Starts a new, empty row at the end.
    void AddRow();
    // Appends a cell to the last row (AddRow first). False, with nothing added, when the
    // table's text would pass kMaxTableBytes.
    [[nodiscard]] bool AddCell(std::string_view utf8);
    // A row of the given cells at the end; false as AddCell.
    [[nodiscard]] bool AddRow(const std::vector<std::string_view>& cells);
    // Replaces the text of a cell of a row there is, the row first filled with empty cells up to
    // it; the other cells keep theirs. False, with nothing changed, when the table's text would
    // pass kMaxTableBytes or there is no such row.
    [[nodiscard]] bool SetCell(std::size_t row, std::size_t column, std::string_view utf8);

    void Reserve(std::size_t rows, std::size_t cells, std::size_t textBytes);
    void Clear();

    friend bool operator==(const Table& a, const Table& b);

private:
    std::string pool;
    std::vector<uint32_t> cellEnds;  // end of each cell's text in pool; it starts where the one before ends
    std::vector<uint32_t> rowStarts; // index in cellEnds of each row's first cell
    std::size_t widest = 0;
};

// How a workbook's sheet looked, so that a list written back from it looks the same: the sheet's
// name and the widths its columns were given (in characters, as a spreadsheet shows them, without
// the cell's padding that the file adds; 0 for a column left at the default width).
struct SheetLook
{
    std::string name;
    std::vector<double> columnWidths;
    bool operator==(const SheetLook&) const = default;
};

// A1-style letters of a column counted from 0: 0 → "A", 26 → "AA", 16383 → "XFD".
std::string ColumnLetters(std::size_t column);

} // namespace table
