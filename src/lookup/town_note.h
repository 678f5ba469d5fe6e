#pragma once

#include "lookup/address_text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The post office's notes in parentheses after a town name, read into what an address must
// name or number to belong to the row, and the numbers written in an address after its town.
// All texts here are folded (FoldAddress).
namespace lookup {

// An address's numbers after its town, or one end of a range of them: a number of the 丁目
// level (丁目, 丁, 地割) and the block numbers after it (番地 or 番, 号, and numbers after a dash).
struct NumberKey
{
    int32_t chome = -1; // -1: none
    std::array<int32_t, 3> blocks{};
    uint8_t blockCount = 0;
    bool operator==(const NumberKey&) const = default;
};

struct NumberRange
{
    NumberKey low, high;
    bool openLow = false;  // 以下, 以内: from the first number
    bool openHigh = false; // 以上, 以降, or "～" without its end
};

// One item of a note: a sub-area or street name, numbers, or a name with numbers.
struct NoteItem
{
    std::u16string name;             // may be empty
    std::u16string text;             // the whole item as written
    std::vector<NumberRange> ranges; // empty: the name alone decides
    std::vector<NumberRange> except; // 「…を除く」 and 「…」以外
    bool rest = false;               // "国見その他": what the other items leave of the name
};

enum class NoteKind
{
    None,            // no note
    Items,           // the row covers what one of the items names
    AllBut,          // "…を除く": the row covers everything the items do not name
    Rest,            // その他
    ExceptBuildings, // 次のビルを除く: the town without its buildings that have codes of their own
    Floor,           // N階 of a building
    FloorUnknown,    // 地階・階層不明
    Chome,           // 丁目: the part of the town that is numbered by 丁目
    Banchi,          // 番地: the part numbered by 番地 alone
    Daiji,           // 大字: the 大字 of that name
};

struct TownNote
{
    NoteKind kind = NoteKind::None;
    int32_t floor = 0; // Floor
    std::vector<NoteItem> items;
};

// A town of the data split into its name and its note: "大通西（１～１９丁目）" gives 大通西
// and the range; a building's part in a first parenthesis (高層棟) is kept apart.
struct TownText
{
    std::u16string name;
    std::u16string part; // the text of an earlier parenthesis, if any
    TownNote note;
};
// Both take the text folded by FoldNote and give names folded by FoldName.
TownText ParseTownText(std::u16string_view folded);
// The note alone (the text between the parentheses).
TownNote ParseNote(std::u16string_view folded);

// The numbers at the start of an address's rest.
struct AddressNumbers
{
    std::array<int32_t, 4> values{};
    uint8_t count = 0;
    bool chomeWritten = false;  // the first number carries 丁目, 丁 or 地割
    bool banchiWritten = false; // the first block number carries 番地, 番 or 号
    std::size_t end = 0;        // where the numbers end
};
AddressNumbers ReadAddressNumbers(const FoldedText& address, std::size_t from);

// The ways the numbers can be read, most likely first: with the first number as the 丁目 or
// as a block number ("1-2-3" is mostly 1丁目2番3号, "12-3" mostly 12番地3).
struct NumberReadings
{
    std::array<NumberKey, 2> keys;
    uint8_t count = 0;
};
NumberReadings ReadingsOf(const AddressNumbers& numbers);

bool Covers(const NumberRange& range, const NumberKey& key);

// A floor named in a building's address: "45階", "45F", "地下1階", "B1F".
struct FloorMention
{
    bool found = false;
    bool basement = false;
    int32_t floor = 0;
};
FloorMention FindFloor(std::u16string_view folded);

// How well an address fits a row, best first.
enum class Fit
{
    Exact,    // a range of the note (after its name, if any) covers the address's numbers
    Named,    // a name of the note begins the address's rest
    Plain,    // the row has no note, or a note the address agrees with
    Rest,     // the town's rows for everything else (その他)
    Unknown,  // the address does not say what the note asks (no number, no sub-area)
    Mismatch, // the address names what the note does not cover
};

struct NoteFit
{
    Fit fit = Fit::Mismatch;
    uint8_t reading = 0;     // the reading of the numbers that fit (0: the likelier)
    uint16_t nameLength = 0; // of the note's name that the address wrote after the town
};

// Where an address stands when its town has been found.
struct TownContext
{
    const FoldedText* address = nullptr;
    std::size_t rest = 0;       // first character after the town name
    std::u16string_view street; // a street written before the town (Kyoto), else empty
    bool daijiWritten = false;  // 大字 before the town
};

NoteFit FitNote(const TownNote& note, const TownContext& context);

// The position after "大字" or "字" at `from`, else `from`.
std::size_t SkipAreaMarker(std::u16string_view folded, std::size_t from);

} // namespace lookup
