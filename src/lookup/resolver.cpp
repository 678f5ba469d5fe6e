#include "lookup/resolver.h"

#include "lookup/address_text.h"
#include "lookup/browse.h"
#include "lookup/search.h"
#include "lookup/town_note.h"
#include "text/codec.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace lookup {
namespace {

using store::DataFile;

struct TextHash
{
    using is_transparent = void;
    std::size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>{}(s); }
};
template <typename Value> using TextMap = std::unordered_map<std::u16string, Value, TextHash, std::equal_to<>>;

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
    CityRow cityRow = CityRow::None;
    TownNote note;
};

// A town name with its rows; a building with codes of its own is a name of its own too.
struct Town
{
    std::u16string name;
    std::vector<int32_t> entries;
    bool building = false;
    int32_t parent = -1;            // a building: the town it stands in
    std::u16string buildingName;    // a building: its name after the town's, without ・
    std::vector<int32_t> buildings; // a town: the buildings in it
};

struct CityTowns
{
    std::vector<Entry> entries;
    std::vector<Town> towns;
    TextMap<int32_t> byName;
    std::size_t longest = 0;
    std::vector<int32_t> cityRows; // entries that stand for the whole city
};

struct City
{
    int32_t prefecture = 0;
    std::u16string name;       // folded
    std::u16string shortName;  // without its county (余市郡仁木町: 仁木町), else empty
    std::u16string parentCity; // a ward's city (札幌市中央区: 札幌市), else empty
    int32_t firstRecord = 1;
    int32_t lastRecord = 0;
    std::unique_ptr<CityTowns> towns;
};

// How far a candidate is from what the address says; lower is better. The first three
// members make its group: candidates of the best group are all listed.
struct Candidate
{
    int32_t record = 0;
    uint8_t level = 0;      // see Level
    int32_t cityLength = 0; // of the city's name as written: 札幌市中央区 before 札幌市
    int32_t length = 0;     // of the town's name
    uint8_t tier = 0;       // Exact 0, Named 1, Plain 2, Rest or Unknown 3, Mismatch 4
    uint8_t sub = 0;        // Rest before Unknown
    uint8_t reading = 0;

    auto Group() const { return std::tuple(level, -cityLength, -length, tier); }
    auto Order() const { return std::tuple(level, -cityLength, -length, tier, sub, reading, record); }
};

enum Level : uint8_t
{
    kTownClean = 0,    // the town's name ends where the address goes on with numbers or a building
    kTownOldName = 1,  // the same after an old prefix that the data no longer keeps
    kTownGoesOn = 2,   // the town's name is followed by more of a name
    kWholeCity = 3,    // the city's 一円 row
    kNumberNext = 4,   // the city's row for a number right after its name
    kCityFallback = 5, // the city's 以下に掲載がない場合 row
};

Candidate FromFit(int32_t record, uint8_t level, std::size_t length, NoteFit fit)
{
    Candidate c;
    c.record = record;
    c.level = level;
    c.length = static_cast<int32_t>(length);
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

// Markers that end a Kyoto street designation written before the town: 新町通五条上る材木町.
constexpr std::u16string_view kStreetEnds[] = {u"上る", u"下る", u"西入", u"東入", u"入る", u"上ル", u"下ル", u"入ル"};

std::u16string WithoutDots(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text)
        if (c != u'・')
            out.push_back(c);
    return out;
}

std::u16string Decode(std::string_view cp932)
{
    return text::ToUtf16(cp932);
}

store::Fault Damaged(DataFile file)
{
    return store::Fault{store::FaultKind::Damaged, std::string(store::FileName(file)), 0};
}

} // namespace

// ---------------------------------------------------------------------------------------------

struct AddressResolver::Impl
{
    explicit Impl(store::DataFolder dataFolder) : folder(std::move(dataFolder)), files(folder) {}

    store::DataFolder folder;
    store::DataFiles files;
    bool started = false;
    store::Fault startFault;
    std::vector<std::u16string> prefectures;
    std::vector<City> cities;
    TextMap<std::vector<int32_t>> citiesByName;
    std::size_t longestCity = 0;
    int32_t townCount = 0;
    int32_t citiesLoaded = 0;

    store::Fault Start();
    store::Fault LoadTowns(City& city);
    void AddCityName(std::u16string_view name, int32_t city);

    void MatchCity(const FoldedText& address, int32_t cityIndex, std::size_t at, std::vector<Candidate>& out) const;
    void MatchTown(const CityTowns& towns, int32_t townIndex, const TownContext& context, std::size_t nameLength,
                   uint8_t level, bool clean, std::vector<Candidate>& out) const;
    void MatchBuilding(const CityTowns& towns, const Town& building, std::u16string_view after, std::size_t length,
                       uint8_t level, std::vector<Candidate>& out) const;
};

void AddressResolver::Impl::AddCityName(std::u16string_view name, int32_t city)
{
    if (name.empty())
        return;
    auto [it, added] = citiesByName.try_emplace(std::u16string(name));
    if (std::find(it->second.begin(), it->second.end(), city) == it->second.end())
        it->second.push_back(city);
    longestCity = std::max(longestCity, name.size());
}

store::Fault AddressResolver::Impl::Start()
{
    if (started)
        return startFault;
    started = true;
    store::Fault& fault = startFault;
    if ((fault = files.OpenDataFile(store::PrefectureFile)) || (fault = files.OpenDataFile(store::CityFile)) ||
        (fault = files.OpenDataFile(store::PostcodeFile)))
        return fault;
    const store::RecordFile& prefectureFile = files.File(DataFile::Prefecture);
    const store::RecordFile& cityFile = files.File(DataFile::City);
    const int32_t postcodeCount = files.File(DataFile::Postcode).RecordCount();

    // The last record of fuken.dat holds the remembered positions, not a prefecture.
    const int32_t prefectureCount = std::max(prefectureFile.RecordCount() - 1, 0);
    std::vector<char> buffer(static_cast<std::size_t>(prefectureCount) * store::kPrefectureRecordSize);
    if ((fault = prefectureFile.ReadRange(1, prefectureCount, buffer.data())))
        return fault;
    std::vector<store::PrefectureRecord> prefectureRecords(static_cast<std::size_t>(prefectureCount));
    for (std::size_t i = 0; i < prefectureRecords.size(); ++i)
        store::Decode(buffer.data() + i * store::kPrefectureRecordSize, prefectureRecords[i]);

    const int32_t cityCount = cityFile.RecordCount();
    buffer.resize(static_cast<std::size_t>(cityCount) * store::kCityRecordSize);
    if ((fault = cityFile.ReadRange(1, cityCount, buffer.data())))
        return fault;
    std::vector<int32_t> prefectureOf(static_cast<std::size_t>(cityCount), -1);
    for (std::size_t p = 0; p < prefectureRecords.size(); ++p) {
        prefectures.push_back(FoldName(Decode(store::Text(prefectureRecords[p].name))));
        const RecordRange range = ClampRange(prefectureRecords[p].firstCity, prefectureRecords[p].lastCity, cityCount);
        if (range.damaged)
            return fault = Damaged(DataFile::Prefecture);
        for (int32_t c = range.first; c <= range.last; ++c)
            prefectureOf[static_cast<std::size_t>(c - 1)] = static_cast<int32_t>(p);
    }

    for (int32_t c = 0; c < cityCount; ++c) {
        store::CityRecord record;
        store::Decode(buffer.data() + static_cast<std::size_t>(c) * store::kCityRecordSize, record);
        const RecordRange range = ClampRange(record.firstPostcode, record.lastPostcode, postcodeCount);
        if (range.damaged)
            return fault = Damaged(DataFile::City);
        City city;
        city.prefecture = prefectureOf[static_cast<std::size_t>(c)];
        city.name = FoldName(Decode(store::Text(record.name)));
        city.firstRecord = range.first;
        city.lastRecord = range.last;
        // 余市郡仁木町 is written 仁木町 as often; 札幌市中央区 is within 札幌市.
        const std::size_t county = city.name.find(u'郡', 1);
        if (county != std::u16string::npos && county + 1 < city.name.size() &&
            (city.name.ends_with(u'町') || city.name.ends_with(u'村')))
            city.shortName = city.name.substr(county + 1);
        const std::size_t shi = city.name.rfind(u'市');
        if (shi != std::u16string::npos && shi > 0 && shi + 1 < city.name.size() && city.name.ends_with(u'区'))
            city.parentCity = city.name.substr(0, shi + 1);
        const auto index = static_cast<int32_t>(cities.size());
        AddCityName(city.name, index);
        AddCityName(city.shortName, index);
        AddCityName(city.parentCity, index);
        cities.push_back(std::move(city));
    }
    return {};
}

store::Fault AddressResolver::Impl::LoadTowns(City& city)
{
    if (city.towns)
        return {};
    auto towns = std::make_unique<CityTowns>();
    const int32_t count = city.lastRecord >= city.firstRecord ? city.lastRecord - city.firstRecord + 1 : 0;
    std::vector<char> buffer(static_cast<std::size_t>(count) * store::kPostcodeRecordSize);
    if (store::Fault fault = files.File(DataFile::Postcode).ReadRange(city.firstRecord, count, buffer.data()))
        return fault;
    std::vector<store::PostcodeRecord> records(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < records.size(); ++i)
        store::Decode(buffer.data() + i * store::kPostcodeRecordSize, records[i]);

    // A city's own name as its towns repeat it (利島村一円, 岡谷市の次に番地がくる場合).
    const std::u16string& ownName = city.shortName.empty() ? city.name : city.shortName;
    constexpr std::size_t kMostJoinedRows = 40;
    for (std::size_t i = 0; i < records.size();) {
        Entry entry;
        entry.record = city.firstRecord + static_cast<int32_t>(i);
        std::u16string town = Decode(store::Text(records[i].town));
        // A note the post office continued on the next rows (same code) is joined here.
        std::size_t next = i + 1;
        while (town.find(u'（') != std::u16string::npos && town.find(u'）') == std::u16string::npos &&
               next < records.size() && next - i < kMostJoinedRows && records[next].code == records[i].code) {
            town += Decode(store::Text(records[next].town));
            ++next;
        }
        i = next;
        ++townCount;

        std::u16string folded = FoldName(town);
        if (town == u"以下に掲載がない場合") {
            entry.cityRow = CityRow::Fallback;
        } else if (town.ends_with(u"一円") && folded.size() >= 2 &&
                   std::u16string_view(folded).substr(0, folded.size() - 2) == ownName) {
            entry.cityRow = CityRow::WholeCity;
        } else if (const std::size_t nextTo = town.find(u"の次に"), comes = town.find(u"がくる場合");
                   nextTo != std::u16string::npos && comes != std::u16string::npos && comes > nextTo) {
            // "琴平町の次に１～４２６番地がくる場合（川東）"
            entry.cityRow = CityRow::NumberNext;
            const std::u16string_view what = std::u16string_view(town).substr(nextTo + 3, comes - nextTo - 3);
            if (what != u"番地")
                entry.note = ParseNote(FoldName(what));
        }
        const auto entryIndex = static_cast<int32_t>(towns->entries.size());
        if (entry.cityRow != CityRow::None) {
            towns->cityRows.push_back(entryIndex);
            towns->entries.push_back(std::move(entry));
            continue;
        }
        TownText parsed = ParseTownText(folded);
        entry.note = std::move(parsed.note);
        const bool building = entry.note.kind == NoteKind::Floor || entry.note.kind == NoteKind::FloorUnknown;
        auto [it, added] = towns->byName.try_emplace(parsed.name, static_cast<int32_t>(towns->towns.size()));
        if (added) {
            Town t;
            t.name = parsed.name;
            towns->towns.push_back(std::move(t));
            towns->longest = std::max(towns->longest, parsed.name.size());
        }
        Town& t = towns->towns[static_cast<std::size_t>(it->second)];
        t.building = t.building || building;
        t.entries.push_back(entryIndex);
        towns->entries.push_back(std::move(entry));
    }

    // A building stands in the longest town whose name begins its own.
    for (std::size_t b = 0; b < towns->towns.size(); ++b) {
        Town& building = towns->towns[b];
        if (!building.building)
            continue;
        for (std::size_t length = building.name.size() - 1; length > 0; --length) {
            auto it = towns->byName.find(std::u16string_view(building.name).substr(0, length));
            if (it == towns->byName.end() || towns->towns[static_cast<std::size_t>(it->second)].building)
                continue;
            building.parent = it->second;
            building.buildingName = WithoutDots(std::u16string_view(building.name).substr(length));
            towns->towns[static_cast<std::size_t>(it->second)].buildings.push_back(static_cast<int32_t>(b));
            break;
        }
    }
    city.towns = std::move(towns);
    ++citiesLoaded;
    return {};
}

void AddressResolver::Impl::MatchBuilding(const CityTowns& towns, const Town& building, std::u16string_view after,
                                          std::size_t length, uint8_t level, std::vector<Candidate>& out) const
{
    const FloorMention floor = FindFloor(after);
    const bool floorNamed = floor.found && !floor.basement;
    bool floorListed = false;
    for (int32_t e : building.entries) {
        const Entry& entry = towns.entries[static_cast<std::size_t>(e)];
        floorListed =
            floorListed || (entry.note.kind == NoteKind::Floor && floorNamed && entry.note.floor == floor.floor);
    }
    for (int32_t e : building.entries) {
        const Entry& entry = towns.entries[static_cast<std::size_t>(e)];
        Fit fit = Fit::Mismatch;
        if (entry.note.kind == NoteKind::Floor && floorNamed && entry.note.floor == floor.floor)
            fit = Fit::Exact;
        else if (entry.note.kind == NoteKind::FloorUnknown)
            fit = floorListed ? Fit::Mismatch : (floorNamed ? Fit::Plain : Fit::Exact);
        else if (entry.note.kind != NoteKind::Floor)
            fit = Fit::Plain;
        out.push_back(FromFit(entry.record, level, length, {fit, 0}));
    }
}

void AddressResolver::Impl::MatchTown(const CityTowns& towns, int32_t townIndex, const TownContext& context,
                                      std::size_t nameLength, uint8_t level, bool clean,
                                      std::vector<Candidate>& out) const
{
    const Town& town = towns.towns[static_cast<std::size_t>(townIndex)];
    const std::u16string_view rest = std::u16string_view(context.address->text).substr(context.rest);
    if (town.building) {
        MatchBuilding(towns, town, rest, nameLength, level, out);
        return;
    }
    for (int32_t e : town.entries) {
        const Entry& entry = towns.entries[static_cast<std::size_t>(e)];
        const NoteFit fit = FitNote(entry.note, context);
        // A name that goes on is no town of its own when the note names what follows.
        const bool named = fit.fit == Fit::Exact || fit.fit == Fit::Named || fit.fit == Fit::Rest;
        const uint8_t entryLevel = clean || named ? level : uint8_t{kTownGoesOn};
        out.push_back(FromFit(entry.record, entryLevel, nameLength, fit));
    }
    if (town.buildings.empty())
        return;
    // The building named after the town's numbers: 丸の内2-7-2 JPタワー 10階.
    const std::u16string plainRest = WithoutDots(rest);
    for (int32_t b : town.buildings) {
        const Town& building = towns.towns[static_cast<std::size_t>(b)];
        if (building.buildingName.empty())
            continue;
        const std::size_t found = plainRest.find(building.buildingName);
        if (found == std::u16string::npos)
            continue;
        MatchBuilding(towns, building, std::u16string_view(plainRest).substr(found + building.buildingName.size()),
                      nameLength + building.buildingName.size(), level, out);
    }
}

void AddressResolver::Impl::MatchCity(const FoldedText& address, int32_t cityIndex, std::size_t at,
                                      std::vector<Candidate>& out) const
{
    const City& city = cities[static_cast<std::size_t>(cityIndex)];
    const CityTowns& towns = *city.towns;
    const std::u16string_view text = address.text;
    const std::size_t end = text.size();

    struct Start
    {
        std::size_t at;
        std::u16string_view street;
        bool daiji;
    };
    std::vector<Start> starts{{at, {}, false}};
    if (const std::size_t marked = SkipAreaMarker(text, at); marked != at)
        starts.push_back({marked, {}, text.substr(at).starts_with(u"大字")});
    // A Kyoto street before the town: the town follows the last marker.
    for (std::u16string_view marker : kStreetEnds) {
        for (std::size_t found = text.find(marker, at); found != std::u16string_view::npos;
             found = text.find(marker, found + 1)) {
            const std::u16string_view street = text.substr(at, found + marker.size() - at);
            if (street.find(u'通') != std::u16string_view::npos)
                starts.push_back({found + marker.size(), street, false});
        }
    }

    // Is the town's name over where it ends?
    const auto cleanAfter = [&](std::size_t p) {
        return p >= end || address.blankBefore[p] || !IsNameCharacter(text[p]) || SkipAreaMarker(text, p) != p;
    };
    const auto matchFrom = [&](const Start& start, uint8_t level, bool cleanOnly) {
        bool any = false;
        const std::size_t longest = std::min(towns.longest, end - start.at);
        for (std::size_t length = longest; length > 0; --length) {
            const auto it = towns.byName.find(text.substr(start.at, length));
            if (it == towns.byName.end())
                continue;
            const std::size_t after = start.at + length;
            const bool clean = cleanAfter(after);
            if (cleanOnly && !clean)
                continue;
            TownContext context{&address, after, start.street, start.daiji};
            MatchTown(towns, it->second, context, length, level, clean, out);
            any = any || clean;
        }
        return any;
    };
    bool cleanTown = false;
    for (const Start& start : starts)
        cleanTown = matchFrom(start, kTownClean, false) || cleanTown;
    // An old name: the data keeps 四谷本塩町 as 本塩町.
    if (!cleanTown)
        for (std::size_t skip = 1; skip <= 4 && at + skip < end && IsNameCharacter(text[at + skip - 1]); ++skip)
            matchFrom({at + skip, {}, false}, kTownOldName, true);

    for (int32_t e : towns.cityRows) {
        const Entry& entry = towns.entries[static_cast<std::size_t>(e)];
        switch (entry.cityRow) {
        case CityRow::WholeCity:
            out.push_back(FromFit(entry.record, kWholeCity, 0, {Fit::Plain, 0}));
            break;
        case CityRow::NumberNext:
            if (at < end && IsAsciiDigit(text[at])) {
                const NoteFit fit = entry.note.kind == NoteKind::None
                                        ? NoteFit{Fit::Plain, 0}
                                        : FitNote(entry.note, TownContext{&address, at, {}, false});
                if (fit.fit != Fit::Mismatch)
                    out.push_back(FromFit(entry.record, kNumberNext, 0, fit));
            }
            break;
        case CityRow::Fallback:
            out.push_back(FromFit(entry.record, kCityFallback, 0, {Fit::Plain, 0}));
            break;
        case CityRow::None:
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------

AddressResolver::AddressResolver(store::DataFolder folder) : impl(std::make_unique<Impl>(std::move(folder))) {}

AddressResolver::~AddressResolver() = default;

store::Fault AddressResolver::LoadAll()
{
    if (store::Fault fault = impl->Start())
        return fault;
    for (City& city : impl->cities)
        if (store::Fault fault = impl->LoadTowns(city))
            return fault;
    return {};
}

ResolverTables AddressResolver::Tables() const
{
    return {static_cast<int32_t>(impl->cities.size()), impl->citiesLoaded, impl->townCount};
}

LocateResult AddressResolver::Locate(std::u16string_view address)
{
    LocateResult result;
    if (address.size() > kMaxAddressLength) {
        result.refused = true;
        return result;
    }
    const FoldedText folded = FoldAddress(address);
    const std::u16string_view text = folded.text;
    if (text.empty()) {
        result.refused = true;
        return result;
    }
    if ((result.fault = impl->Start()))
        return result;

    // A code pasted before the address: 〒106-0032 東京都港区….
    std::size_t at = 0;
    if (text.starts_with(u"〒")) {
        at = 1;
        while (at < text.size() && (IsAsciiDigit(text[at]) || text[at] == u'-'))
            ++at;
    }

    int32_t prefecture = -1;
    for (std::size_t p = 0; p < impl->prefectures.size(); ++p)
        if (!impl->prefectures[p].empty() && text.substr(at).starts_with(impl->prefectures[p])) {
            prefecture = static_cast<int32_t>(p);
            at += impl->prefectures[p].size();
            break;
        }

    std::vector<Candidate> candidates;
    const std::size_t longest = std::min(impl->longestCity, text.size() - at);
    for (std::size_t length = longest; length > 0; --length) {
        const auto it = impl->citiesByName.find(text.substr(at, length));
        if (it == impl->citiesByName.end())
            continue;
        for (int32_t c : it->second) {
            City& city = impl->cities[static_cast<std::size_t>(c)];
            if (prefecture >= 0 && city.prefecture != prefecture)
                continue;
            if ((result.fault = impl->LoadTowns(city)))
                return result;
            const std::size_t before = candidates.size();
            impl->MatchCity(folded, c, at + length, candidates);
            for (std::size_t i = before; i < candidates.size(); ++i)
                candidates[i].cityLength = static_cast<int32_t>(length);
        }
    }
    if (candidates.empty())
        return result;

    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.Order() < b.Order(); });
    const auto best = candidates.front().Group();
    const store::RecordFile& postcodes = impl->files.File(DataFile::Postcode);
    std::unordered_set<int32_t> listed;
    for (const Candidate& candidate : candidates) {
        if (candidate.Group() != best || result.records.size() >= static_cast<std::size_t>(kMaxSearchRows))
            break;
        if (!listed.insert(candidate.record).second)
            continue;
        LocatedRecord located;
        located.recordNumber = candidate.record;
        if ((result.fault = postcodes.Read(candidate.record, located.record))) {
            result.records.clear();
            return result;
        }
        result.records.push_back(located);
    }
    return result;
}

} // namespace lookup
