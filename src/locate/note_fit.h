#pragma once

#include "locate/address_folding.h"
#include "locate/town_note.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The numbers written in an address after its town, and how well they (or the sub-area
// written there) fit a town's parsed note. All texts here are folded (FoldAddress).
namespace locate {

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

} // namespace locate
