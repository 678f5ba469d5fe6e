#include "locate/load_towns.h"

#include "locate/address_folding.h"
#include "locate/town_note.h"
#include "store/records.h"
#include "text/codec.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace locate {
namespace {

using store::kPostcodeCode;
using store::kPostcodeTown;

// A city's records as read, one after another.
struct CityRecords
{
    const char* bytes = nullptr;
    int32_t count = 0;

    const char* At(int32_t i) const { return bytes + static_cast<std::size_t>(i) * store::kPostcodeRecordSize; }
    std::string_view Code(int32_t i) const { return store::FieldBytes(At(i), kPostcodeCode); }
};

// The town fields of a city's records decoded at once, one line each (no double-byte character
// of code page 932 holds a line feed); fields[i] is record i's.
struct DecodedTowns
{
    std::u16string text;
    std::vector<std::u16string_view> fields;
};

DecodedTowns DecodeTownFields(const CityRecords& records)
{
    const auto count = static_cast<std::size_t>(records.count);
    std::string joined;
    joined.reserve(count * 16);
    for (int32_t i = 0; i < records.count; ++i) {
        joined += store::Text(store::FieldBytes(records.At(i), kPostcodeTown));
        joined += '\n';
    }
    DecodedTowns decoded;
    decoded.text = text::ToUtf16(joined);
    decoded.fields.reserve(count);
    for (std::size_t from = 0; decoded.fields.size() < count;) {
        const std::size_t line = decoded.text.find(u'\n', from);
        decoded.fields.push_back(std::u16string_view(decoded.text).substr(from, line - from));
        if (line == std::u16string::npos)
            break;
        from = line + 1;
    }
    decoded.fields.resize(count);
    return decoded;
}

// Every record of a city carries the same prefecture and city fields, unless the file is
// damaged: they are kept once.
void KeepSharedFields(const CityRecords& records, CityTowns& towns)
{
    std::copy_n(records.At(0), towns.prefectureAndCity.size(), towns.prefectureAndCity.data());
    for (int32_t i = 1; i < records.count && towns.sameCity; ++i)
        towns.sameCity = std::equal(towns.prefectureAndCity.begin(), towns.prefectureAndCity.end(), records.At(i));
}

// Keeps the record's code and town bytes, which a found record is given back from.
void KeepCodeAndTown(const char* record, Entry& entry, CityTowns& towns)
{
    entry.storedAt = static_cast<uint32_t>(towns.stored.size());
    const std::string_view townField = store::FieldBytes(record, kPostcodeTown);
    const std::size_t townBytes = store::FilledLength(townField.data(), townField.size());
    entry.storedTown = static_cast<uint8_t>(townBytes);
    towns.stored.append(store::FieldBytes(record, kPostcodeCode));
    towns.stored.append(townField.substr(0, townBytes));
}

// The town of record `first` into `town`, with a note the post office continued on the next
// rows (same code) joined; the record after the last one joined.
int32_t JoinSplitRows(const CityRecords& records, const DecodedTowns& decoded, int32_t first, std::u16string& town)
{
    constexpr int32_t kMostJoinedRows = 40;
    town.assign(decoded.fields[static_cast<std::size_t>(first)]);
    int32_t next = first + 1;
    const bool noteOpen = town.find(u'（') != std::u16string::npos && town.find(u'）') == std::u16string::npos;
    while (noteOpen && next < records.count && next - first < kMostJoinedRows &&
           town.find(u'）') == std::u16string::npos && records.Code(next) == records.Code(first)) {
        town += decoded.fields[static_cast<std::size_t>(next)];
        ++next;
    }
    return next;
}

// Rows that stand for the city (entry.cityRow set, a note of its numbers in towns.notes), or for
// a number right after another town's name (true, with that town and its note in `parsed`).
bool ReadCityRow(const std::u16string& town, const std::u16string& folded, const City& city, Entry& entry,
                 CityTowns& towns, TownText& parsed)
{
    // Rare: 合 and 円 tell them.
    if (town.find(u'合') == std::u16string::npos && !town.ends_with(u'円'))
        return false;
    // A city's own name as its towns repeat it (利島村一円, 岡谷市の次に番地がくる場合).
    const std::u16string& ownName = city.shortName.empty() ? city.name : city.shortName;
    if (town == u"以下に掲載がない場合") {
        entry.cityRow = CityRow::Fallback;
        return false;
    }
    if (town.ends_with(u"一円") && folded.size() >= 2 &&
        std::u16string_view(folded).substr(0, folded.size() - 2) == ownName) {
        entry.cityRow = CityRow::WholeCity;
        return false;
    }
    const std::size_t nextTo = town.find(u"の次に"), comes = town.find(u"がくる場合");
    if (nextTo == std::u16string::npos || comes == std::u16string::npos || comes <= nextTo)
        return false;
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
            entry.note = static_cast<int32_t>(towns.notes.size());
            towns.notes.push_back(std::move(note));
        }
        return false;
    }
    parsed.name = before;
    parsed.note = std::move(note);
    return true;
}

// A city's town rows before they are grouped by name: each row's name in `pool`, its parsed
// note in `notes`.
struct TownRows
{
    struct Row
    {
        uint32_t nameAt = 0;
        uint16_t nameLength = 0;
        Entry entry;
    };
    std::vector<Row> rows;
    std::u16string pool;
    std::vector<TownNote> notes;

    std::u16string_view NameOf(const Row& row) const
    {
        return std::u16string_view(pool).substr(row.nameAt, row.nameLength);
    }
};

// A town's row with its note parsed: its name is what stands before the note.
void AddTownRow(const std::u16string& town, const std::u16string& folded, bool numberNextTown, TownText& parsed,
                Entry entry, TownRows& rows)
{
    std::u16string_view name = folded;
    if (numberNextTown || folded.find(u'(') != std::u16string::npos) {
        if (!numberNextTown)
            parsed = ParseTownText(FoldNote(town));
        name = parsed.name;
        entry.kind = parsed.note.kind;
        if (entry.OfBuilding()) {
            entry.note = parsed.note.floor;
        } else if (entry.kind != NoteKind::None) {
            entry.note = static_cast<int32_t>(rows.notes.size());
            rows.notes.push_back(std::move(parsed.note));
        }
    }
    name = name.substr(0, kLongestName);
    rows.rows.push_back({static_cast<uint32_t>(rows.pool.size()), static_cast<uint16_t>(name.size()), entry});
    rows.pool += name;
}

// Every row of the city: the city's own rows go to towns.cityRows, the towns' to `rows`.
TownRows ReadTownRows(const City& city, const CityRecords& records, CityTowns& towns)
{
    const DecodedTowns decoded = DecodeTownFields(records);
    TownRows rows;
    rows.rows.reserve(static_cast<std::size_t>(records.count));
    towns.stored.reserve(static_cast<std::size_t>(records.count) * 24);
    std::u16string town, folded;
    for (int32_t i = 0; i < records.count;) {
        Entry entry;
        entry.record = city.firstRecord + i;
        KeepCodeAndTown(records.At(i), entry, towns);
        i = JoinSplitRows(records, decoded, i, town);
        FoldName(town, folded);
        TownText parsed;
        const bool numberNextTown = ReadCityRow(town, folded, city, entry, towns, parsed);
        if (entry.cityRow != CityRow::None) {
            towns.cityRows.push_back(entry);
            continue;
        }
        AddTownRow(town, folded, numberNextTown, parsed, entry, rows);
    }
    return rows;
}

// Towns sorted by name, each with its rows in record order and their notes after the city's own.
void GroupTowns(TownRows& rows, CityTowns& towns)
{
    std::sort(rows.rows.begin(), rows.rows.end(), [&](const TownRows::Row& a, const TownRows::Row& b) {
        const int order = rows.NameOf(a).compare(rows.NameOf(b));
        return order != 0 ? order < 0 : a.entry.record < b.entry.record;
    });
    std::size_t distinct = 0;
    for (std::size_t r = 0; r < rows.rows.size(); ++r)
        distinct += r == 0 || rows.NameOf(rows.rows[r]) != rows.NameOf(rows.rows[r - 1]) ? 1u : 0u;
    towns.towns.reserve(distinct);
    towns.names.reserve(rows.pool.size());
    towns.entries.reserve(rows.rows.size());
    towns.notes.reserve(towns.notes.size() + rows.notes.size());
    for (const TownRows::Row& row : rows.rows) {
        const std::u16string_view name = rows.NameOf(row);
        if (towns.towns.empty() || towns.Name(towns.towns.back()) != name) {
            Town t;
            t.nameAt = static_cast<uint32_t>(towns.names.size());
            t.nameLength = row.nameLength;
            t.firstEntry = static_cast<int32_t>(towns.entries.size());
            towns.names += name;
            towns.towns.push_back(t);
        }
        Town& t = towns.towns.back();
        Entry entry = row.entry;
        t.building = t.building || entry.OfBuilding();
        if (entry.note >= 0 && !entry.OfBuilding()) {
            const auto note = static_cast<std::size_t>(entry.note);
            entry.note = static_cast<int32_t>(towns.notes.size());
            towns.notes.push_back(std::move(rows.notes[note]));
        }
        towns.entries.push_back(entry);
        ++t.entryCount;
    }
    towns.names.shrink_to_fit();
    towns.notes.shrink_to_fit();
}

// Which lengths of name occur, so that a lookup skips the others.
void MarkNameLengths(CityTowns& towns)
{
    for (const Town& t : towns.towns)
        if (t.nameLength > 0)
            towns.lengths |= uint64_t{1} << (t.nameLength - 1);
}

// Whether the note can change a town's code: see Town::oneCode.
void MarkOneCodeTowns(CityTowns& towns)
{
    const std::string_view stored = towns.stored;
    for (Town& t : towns.towns) {
        const auto first = towns.entries.begin() + t.firstEntry;
        const std::string_view code = stored.substr(first->storedAt, kPostcodeCode.width);
        bool same = true, atLarge = false;
        for (auto it = first; it != first + t.entryCount; ++it) {
            same = same && stored.substr(it->storedAt, kPostcodeCode.width) == code;
            atLarge = atLarge || it->kind == NoteKind::None || it->kind == NoteKind::ExceptBuildings ||
                      it->kind == NoteKind::Rest || it->kind == NoteKind::AllBut;
        }
        t.oneCode = same && atLarge;
    }
}

// A building stands in the longest town whose name begins its own.
void FindBuildingParents(CityTowns& towns)
{
    for (std::size_t b = 0; b < towns.towns.size(); ++b) {
        Town& building = towns.towns[b];
        if (!building.building)
            continue;
        const std::u16string_view name = towns.Name(building);
        for (std::size_t length = name.size() - 1; length > 0; --length) {
            const int32_t parent = towns.Find(name.substr(0, length));
            if (parent < 0 || towns.towns[static_cast<std::size_t>(parent)].building)
                continue;
            building.parent = parent;
            building.buildingLength = static_cast<uint16_t>(name.size() - length);
            towns.buildings.push_back(static_cast<int32_t>(b));
            break;
        }
    }
}

} // namespace

char* RecordBuffer::Reserve(std::size_t needed)
{
    if (needed > size) {
        bytes.reset(new char[needed]);
        size = needed;
    }
    return bytes.get();
}

store::Fault LoadTowns(City& city, const store::RecordFile& postcodes, RecordBuffer& buffer)
{
    if (city.towns)
        return {};
    const int32_t count = city.lastRecord >= city.firstRecord ? city.lastRecord - city.firstRecord + 1 : 0;
    char* bytes = buffer.Reserve(static_cast<std::size_t>(count) * store::kPostcodeRecordSize);
    if (count == 0) {
        city.towns = std::make_unique<CityTowns>();
        return {};
    }
    if (store::Fault fault = postcodes.ReadRange(city.firstRecord, count, bytes))
        return fault;
    const CityRecords records{bytes, count};
    auto towns = std::make_unique<CityTowns>();
    KeepSharedFields(records, *towns);
    TownRows rows = ReadTownRows(city, records, *towns);
    GroupTowns(rows, *towns);
    MarkOneCodeTowns(*towns);
    MarkNameLengths(*towns);
    towns->BuildSlots();
    towns->stored.shrink_to_fit();
    FindBuildingParents(*towns);
    city.towns = std::move(towns);
    return {};
}

} // namespace locate
