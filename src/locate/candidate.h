#pragma once

#include <cstdint>
#include <tuple>

// A row that an address may belong to, and how far it is from what the address says.
namespace locate {

struct CityTowns;
struct Entry;

// How a candidate's town was found, best first.
enum Level : uint8_t
{
    kTownClean = 0,    // the town's name ends where the address goes on with numbers or a building
    kTownOldName = 1,  // the same after an old prefix that the data no longer keeps
    kTownGoesOn = 2,   // the town's name is followed by more of a name
    kWholeCity = 3,    // the city's 一円 row
    kNumberNext = 4,   // the city's row for a number right after its name
    kCityFallback = 5, // the city's 以下に掲載がない場合 row
};

// Lower is better. The members that Group() takes make its group: candidates of the best group
// are all listed.
struct Candidate
{
    const CityTowns* towns = nullptr;
    const Entry* entry = nullptr;
    int32_t record = 0;
    uint8_t level = 0;      // see Level
    int32_t cityLength = 0; // of the city's name as written: 札幌市中央区 before 札幌市
    int32_t length = 0;     // of the town's name and the sub-area's after it
    int32_t townLength = 0; // of the town's name alone: 庶路宮下 before 庶路 with its sub-area 宮下
    uint8_t tier = 0;       // Exact 0, Named 1, Plain 2, Rest or Unknown 3, Mismatch 4
    uint8_t sub = 0;        // Rest before Unknown
    uint8_t reading = 0;
    bool oneCode = false; // the town's rows all share one code (see Town::oneCode)

    auto Group() const { return std::tuple(level, -cityLength, -length, -townLength, tier); }
    auto Order() const { return std::tuple(level, -cityLength, -length, -townLength, tier, sub, reading, record); }
};

} // namespace locate
