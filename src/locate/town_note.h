#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The post office's notes in parentheses after a town name, read into what an address must
// name or number to belong to the row. All texts here are folded (FoldAddress).
namespace locate {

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

} // namespace locate
