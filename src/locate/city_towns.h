#pragma once

#include "locate/town_note.h"
#include "store/records.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The towns of one city as the resolver holds them in memory, and their lookup by name.
namespace locate {

// Names longer than this are never looked up (the data's longest is 40 characters).
inline constexpr std::size_t kLongestName = 64;

// Rows that stand for a whole city rather than a town.
enum class CityRow : uint8_t
{
    None,
    WholeCity,  // "利島村一円": every address of the city
    NumberNext, // "岡谷市の次に番地がくる場合": a number right after the city's name
    Fallback,   // "以下に掲載がない場合": every town not listed
};

// One row of a town; rows that the post office split over several lines of its file are one
// entry, at the number of the first.
struct Entry
{
    int32_t record = 0;
    int32_t note = -1;     // in CityTowns::notes, -1 for none; of a building's row, its floor
    uint32_t storedAt = 0; // the record's code and town in CityTowns::stored
    NoteKind kind = NoteKind::None;
    CityRow cityRow = CityRow::None;
    uint8_t storedTown = 0; // bytes of the town there, without its trailing blanks

    bool OfBuilding() const { return kind == NoteKind::Floor || kind == NoteKind::FloorUnknown; }
    int32_t Floor() const { return kind == NoteKind::Floor ? note : -1; }
};

// A town name with its rows; a building with codes of its own is a name of its own too.
struct Town
{
    uint32_t nameAt = 0; // in CityTowns::names
    uint16_t nameLength = 0;
    bool building = false;
    // Its rows all share one code, and one of them is for the town at large (no note, the rest,
    // all but some): whatever the address writes after the name, the code is this one.
    bool oneCode = false;
    uint16_t buildingLength = 0; // a building: the length of its name after the town's
    int32_t parent = -1;         // a building: the town it stands in
    int32_t firstEntry = 0;      // its rows are entries firstEntry .. firstEntry + entryCount - 1
    int32_t entryCount = 0;
};

// The towns of one city, in as few allocations as the city needs: the names one after
// another, the towns sorted by name, their rows grouped by town in record order.
struct CityTowns
{
    std::u16string names;
    std::vector<Town> towns;
    std::vector<Entry> entries;
    std::vector<TownNote> notes;
    std::vector<Entry> cityRows; // rows that stand for the whole city
    std::vector<int32_t> buildings;
    uint64_t lengths = 0;       // bit n set when a name has n + 1 characters
    std::vector<int32_t> slots; // the towns by the hash of their names, -1 for none
    // What a found record is given back from: its code and town, and the prefecture and city
    // fields its city's records share.
    std::string stored;
    std::array<char, store::kPostcodeCity.End()> prefectureAndCity{};
    bool sameCity = true;

    std::u16string_view Name(const Town& town) const
    {
        return std::u16string_view(names).substr(town.nameAt, town.nameLength);
    }
    std::u16string_view BuildingName(const Town& town) const
    {
        return Name(town).substr(static_cast<std::size_t>(town.nameLength - town.buildingLength));
    }
    const TownNote& NoteOf(const Entry& entry) const
    {
        static const TownNote none;
        return entry.note < 0 || entry.OfBuilding() ? none : notes[static_cast<std::size_t>(entry.note)];
    }

    // The town of exactly this name, or -1; `hash` is HashOf(name).
    int32_t Find(std::u16string_view name, uint64_t hash) const
    {
        if (slots.empty())
            return -1;
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
            const int32_t town = slots[i];
            if (town < 0 || Name(towns[static_cast<std::size_t>(town)]) == name)
                return town;
        }
    }
    int32_t Find(std::u16string_view name) const { return Find(name, HashOf(name)); }
    // The hash grows with the name one character at a time, so that a caller trying the names
    // that begin a text, longer and longer, hashes each character once.
    static uint64_t HashStep(uint64_t hash, char16_t c) { return (hash ^ c) * 0x100000001B3; }
    static uint64_t HashOf(std::u16string_view name)
    {
        uint64_t hash = kHashStart;
        for (char16_t c : name)
            hash = HashStep(hash, c);
        return hash;
    }
    static constexpr uint64_t kHashStart = 0xCBF29CE484222325;
    // Fills `slots` from `towns` (open addressing, at most half full).
    void BuildSlots();

    // The record of an entry as ubinno.dat holds it; false when the city's records differ in
    // their prefecture or city field, which only a damaged file does (then it is read again).
    bool StoredRecord(const Entry& entry, store::PostcodeRecord& record) const
    {
        if (!sameCity)
            return false;
        std::copy_n(prefectureAndCity.data(), record.prefecture.size(), record.prefecture.data());
        std::copy_n(prefectureAndCity.data() + record.prefecture.size(), record.city.size(), record.city.data());
        std::copy_n(stored.data() + entry.storedAt, record.code.size(), record.code.data());
        record.town.fill(' ');
        std::copy_n(stored.data() + entry.storedAt + record.code.size(), entry.storedTown, record.town.data());
        return true;
    }
};

} // namespace locate
