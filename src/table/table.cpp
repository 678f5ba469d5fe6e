#include "table/table.h"

#include <cassert>

namespace table {

std::size_t Table::CellCount(std::size_t row) const
{
    const std::size_t end = row + 1 < rowStarts.size() ? rowStarts[row + 1] : cellEnds.size();
    return end - rowStarts[row];
}

std::string_view Table::Cell(std::size_t row, std::size_t column) const
{
    if (row >= rowStarts.size() || column >= CellCount(row))
        return {};
    const std::size_t index = rowStarts[row] + column;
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
    if (bytes > kMaxTableBytes - pool.size())
        return false;
    AddRow();
    for (std::string_view cell : cells)
        (void)AddCell(cell);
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
    ++column;
    while (column > 0) {
        --column;
        letters.insert(letters.begin(), static_cast<char>('A' + column % 26));
        column /= 26;
    }
    return letters;
}

} // namespace table
