#include "locate/match_city.h"

#include "locate/note_fit.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace locate {
namespace {

Candidate FromFit(const CityTowns& towns, const Entry& entry, uint8_t level, std::size_t length, NoteFit fit,
                  bool oneCode = false)
{
    Candidate c;
    c.oneCode = oneCode;
    c.towns = &towns;
    c.entry = &entry;
    c.record = entry.record;
    c.level = level;
    c.length = static_cast<int32_t>(length + fit.nameLength);
    c.townLength = static_cast<int32_t>(length);
    c.reading = fit.reading;
    switch (fit.fit) {
    case Fit::Exact:
        c.tier = 0;
        break;
    case Fit::Named:
        c.tier = 1;
        break;
    case Fit::Plain:
        c.tier = 2;
        break;
    case Fit::Rest:
        c.tier = 3;
        break;
    case Fit::Unknown:
        c.tier = 3;
        c.sub = 1;
        break;
    case Fit::Mismatch:
        c.tier = 4;
        break;
    }
    return c;
}

std::u16string WithoutDots(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text)
        if (c != u'・')
            out.push_back(c);
    return out;
}

// The rows of a building, by the floor written in `after`.
void MatchBuilding(const CityTowns& towns, const Town& building, std::u16string_view after, std::size_t length,
                   uint8_t level, std::vector<Candidate>& out)
{
    const FloorMention floor = FindFloor(after);
    const bool floorNamed = floor.found && !floor.basement;
    const auto first = towns.entries.begin() + building.firstEntry;
    const auto last = first + building.entryCount;
    const bool floorListed =
        floorNamed && std::any_of(first, last, [&](const Entry& entry) { return entry.Floor() == floor.floor; });
    for (auto it = first; it != last; ++it) {
        Fit fit = Fit::Mismatch;
        if (floorNamed && it->Floor() == floor.floor)
            fit = Fit::Exact;
        else if (it->kind == NoteKind::FloorUnknown)
            fit = floorListed ? Fit::Mismatch : (floorNamed ? Fit::Plain : Fit::Exact);
        else if (it->kind != NoteKind::Floor)
            fit = Fit::Plain;
        out.push_back(FromFit(towns, *it, level, length, {fit, 0}, building.oneCode));
    }
}

// The rows of the town whose name ends at context.rest, each by how its note fits what follows.
void MatchTown(const CityTowns& towns, int32_t townIndex, const TownContext& context, std::size_t nameLength,
               uint8_t level, bool clean, std::vector<Candidate>& out)
{
    const Town& town = towns.towns[static_cast<std::size_t>(townIndex)];
    const std::u16string_view rest = std::u16string_view(context.address->text).substr(context.rest);
    if (town.building) {
        MatchBuilding(towns, town, rest, nameLength, level, out);
        return;
    }
    const auto first = towns.entries.begin() + town.firstEntry;
    for (auto it = first; it != first + town.entryCount; ++it) {
        const NoteFit fit = FitNote(towns.NoteOf(*it), context);
        // A name that goes on is no town of its own when the note names what follows.
        const bool named = fit.fit == Fit::Exact || fit.fit == Fit::Named || fit.fit == Fit::Rest;
        const uint8_t entryLevel = clean || named ? level : uint8_t{kTownGoesOn};
        out.push_back(FromFit(towns, *it, entryLevel, nameLength, fit, town.oneCode));
    }
    // The building named after the town's numbers: 丸の内2-7-2 JPタワー 10階.
    std::u16string plainRest;
    for (int32_t b : towns.buildings) {
        const Town& building = towns.towns[static_cast<std::size_t>(b)];
        if (building.parent != townIndex)
            continue;
        if (plainRest.empty())
            plainRest = WithoutDots(rest);
        const std::u16string buildingName = WithoutDots(towns.BuildingName(building));
        const std::size_t found = plainRest.find(buildingName);
        if (buildingName.empty() || found == std::u16string::npos)
            continue;
        MatchBuilding(towns, building, std::u16string_view(plainRest).substr(found + buildingName.size()),
                      nameLength + buildingName.size(), level, out);
    }
}

// Where a town's name may begin.
struct Start
{
    std::size_t at = 0;
    std::u16string_view street; // a Kyoto street written before it
    bool daiji = false;         // after 大字
};

struct Starts
{
    std::array<Start, 8> starts;
    std::size_t count = 0;
};

// Markers that end a Kyoto street designation written before the town: 新町通五条上る材木町
// (上がる folds to 上ケる).
constexpr std::u16string_view kStreetEnds[] = {u"上る", u"下る", u"西入", u"東入",   u"南入",   u"北入",   u"入る",
                                               u"上ル", u"下ル", u"入ル", u"上ケる", u"下ケる", u"上ケル", u"下ケル"};

// Right after the city's name, after 大字 or 字 there, and after each Kyoto street written there.
Starts TownStarts(std::u16string_view text, std::size_t at)
{
    const std::size_t end = text.size();
    Starts found;
    found.starts[found.count++] = {at, {}, false};
    if (const std::size_t marked = SkipAreaMarker(text, at); marked != at)
        found.starts[found.count++] = {marked, {}, text.substr(at).starts_with(u"大字")};
    // A Kyoto street before the town: the town follows the last marker.
    if (text.find(u'通', at) == std::u16string_view::npos)
        return found;
    for (std::u16string_view marker : kStreetEnds) {
        for (std::size_t marked = text.find(marker, at); marked != std::u16string_view::npos;
             marked = text.find(marker, marked + 1)) {
            std::size_t townAt = marked + marker.size();
            // 大和大路通七条下る二丁目辰巳町: a 丁目 or 筋目 may end the street.
            std::size_t digits = townAt;
            while (digits < end && IsAsciiDigit(text[digits]))
                ++digits;
            if (digits > townAt &&
                (text.substr(digits).starts_with(u"丁目") || text.substr(digits).starts_with(u"筋目")))
                townAt = digits + 2;
            const std::u16string_view street = text.substr(at, townAt - at);
            if (street.find(u'通') != std::u16string_view::npos && found.count < found.starts.size())
                found.starts[found.count++] = {townAt, street, false};
        }
    }
    return found;
}

// Is a town's name over where it ends, at `p`?
bool EndsClean(const FoldedText& address, std::size_t p)
{
    const std::u16string_view text = address.text;
    return p >= text.size() || address.blankBefore[p] || !IsNameCharacter(text[p]) || SkipAreaMarker(text, p) != p;
}

// The towns whose names begin at `start`, the longest first; true when one of them ends clean.
// `cleanOnly`: only those; `machiOnly`: only those whose names end in 町.
bool MatchTownsAt(const FoldedText& address, const CityTowns& towns, const Start& start, uint8_t level, bool cleanOnly,
                  bool machiOnly, std::vector<Candidate>& out)
{
    const std::u16string_view text = address.text;
    const std::size_t end = text.size();
    bool any = false;
    if (start.at >= end)
        return false;
    const uint64_t lengths = towns.lengths;
    // The names that begin here, the longest first: their hashes grow with them.
    std::array<int32_t, kLongestName> found;
    const std::size_t longest = std::min(kLongestName, end - start.at);
    uint64_t hash = CityTowns::kHashStart;
    for (std::size_t length = 1; length <= longest; ++length) {
        hash = CityTowns::HashStep(hash, text[start.at + length - 1]);
        found[length - 1] = (lengths >> (length - 1) & 1) != 0 ? towns.Find(text.substr(start.at, length), hash) : -1;
    }
    std::size_t longerFound = 0;
    for (std::size_t length = longest; length > 0; --length) {
        const int32_t town = found[length - 1];
        if (town < 0)
            continue;
        const std::size_t after = start.at + length;
        // A digit that a longer town's name written here goes on with is part of that name, no
        // number: 久保 is not over in 久保一色 (folded 久保1色).
        const bool inLongerName = longerFound > 0 && after < end && IsAsciiDigit(text[after]);
        longerFound = length;
        const bool clean = !inLongerName && EndsClean(address, after);
        if ((cleanOnly && !clean) || (machiOnly && text[after - 1] != u'町'))
            continue;
        TownContext context{&address, after, start.street, start.daiji};
        MatchTown(towns, town, context, length, level, clean, out);
        any = any || clean;
    }
    return any;
}

// An old name: the data keeps 四谷荒木町 as 荒木町. (四谷 is folded to 4谷: a digit may be part
// of the old prefix, but not all of it.) A prefix that ends in 町 or 村 is rather a former
// town's name with a 字 after it (形原町港町 is 形原町 字港町); and after a town's name
// (`townFirst`), only a 町 is such an old name (古城乙 is 古城 字乙, not the town 乙).
void MatchAfterOldPrefix(const FoldedText& address, const CityTowns& towns, std::size_t at, bool townFirst,
                         std::vector<Candidate>& out)
{
    const std::u16string_view text = address.text;
    bool named = false;
    for (std::size_t skip = 1; skip <= 4 && at + skip < text.size(); ++skip) {
        const char16_t c = text[at + skip - 1];
        if (!IsNameCharacter(c) && !IsAsciiDigit(c))
            break;
        named = named || IsNameCharacter(c);
        if (named && c != u'町' && c != u'村')
            MatchTownsAt(address, towns, {at + skip, {}, false}, kTownOldName, true, townFirst, out);
    }
}

// The rows that stand for the whole city.
void MatchCityRows(const FoldedText& address, const CityTowns& towns, std::size_t at, std::vector<Candidate>& out)
{
    const std::u16string_view text = address.text;
    for (const Entry& entry : towns.cityRows) {
        switch (entry.cityRow) {
        case CityRow::WholeCity:
            out.push_back(FromFit(towns, entry, kWholeCity, 0, {Fit::Plain, 0}));
            break;
        case CityRow::NumberNext:
            if (at < text.size() && IsAsciiDigit(text[at])) {
                const NoteFit fit = entry.note < 0 ? NoteFit{Fit::Plain, 0}
                                                   : FitNote(towns.NoteOf(entry), TownContext{&address, at, {}, false});
                if (fit.fit != Fit::Mismatch)
                    out.push_back(FromFit(towns, entry, kNumberNext, 0, fit));
            }
            break;
        case CityRow::Fallback:
            out.push_back(FromFit(towns, entry, kCityFallback, 0, {Fit::Plain, 0}));
            break;
        case CityRow::None:
            break;
        }
    }
}

} // namespace

void MatchCity(const FoldedText& address, const CityTowns& towns, std::size_t at, std::vector<Candidate>& out)
{
    const Starts starts = TownStarts(address.text, at);
    const std::size_t before = out.size();
    bool cleanTown = false;
    for (std::size_t i = 0; i < starts.count; ++i)
        cleanTown = MatchTownsAt(address, towns, starts.starts[i], kTownClean, false, false, out) || cleanTown;
    if (!cleanTown)
        MatchAfterOldPrefix(address, towns, at, out.size() > before, out);
    MatchCityRows(address, towns, at, out);
}

} // namespace locate
