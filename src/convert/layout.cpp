#include "convert/layout.h"

#include "convert/cell_reading.h"

#include <algorithm>

namespace convert {
namespace {

// How the sampled cells of one column read.
struct ColumnCounts
{
    std::size_t filled = 0;
    std::size_t codes = 0;
    std::size_t droppedZeros = 0;
    std::size_t addresses = 0;
    std::size_t prefectures = 0;
    std::size_t cities = 0;
    std::size_t institutions = 0; // cells that name an institution by what it is
};

// At least half of the column's filled cells, and one.
bool Most(std::size_t count, const ColumnCounts& column)
{
    return count > 0 && count * 2 >= column.filled;
}

// The rows the guess reads: the rows below the first, spread over the list; the first alone when
// it is the only one.
std::vector<std::size_t> SampleRows(std::size_t rowCount)
{
    std::vector<std::size_t> rows;
    if (rowCount == 1)
        rows.push_back(0);
    const std::size_t below = rowCount > 0 ? rowCount - 1 : 0;
    const std::size_t take = std::min(below, kGuessSampleRows);
    for (std::size_t i = 0; i < take; ++i)
        rows.push_back(1 + i * below / take);
    return rows;
}

void Count(std::string_view cell, ColumnCounts& column)
{
    if (cell.empty())
        return;
    ++column.filled;
    if (ReadCode(cell, false))
        ++column.codes;
    else if (IsDroppedZeroCode(cell))
        ++column.droppedZeros;
    else if (IsPrefectureName(cell))
        ++column.prefectures;
    else if (IsCityName(cell))
        ++column.cities;
    else if (ReadsAsAddress(cell))
        ++column.addresses;
    else if (NamesAnInstitution(cell))
        ++column.institutions;
}

struct Proposal
{
    std::size_t score = 0;
    Layout layout;
    bool split = false;                 // an address over several columns
    Direction wanted = Direction::None; // the only direction to take, when chosen
};

// Takes the proposal when it reads more rows than the best so far; of equals, the first made
// (they are made from left to right).
void Consider(Proposal& best, std::size_t score, std::vector<std::size_t> columns, Direction direction,
              bool split = false)
{
    if (score == 0 || score <= best.score || (best.wanted != Direction::None && direction != best.wanted))
        return;
    best.score = score;
    best.layout.columns = std::move(columns);
    best.layout.direction = direction;
    best.split = split;
}

// The first row is no data when its cell of the proposed first column is not what the rows
// below hold there.
bool FirstRowDiffers(const table::Table& list, const Layout& layout, bool splitAddress)
{
    const std::string_view cell = list.Cell(0, layout.columns.front());
    if (cell.empty())
        return false;
    if (layout.direction == Direction::ToAddress)
        return !ReadCode(cell, false) && !IsDroppedZeroCode(cell);
    if (splitAddress)
        return !IsPrefectureName(cell) && !IsCityName(cell);
    return !ReadsAsAddress(cell);
}

Direction NamedDirection(HeaderWord word)
{
    switch (word) {
    case HeaderWord::Code:
        return Direction::ToAddress;
    case HeaderWord::Address:
        return Direction::ToCode;
    case HeaderWord::Name:
    case HeaderWord::None:
        break;
    }
    return Direction::None;
}

// What most of the sampled texts of the columns, joined, read as.
Direction DirectionOf(const table::Table& list, const std::vector<std::size_t>& columns)
{
    std::size_t codes = 0;
    std::size_t addresses = 0;
    std::string joined;
    for (const std::size_t row : SampleRows(list.RowCount())) {
        joined.clear();
        for (const std::size_t column : columns)
            joined += list.Cell(row, column);
        if (ReadCode(joined, true))
            ++codes;
        else if (ReadsAsAddress(joined))
            ++addresses;
    }
    if (codes == 0 && addresses == 0)
        return Direction::None;
    return codes >= addresses ? Direction::ToAddress : Direction::ToCode;
}

} // namespace

Layout GuessLayout(const table::Table& list)
{
    return GuessLayout(list, LayoutChoice{});
}

Layout GuessLayout(const table::Table& list, const LayoutChoice& choice)
{
    const std::size_t columnCount = std::min(list.ColumnCount(), kGuessColumns);
    std::vector<ColumnCounts> counts(columnCount);
    for (const std::size_t row : SampleRows(list.RowCount()))
        for (std::size_t c = 0; c < std::min(columnCount, list.CellCount(row)); ++c)
            Count(list.Cell(row, c), counts[c]);
    std::vector<HeaderWord> names(columnCount, HeaderWord::None);
    bool anyNamed = false;
    if (list.RowCount() > 1)
        for (std::size_t c = 0; c < std::min(columnCount, list.CellCount(0)); ++c) {
            names[c] = HeaderWordOf(list.Cell(0, c));
            anyNamed = anyNamed || names[c] != HeaderWord::None;
        }

    // The best column of addresses (or columns of a split address) and the best of codes, apart.
    Proposal addresses;
    addresses.wanted = Direction::ToCode;
    Proposal codes;
    codes.wanted = Direction::ToAddress;
    for (std::size_t c = 0; c < columnCount; ++c) {
        const ColumnCounts& column = counts[c];
        const ColumnCounts* next = c + 1 < columnCount ? &counts[c + 1] : nullptr;
        // Prefecture, city and the rest; prefecture and a column of addresses; city and the rest.
        if (next != nullptr && Most(column.prefectures, column)) {
            std::vector<std::size_t> columns = {c, c + 1};
            if (Most(next->cities, *next)) {
                if (c + 2 < columnCount && counts[c + 2].filled > 0 && !Most(counts[c + 2].codes, counts[c + 2]))
                    columns.push_back(c + 2);
            } else if (!Most(next->addresses, *next)) {
                columns.clear();
            }
            if (!columns.empty())
                Consider(addresses, column.prefectures, std::move(columns), Direction::ToCode, true);
        } else if (next != nullptr && Most(column.cities, column) && next->filled > 0 && !Most(next->codes, *next)) {
            Consider(addresses, column.cities, {c, c + 1}, Direction::ToCode, true);
        }
        const bool zerosCount = column.codes > 0 || names[c] == HeaderWord::Code;
        const std::size_t codeCells = column.codes + (zerosCount ? column.droppedZeros : 0);
        if (Most(codeCells, column) && codeCells >= column.addresses)
            Consider(codes, codeCells, {c}, Direction::ToAddress);
        else if (Most(column.addresses, column))
            Consider(addresses, column.addresses, {c}, Direction::ToCode);
    }
    const auto outside = [](const Proposal& of, std::size_t column) {
        return std::find(of.layout.columns.begin(), of.layout.columns.end(), column) == of.layout.columns.end();
    };
    const bool both = addresses.score > 0 && codes.score > 0 && outside(addresses, codes.layout.columns.front());

    Proposal best;
    if (!choice.columns.empty()) {
        best.layout.columns = choice.columns;
        best.layout.direction =
            choice.direction != Direction::None ? choice.direction : DirectionOf(list, choice.columns);
        best.split = choice.columns.size() > 1;
        best.score = 1;
        // Addresses chosen beside a column of codes are checked against them, unless a way was chosen.
        if (choice.direction == Direction::None && best.layout.direction == Direction::ToCode && codes.score > 0 &&
            outside(best, codes.layout.columns.front()))
            best.layout.direction = Direction::Check;
    } else {
        switch (choice.direction) {
        case Direction::ToCode:
            best = addresses;
            break;
        case Direction::ToAddress:
            best = codes;
            break;
        case Direction::Check:
            best = addresses;
            best.layout.direction = addresses.score > 0 ? Direction::Check : Direction::None;
            break;
        case Direction::None:
            // Of a column of codes and one of addresses, the one that reads more rows; of
            // equals, the leftmost.
            best = codes.score > addresses.score ||
                           (codes.score == addresses.score && codes.score > 0 &&
                            codes.layout.columns.front() < addresses.layout.columns.front())
                       ? codes
                       : addresses;
            if (both)
                best = addresses, best.layout.direction = Direction::Check;
            break;
        }
    }
    // Nothing reads as codes or addresses: the column that its header names, if any.
    if (best.score == 0 && choice.columns.empty())
        for (std::size_t c = 0; c < columnCount; ++c) {
            const Direction named = NamedDirection(names[c]);
            if (named == Direction::None)
                continue;
            const bool wanted = choice.direction == Direction::None || choice.direction == named ||
                                (choice.direction == Direction::Check && named == Direction::ToCode);
            if (wanted) {
                best.layout.columns = {c};
                best.layout.direction = choice.direction == Direction::Check ? Direction::Check : named;
                break;
            }
        }

    Layout layout = std::move(best.layout);
    if (layout.direction == Direction::Check) {
        if (choice.codeColumn.chosen)
            layout.codeColumn = choice.codeColumn.column;
        else if (codes.score > 0 && outside(best, codes.layout.columns.front()))
            layout.codeColumn = codes.layout.columns.front();
        else
            for (std::size_t c = 0; c < columnCount && !layout.codeColumn; ++c)
                if (names[c] == HeaderWord::Code && outside(best, c))
                    layout.codeColumn = c;
    }
    if (layout.direction == Direction::ToCode || layout.direction == Direction::Check) {
        if (choice.nameColumn.chosen) {
            layout.nameColumn = choice.nameColumn.column;
        } else {
            const auto free = [&](std::size_t c) { return outside(best, c) && layout.codeColumn != c; };
            for (std::size_t c = 0; c < columnCount && !layout.nameColumn; ++c)
                if (names[c] == HeaderWord::Name && free(c))
                    layout.nameColumn = c;
            std::size_t most = 0;
            for (std::size_t c = 0; c < columnCount && !layout.nameColumn.has_value() && c < counts.size(); ++c)
                if (free(c) && Most(counts[c].institutions, counts[c]) && counts[c].institutions > most)
                    most = counts[c].institutions;
            for (std::size_t c = 0; c < columnCount && most > 0 && !layout.nameColumn; ++c)
                if (free(c) && counts[c].institutions == most)
                    layout.nameColumn = c;
        }
    }
    if (choice.header)
        layout.header = *choice.header;
    else
        layout.header = anyNamed || (list.RowCount() > 1 && !layout.columns.empty() &&
                                     layout.direction != Direction::None && FirstRowDiffers(list, layout, best.split));
    return layout;
}

} // namespace convert
