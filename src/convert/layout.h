#pragma once

#include "table/table.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// How a list is read: which rows are data, which column(s) to answer and which way. GuessLayout
// proposes one; the caller may change any of it before converting.
namespace convert {

enum class Direction : uint8_t
{
    None,      // nothing to convert was found
    ToCode,    // addresses in, codes out
    ToAddress, // codes in, addresses out
    Check,     // addresses and the codes written beside them in, each code compared with its address's
};

struct Layout
{
    bool header = false;              // the first row names the columns and is not converted
    std::vector<std::size_t> columns; // from 0; several are joined in this order (an address split
                                      // over prefecture, city and the rest)
    Direction direction = Direction::None;
    // Check: the column of the codes written.
    std::optional<std::size_t> codeColumn = std::nullopt;
    // ToCode and Check: a column of the names of companies, schools, hospitals ..., which with
    // the address finds a large office's own code.
    std::optional<std::size_t> nameColumn = std::nullopt;
};

// Rows of a list that the guess looks at, spread over the whole list.
inline constexpr std::size_t kGuessSampleRows = 200;
// Columns the guess looks at, from the first.
inline constexpr std::size_t kGuessColumns = 256;

// Proposes a layout from a sample of the rows:
// - a column of addresses (as below) and a column of codes: Check, the codes against the
//   addresses;
// - the column whose cells read most often as codes (ToAddress) or as whole addresses (ToCode),
//   at least half of its filled cells; the leftmost of equals. Five- and six-digit numbers count
//   as codes that lost their zeros only in a column that also holds whole codes or whose header
//   names a code;
// - a prefecture column followed by a city column (and a column after it with the rest), or by
//   a column of addresses, is proposed as one address over those columns; so is a city column
//   followed by the rest;
// - the first row is a header when a cell of it names a column (住所, 郵便番号, 〒, 所在地,
//   address, zip ...), or when its cell of the chosen column does not read as what the rows below
//   hold;
// - with an address, the column of names that its header names (名称, 会社名, 施設名 ...), else
//   one whose cells most often name an institution (株式会社, 大学, 病院 ...).
// Direction None, and no column, when no column reads as codes or addresses.
Layout GuessLayout(const table::Table& list);

// A column that the user may name, leave out, or leave to the guess.
struct ColumnChoice
{
    bool chosen = false;               // false: guessed
    std::optional<std::size_t> column; // chosen: the column, or none
};

// What the user has fixed of a layout; the rest is guessed.
struct LayoutChoice
{
    std::optional<bool> header;
    std::vector<std::size_t> columns; // empty: guessed
    Direction direction = Direction::None;
    ColumnChoice codeColumn; // for Check
    ColumnChoice nameColumn; // for ToCode and Check
};

// GuessLayout within the choice: of the proposals, only those in the direction chosen; for
// columns chosen, the direction that most of their (joined) cells read as, five- and six-digit
// numbers counted as codes (Check where a column of codes stands beside them).
Layout GuessLayout(const table::Table& list, const LayoutChoice& choice);

} // namespace convert
