/*
 * Keeps all cell text in one string and finds cells through two offset arrays. cellEnds gives
 * where each cell's text ends in pool, so a cell begins where the one before it ends. rowStarts
 * gives each row's first index into cellEnds. Appending only pushes onto these arrays, while
 * SetCell may insert cells inside a row and must then shift every later offset.
 */
#include "table/table.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

namespace table {

std::size_t Table::CellCount(std::size_t row) const
{
    // The last row has no following start, so its cells run to the end of cellEnds; the row must
    // exist.
    const std::size_t end = row + 1 < rowStarts.size() ? rowStarts[row + 1] : cellEnds.size();
    return end - rowStarts[row];
}

std::string_view Table::Cell(std::size_t row, std::size_t column) const
{
    // The row is checked first because CellCount needs a row that exists.
    if (row >= rowStarts.size() || column >= CellCount(row))
        return {};
    const std::size_t index = rowStarts[row] + column;
    // With cellEnds {3, 3, 8}, index 1 is the empty range 3..3 and index 2 is bytes 3..8; index 0
    // starts at byte 0.
    const std::size_t begin = index == 0 ? 0 : cellEnds[index - 1];
    return std::string_view(pool).substr(begin, cellEnds[index] - begin);
}

void Table::AddRow()
{
    rowStarts.push_back(static_cast<uint32_t>(cellEnds.size()));
}

bool Table::AddCell(std::string_view utf8)
{
    assert(!rowStarts.empty());
    // Written as a subtraction so it cannot overflow; pool never passes kMaxTableBytes, so the
    // right side never wraps.
    if (utf8.size() > kMaxTableBytes - pool.size())
        return false;
    pool.append(utf8);
    cellEnds.push_back(static_cast<uint32_t>(pool.size()));
    const std::size_t cells = cellEnds.size() - rowStarts.back();
    if (cells > widest)
        widest = cells;
    return true;
}

bool Table::AddRow(const std::vector<std::string_view>& cells)
{
    std::size_t bytes = 0;
    for (std::string_view cell : cells)
        bytes += cell.size();
    // All the row's bytes are checked before the row is started, so the AddCell calls below cannot
    // fail and a refused row adds nothing.
    if (bytes > kMaxTableBytes - pool.size())
        return false;
    AddRow();
    for (std::string_view cell : cells)
        (void)AddCell(cell);
    return true;
}

bool Table::SetCell(std::size_t row, std::size_t column, std::string_view utf8)
{
    if (row >= rowStarts.size())
        return false;
    const std::string_view old = Cell(row, column);
    // Only growth is checked against the limit; a text no longer than the old one always fits.
    if (utf8.size() > old.size() && utf8.size() - old.size() > kMaxTableBytes - pool.size())
        return false;
    // Empty cells up to the column, each ending where the row's last one ends.
    const std::size_t cells = CellCount(row);
    if (column >= cells) {
        const std::size_t at = rowStarts[row] + cells;
        const uint32_t end = at == 0 ? 0 : cellEnds[at - 1];
        // Example: if row 1 holds 2 cells and column 4 is set, 3 empty cells are inserted after
        // its last cell, all ending where that cell ends, and every later row start moves up by 3.
        cellEnds.insert(cellEnds.begin() + static_cast<std::ptrdiff_t>(at), column + 1 - cells, end);
        for (std::size_t r = row + 1; r < rowStarts.size(); ++r)
            rowStarts[r] += static_cast<uint32_t>(column + 1 - cells);
        widest = std::max(widest, column + 1);
    }
    const std::size_t index = rowStarts[row] + column;
    const std::size_t begin = index == 0 ? 0 : cellEnds[index - 1];
    const std::size_t length = cellEnds[index] - begin;
    pool.replace(begin, length, utf8);
    const auto grown = static_cast<int64_t>(utf8.size()) - static_cast<int64_t>(length);
    // Every cell from the changed one to the end of the table moves by the change in length, which
    // may be negative.
    for (std::size_t i = index; i < cellEnds.size(); ++i)
        cellEnds[i] = static_cast<uint32_t>(static_cast<int64_t>(cellEnds[i]) + grown);
    return true;
}

void Table::Reserve(std::size_t rows, std::size_t cells, std::size_t textBytes)
{
    rowStarts.reserve(rows);
    cellEnds.reserve(cells);
    pool.reserve(textBytes);
}

void Table::Clear()
{
    pool.clear();
    cellEnds.clear();
    rowStarts.clear();
    widest = 0;
}

bool operator==(const Table& a, const Table& b)
{
    return a.pool == b.pool && a.cellEnds == b.cellEnds && a.rowStarts == b.rowStarts;
}

std::string ColumnLetters(std::size_t column)
{
    std::string letters;
    // Bijective base 26: for 26 the count becomes 27, then 26 gives 'A' and leaves 1, then 0 gives
    // 'A', so the result is "AA".
    ++column;
    while (column > 0) {
        --column;
        letters.insert(letters.begin(), static_cast<char>('A' + column % 26));
        column /= 26;
    }
    return letters;
}

} // namespace table
