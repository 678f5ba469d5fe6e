#include "lookup/resolver.h"

#include "lookup/address_text.h"
#include "lookup/browse.h"
#include "lookup/search.h"
#include "lookup/town_note.h"
#include "text/codec.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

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
    static uint64_t HashStep(uint64_t hash, char16_t c) { return (hash ^ c) * 0x100000001B3; }
    static uint64_t HashOf(std::u16string_view name)
    {
        uint64_t hash = kHashStart;
        for (char16_t c : name)
            hash = HashStep(hash, c);
        return hash;
    }
    static constexpr uint64_t kHashStart = 0xCBF29CE484222325;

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

struct City
{
    int32_t prefecture = 0;
    std::u16string name;      // folded
    std::u16string shortName; // without its county (余市郡仁木町: 仁木町), else empty
    int32_t firstRecord = 1;
    int32_t lastRecord = 0;
    std::unique_ptr<CityTowns> towns;
};

// How far a candidate is from what the address says; lower is better. The first three
// members make its group: candidates of the best group are all listed.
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

    auto Group() const { return std::tuple(level, -cityLength, -length, -townLength, tier); }
    auto Order() const { return std::tuple(level, -cityLength, -length, -townLength, tier, sub, reading, record); }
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

Candidate FromFit(const CityTowns& towns, const Entry& entry, uint8_t level, std::size_t length, NoteFit fit)
{
    Candidate c;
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

// Names longer than this are never looked up (the data's longest is 40 characters).
constexpr std::size_t kLongestName = 64;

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
    std::unique_ptr<char[]> buffer; // records read for a city
    std::size_t bufferSize = 0;

    store::Fault Start();
    store::Fault LoadTowns(City& city);
    void AddCityName(std::u16string_view name, int32_t city);

    void MatchCity(const FoldedText& address, const City& city, std::size_t at, std::vector<Candidate>& out) const;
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
    std::vector<char> records(static_cast<std::size_t>(prefectureCount) * store::kPrefectureRecordSize);
    if ((fault = prefectureFile.ReadRange(1, prefectureCount, records.data())))
        return fault;
    std::vector<store::PrefectureRecord> prefectureRecords(static_cast<std::size_t>(prefectureCount));
    for (std::size_t i = 0; i < prefectureRecords.size(); ++i)
        store::Decode(records.data() + i * store::kPrefectureRecordSize, prefectureRecords[i]);

    const int32_t cityCount = cityFile.RecordCount();
    records.resize(static_cast<std::size_t>(cityCount) * store::kCityRecordSize);
    if ((fault = cityFile.ReadRange(1, cityCount, records.data())))
        return fault;
    std::vector<int32_t> prefectureOf(static_cast<std::size_t>(cityCount), -1);
    for (std::size_t p = 0; p < prefectureRecords.size(); ++p) {
        prefectures.push_back(FoldName(Decode(store::Text(prefectureRecords[p].name))));
        const store::RecordRange range =
            store::ClampRange(prefectureRecords[p].firstCity, prefectureRecords[p].lastCity, cityCount);
        if (range.damaged)
            return fault = Damaged(DataFile::Prefecture);
        for (int32_t c = range.first; c <= range.last; ++c)
            prefectureOf[static_cast<std::size_t>(c - 1)] = static_cast<int32_t>(p);
    }

    for (int32_t c = 0; c < cityCount; ++c) {
        store::CityRecord record;
        store::Decode(records.data() + static_cast<std::size_t>(c) * store::kCityRecordSize, record);
        const store::RecordRange range = store::ClampRange(record.firstPostcode, record.lastPostcode, postcodeCount);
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
        const auto index = static_cast<int32_t>(cities.size());
        AddCityName(city.name, index);
        AddCityName(city.shortName, index);
        const std::size_t shi = city.name.rfind(u'市');
        if (shi != std::u16string::npos && shi > 0 && shi + 1 < city.name.size() && city.name.ends_with(u'区'))
            AddCityName(std::u16string_view(city.name).substr(0, shi + 1), index);
        cities.push_back(std::move(city));
    }
    return {};
}

store::Fault AddressResolver::Impl::LoadTowns(City& city)
{
    if (city.towns)
        return {};
    const int32_t count = city.lastRecord >= city.firstRecord ? city.lastRecord - city.firstRecord + 1 : 0;
    const std::size_t bytes = static_cast<std::size_t>(count) * store::kPostcodeRecordSize;
    if (bytes > bufferSize) {
        buffer.reset(new char[bytes]);
        bufferSize = bytes;
    }
    if (count == 0) {
        city.towns = std::make_unique<CityTowns>();
        ++citiesLoaded;
        return {};
    }
    if (store::Fault fault = files.File(DataFile::Postcode).ReadRange(city.firstRecord, count, buffer.get()))
        return fault;
    const auto recordAt = [&](int32_t i) {
        return buffer.get() + static_cast<std::size_t>(i) * store::kPostcodeRecordSize;
    };
    using store::kPostcodeCode, store::kPostcodeTown;

    // The city's town fields decoded at once, one line each (no double-byte character of code
    // page 932 holds a line feed).
    std::string joined;
    joined.reserve(static_cast<std::size_t>(count) * 16);
    for (int32_t i = 0; i < count; ++i) {
        joined += store::Text(store::FieldBytes(recordAt(i), kPostcodeTown));
        joined += '\n';
    }
    const std::u16string decoded = Decode(joined);
    std::vector<std::u16string_view> fields;
    fields.reserve(static_cast<std::size_t>(count));
    for (std::size_t from = 0; fields.size() < static_cast<std::size_t>(count);) {
        const std::size_t line = decoded.find(u'\n', from);
        fields.push_back(std::u16string_view(decoded).substr(from, line - from));
        if (line == std::u16string::npos)
            break;
        from = line + 1;
    }
    fields.resize(static_cast<std::size_t>(count));

    // Each town row's name (in `pool`) and, parsed, its note.
    struct Row
    {
        uint32_t nameAt = 0;
        uint16_t nameLength = 0;
        Entry entry;
    };
    std::vector<Row> rows;
    rows.reserve(static_cast<std::size_t>(count));
    std::u16string pool;
    std::vector<TownNote> parsedNotes;
    auto towns = std::make_unique<CityTowns>();
    // A city's own name as its towns repeat it (利島村一円, 岡谷市の次に番地がくる場合).
    const std::u16string& ownName = city.shortName.empty() ? city.name : city.shortName;
    constexpr int32_t kMostJoinedRows = 40;
    std::u16string town, folded;
    // Every record of a city carries the same prefecture and city fields, unless the file is
    // damaged.
    std::copy_n(recordAt(0), towns->prefectureAndCity.size(), towns->prefectureAndCity.data());
    for (int32_t i = 1; i < count && towns->sameCity; ++i)
        towns->sameCity = std::equal(towns->prefectureAndCity.begin(), towns->prefectureAndCity.end(), recordAt(i));
    towns->stored.reserve(static_cast<std::size_t>(count) * 24);
    for (int32_t i = 0; i < count;) {
        Entry entry;
        entry.record = city.firstRecord + i;
        entry.storedAt = static_cast<uint32_t>(towns->stored.size());
        const std::string_view townField = store::FieldBytes(recordAt(i), kPostcodeTown);
        const std::size_t townBytes = store::FilledLength(townField.data(), townField.size());
        entry.storedTown = static_cast<uint8_t>(townBytes);
        towns->stored.append(store::FieldBytes(recordAt(i), kPostcodeCode));
        towns->stored.append(townField.substr(0, townBytes));
        town.assign(fields[static_cast<std::size_t>(i)]);
        // A note the post office continued on the next rows (same code) is joined here.
        const std::string_view code = store::FieldBytes(recordAt(i), kPostcodeCode);
        int32_t next = i + 1;
        const bool noteOpen = town.find(u'（') != std::u16string::npos && town.find(u'）') == std::u16string::npos;
        while (noteOpen && next < count && next - i < kMostJoinedRows && town.find(u'）') == std::u16string::npos &&
               store::FieldBytes(recordAt(next), kPostcodeCode) == code) {
            town += fields[static_cast<std::size_t>(next)];
            ++next;
        }
        i = next;
        ++townCount;

        FoldName(town, folded);
        TownText parsed;
        bool numberNextTown = false;
        // Rows that stand for the city, or for a number after a town, are rare: 合 and 円 tell.
        const bool special = town.find(u'合') != std::u16string::npos || town.ends_with(u'円');
        if (!special) {
            // an ordinary town
        } else if (town == u"以下に掲載がない場合") {
            entry.cityRow = CityRow::Fallback;
        } else if (town.ends_with(u"一円") && folded.size() >= 2 &&
                   std::u16string_view(folded).substr(0, folded.size() - 2) == ownName) {
            entry.cityRow = CityRow::WholeCity;
        } else if (const std::size_t nextTo = town.find(u"の次に"), comes = town.find(u"がくる場合");
                   nextTo != std::u16string::npos && comes != std::u16string::npos && comes > nextTo) {
            // "琴平町の次に１～４２６番地がくる場合（川東）": numbers right after the city's name;
            // "大島町の次に番地がくる場合" (in 西海市): right after that town's.
            const std::u16string_view what = std::u16string_view(town).substr(nextTo + 3, comes - nextTo - 3);
            TownNote note;
            note.kind = NoteKind::Banchi;
            if (what != u"番地")
                note = ParseNote(FoldNote(what));
            const std::u16string before = FoldName(std::u16string_view(town).substr(0, nextTo));
            if (before == ownName || before == city.name) {
                entry.cityRow = CityRow::NumberNext;
                if (note.kind != NoteKind::Banchi) {
                    entry.note = static_cast<int32_t>(towns->notes.size());
                    towns->notes.push_back(std::move(note));
                }
            } else {
                parsed.name = before;
                parsed.note = std::move(note);
                numberNextTown = true;
            }
        }
        if (entry.cityRow != CityRow::None) {
            towns->cityRows.push_back(entry);
            continue;
        }
        std::u16string_view name = folded;
        if (numberNextTown || folded.find(u'(') != std::u16string::npos) {
            if (!numberNextTown)
                parsed = ParseTownText(FoldNote(town));
            name = parsed.name;
            entry.kind = parsed.note.kind;
            if (entry.OfBuilding()) {
                entry.note = parsed.note.floor;
            } else if (entry.kind != NoteKind::None) {
                entry.note = static_cast<int32_t>(parsedNotes.size());
                parsedNotes.push_back(std::move(parsed.note));
            }
        }
        name = name.substr(0, kLongestName);
        rows.push_back({static_cast<uint32_t>(pool.size()), static_cast<uint16_t>(name.size()), entry});
        pool += name;
    }

    // Towns sorted by name, each with its rows in record order.
    const auto nameOf = [&](const Row& row) { return std::u16string_view(pool).substr(row.nameAt, row.nameLength); };
    std::sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        const int order = nameOf(a).compare(nameOf(b));
        return order != 0 ? order < 0 : a.entry.record < b.entry.record;
    });
    std::size_t distinct = 0;
    for (std::size_t r = 0; r < rows.size(); ++r)
        distinct += r == 0 || nameOf(rows[r]) != nameOf(rows[r - 1]) ? 1u : 0u;
    towns->towns.reserve(distinct);
    towns->names.reserve(pool.size());
    towns->entries.reserve(rows.size());
    towns->notes.reserve(towns->notes.size() + parsedNotes.size());
    for (const Row& row : rows) {
        const std::u16string_view name = nameOf(row);
        if (towns->towns.empty() || towns->Name(towns->towns.back()) != name) {
            Town t;
            t.nameAt = static_cast<uint32_t>(towns->names.size());
            t.nameLength = row.nameLength;
            t.firstEntry = static_cast<int32_t>(towns->entries.size());
            towns->names += name;
            towns->towns.push_back(t);
        }
        Town& t = towns->towns.back();
        Entry entry = row.entry;
        t.building = t.building || entry.OfBuilding();
        if (entry.note >= 0 && !entry.OfBuilding()) {
            const auto note = static_cast<std::size_t>(entry.note);
            entry.note = static_cast<int32_t>(towns->notes.size());
            towns->notes.push_back(std::move(parsedNotes[note]));
        }
        towns->entries.push_back(entry);
        ++t.entryCount;
    }
    towns->names.shrink_to_fit();
    towns->notes.shrink_to_fit();

    for (const Town& t : towns->towns)
        if (t.nameLength > 0)
            towns->lengths |= uint64_t{1} << (t.nameLength - 1);

    // Open addressing, at most half full.
    std::size_t slotCount = 4;
    while (slotCount < towns->towns.size() * 2)
        slotCount *= 2;
    towns->slots.assign(slotCount, -1);
    for (std::size_t t = 0; t < towns->towns.size(); ++t) {
        std::size_t i = static_cast<std::size_t>(CityTowns::HashOf(towns->Name(towns->towns[t]))) & (slotCount - 1);
        while (towns->slots[i] >= 0)
            i = (i + 1) & (slotCount - 1);
        towns->slots[i] = static_cast<int32_t>(t);
    }
    towns->stored.shrink_to_fit();

    // A building stands in the longest town whose name begins its own.
    for (std::size_t b = 0; b < towns->towns.size(); ++b) {
        Town& building = towns->towns[b];
        if (!building.building)
            continue;
        const std::u16string_view name = towns->Name(building);
        for (std::size_t length = name.size() - 1; length > 0; --length) {
            const int32_t parent = towns->Find(name.substr(0, length));
            if (parent < 0 || towns->towns[static_cast<std::size_t>(parent)].building)
                continue;
            building.parent = parent;
            building.buildingLength = static_cast<uint16_t>(name.size() - length);
            towns->buildings.push_back(static_cast<int32_t>(b));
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
        out.push_back(FromFit(towns, *it, level, length, {fit, 0}));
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
    const auto first = towns.entries.begin() + town.firstEntry;
    for (auto it = first; it != first + town.entryCount; ++it) {
        const NoteFit fit = FitNote(towns.NoteOf(*it), context);
        // A name that goes on is no town of its own when the note names what follows.
        const bool named = fit.fit == Fit::Exact || fit.fit == Fit::Named || fit.fit == Fit::Rest;
        const uint8_t entryLevel = clean || named ? level : uint8_t{kTownGoesOn};
        out.push_back(FromFit(towns, *it, entryLevel, nameLength, fit));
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

void AddressResolver::Impl::MatchCity(const FoldedText& address, const City& city, std::size_t at,
                                      std::vector<Candidate>& out) const
{
    const CityTowns& towns = *city.towns;
    const std::u16string_view text = address.text;
    const std::size_t end = text.size();

    struct Start
    {
        std::size_t at = 0;
        std::u16string_view street;
        bool daiji = false;
    };
    std::array<Start, 8> starts;
    std::size_t startCount = 0;
    starts[startCount++] = {at, {}, false};
    if (const std::size_t marked = SkipAreaMarker(text, at); marked != at)
        starts[startCount++] = {marked, {}, text.substr(at).starts_with(u"大字")};
    // A Kyoto street before the town: the town follows the last marker.
    const bool mayHaveStreet = text.find(u'通', at) != std::u16string_view::npos;
    for (std::u16string_view marker : kStreetEnds) {
        if (!mayHaveStreet)
            break;
        for (std::size_t found = text.find(marker, at); found != std::u16string_view::npos;
             found = text.find(marker, found + 1)) {
            std::size_t townAt = found + marker.size();
            // 大和大路通七条下る二丁目辰巳町: a 丁目 or 筋目 may end the street.
            std::size_t digits = townAt;
            while (digits < end && IsAsciiDigit(text[digits]))
                ++digits;
            if (digits > townAt &&
                (text.substr(digits).starts_with(u"丁目") || text.substr(digits).starts_with(u"筋目")))
                townAt = digits + 2;
            const std::u16string_view street = text.substr(at, townAt - at);
            if (street.find(u'通') != std::u16string_view::npos && startCount < starts.size())
                starts[startCount++] = {townAt, street, false};
        }
    }

    // Is the town's name over where it ends?
    const auto cleanAfter = [&](std::size_t p) {
        return p >= end || address.blankBefore[p] || !IsNameCharacter(text[p]) || SkipAreaMarker(text, p) != p;
    };
    const auto matchFrom = [&](const Start& start, uint8_t level, bool cleanOnly) {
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
            found[length - 1] =
                (lengths >> (length - 1) & 1) != 0 ? towns.Find(text.substr(start.at, length), hash) : -1;
        }
        for (std::size_t length = longest; length > 0; --length) {
            const int32_t town = found[length - 1];
            if (town < 0)
                continue;
            const std::size_t after = start.at + length;
            const bool clean = cleanAfter(after);
            if (cleanOnly && !clean)
                continue;
            TownContext context{&address, after, start.street, start.daiji};
            MatchTown(towns, town, context, length, level, clean, out);
            any = any || clean;
        }
        return any;
    };
    bool cleanTown = false;
    for (std::size_t i = 0; i < startCount; ++i)
        cleanTown = matchFrom(starts[i], kTownClean, false) || cleanTown;
    // An old name: the data keeps 四谷本塩町 as 本塩町.
    // (四谷 is folded to 4谷: a digit may be part of the old prefix, but not all of it.)
    if (!cleanTown) {
        bool named = false;
        for (std::size_t skip = 1; skip <= 4 && at + skip < end; ++skip) {
            const char16_t c = text[at + skip - 1];
            if (!IsNameCharacter(c) && !IsAsciiDigit(c))
                break;
            named = named || IsNameCharacter(c);
            if (named)
                matchFrom({at + skip, {}, false}, kTownOldName, true);
        }
    }

    for (const Entry& entry : towns.cityRows) {
        switch (entry.cityRow) {
        case CityRow::WholeCity:
            out.push_back(FromFit(towns, entry, kWholeCity, 0, {Fit::Plain, 0}));
            break;
        case CityRow::NumberNext:
            if (at < end && IsAsciiDigit(text[at])) {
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

// ---------------------------------------------------------------------------------------------

AddressResolver::AddressResolver(store::DataFolder folder) : impl(std::make_unique<Impl>(std::move(folder))) {}

AddressResolver::~AddressResolver() = default;

store::Fault AddressResolver::Open()
{
    return impl->Start();
}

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
    candidates.reserve(16);
    const std::size_t longest = std::min(impl->longestCity, text.size() - at);
    for (std::size_t length = longest; length > 0; --length) {
        // A longer name is the one written: 札幌市中央区, not 札幌市 with all its wards.
        if (!candidates.empty())
            break;
        // Every city's name ends in one of these.
        const char16_t last = text[at + length - 1];
        if (last != u'市' && last != u'区' && last != u'町' && last != u'村')
            continue;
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
            impl->MatchCity(folded, city, at + length, candidates);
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
    for (const Candidate& candidate : candidates) {
        if (candidate.Group() != best || result.records.size() >= static_cast<std::size_t>(kMaxSearchRows))
            break;
        if (std::any_of(result.records.begin(), result.records.end(),
                        [&](const LocatedRecord& r) { return r.recordNumber == candidate.record; }))
            continue;
        LocatedRecord located;
        located.recordNumber = candidate.record;
        if (!candidate.towns->StoredRecord(*candidate.entry, located.record) &&
            (result.fault = postcodes.Read(candidate.record, located.record))) {
            result.records.clear();
            return result;
        }
        result.records.push_back(located);
    }
    return result;
}

} // namespace lookup
