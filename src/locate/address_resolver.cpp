#include "locate/address_resolver.h"

#include "locate/address_folding.h"
#include "locate/candidate.h"
#include "locate/city_table.h"
#include "locate/furigana.h"
#include "locate/load_towns.h"
#include "locate/match_city.h"
#include "locate/note_fit.h"
#include "locate/office_names.h"
#include "store/office_records.h"
#include "store/row_readings.h"
#include "text/codec.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace locate {
namespace {

using store::DataFile;

// The prefecture written at `at` (moving past it), or -1: its whole name, else its name without
// 都, 府 or 県 (東京千代田区), which sets `shortened`.
int32_t ReadPrefecture(const CityTable& table, std::u16string_view text, std::size_t& at, bool& shortened)
{
    shortened = false;
    if (at >= text.size())
        return -1;
    int32_t found = -1;
    std::size_t foundLength = 0;
    for (std::size_t p = 0; p < table.prefectures.size(); ++p) {
        const std::u16string_view name = table.prefectures[p];
        // Most addresses name no prefecture: their first character tells at once.
        if (name.empty() || name.front() != text[at])
            continue;
        if (text.substr(at).starts_with(name)) {
            at += name.size();
            return static_cast<int32_t>(p);
        }
        const bool suffixed = name.ends_with(u'都') || name.ends_with(u'府') || name.ends_with(u'県');
        if (found < 0 && name.size() >= 3 && suffixed && text.substr(at).starts_with(name.substr(0, name.size() - 1))) {
            found = static_cast<int32_t>(p);
            foundLength = name.size() - 1;
        }
    }
    at += foundLength;
    shortened = found >= 0;
    return found;
}

// The address without the 大字 and 字 after `from`: the data keeps 大和町尼寺 for 大和町大字尼寺
// and 羽根町陣場 for 羽根町字陣場. A marker ends a name as a blank does: 飯坂町大字湯野字田中 is
// 飯坂町湯野, and 字田中 does not go on with its name.
FoldedText WithoutAreaMarkers(const FoldedText& address, std::size_t from)
{
    const std::u16string_view text = address.text;
    FoldedText out;
    out.text.reserve(text.size());
    out.blankBefore.reserve(text.size() + 1);
    out.text.assign(text.substr(0, from));
    out.blankBefore.assign(address.blankBefore.begin(),
                           address.blankBefore.begin() + static_cast<std::ptrdiff_t>(from));
    bool marker = false;
    for (std::size_t i = from; i < text.size();) {
        const std::size_t length = text.substr(i).starts_with(u"大字") ? 2 : text[i] == u'字' ? 1 : 0;
        if (length > 0) {
            marker = true;
            i += length;
            continue;
        }
        out.text.push_back(text[i]);
        out.blankBefore.push_back(marker || address.blankBefore[i]);
        marker = false;
        ++i;
    }
    out.blankBefore.push_back(marker || address.blankBefore[text.size()]);
    return out;
}

bool SameCode(const store::FoundRow& a, const store::FoundRow& b)
{
    return a.record.code == b.record.code;
}

// The address without `count` characters at `from`.
FoldedText WithoutRange(const FoldedText& address, std::size_t from, std::size_t count)
{
    FoldedText out;
    out.text = address.text;
    out.text.erase(from, count);
    out.blankBefore = address.blankBefore;
    const auto at = out.blankBefore.begin() + static_cast<std::ptrdiff_t>(from);
    out.blankBefore.erase(at, at + static_cast<std::ptrdiff_t>(count));
    return out;
}

// How closely an answer places an address, to tell whether a name read as an office's adds
// to what the address's words said: lower is closer.
int Closeness(const LocateResult& result)
{
    if (result.records.empty())
        return 9;
    switch (result.reached) {
    case store::Reached::TownAndNote:
    case store::Reached::OfficeName:
        return 0;
    case store::Reached::TownOnly:
        return 1;
    case store::Reached::Several:
        return 2;
    case store::Reached::CityOnly:
        return 3;
    case store::Reached::None:
        break;
    }
    return 9;
}

store::Reached ReachedOf(const Candidate& best)
{
    switch (best.level) {
    case kTownClean:
        break;
    case kTownOldName:
    case kTownGoesOn:
        return store::Reached::TownOnly;
    default:
        return store::Reached::CityOnly;
    }
    constexpr uint8_t kPlainTier = 2, kMismatchTier = 4;
    if (best.tier < kPlainTier || (best.oneCode && best.tier != kMismatchTier))
        return store::Reached::TownAndNote;
    // A note of 丁目, 番地 or 大字 alone is confirmed by the numbers (or the 大字) written.
    const NoteKind kind = best.entry->kind;
    if (best.tier == kPlainTier && (kind == NoteKind::Chome || kind == NoteKind::Banchi || kind == NoteKind::Daiji))
        return store::Reached::TownAndNote;
    return store::Reached::TownOnly;
}

} // namespace

struct AddressResolver::Impl
{
    explicit Impl(store::DataFolder dataFolder) : folder(std::move(dataFolder)), files(folder) {}

    store::DataFolder folder;
    store::DataFiles files;
    bool started = false;
    store::Fault startFault;
    CityTable table;
    RecordBuffer buffer; // a city's records as read
    OfficeNames officeNames;
    store::RowReadings readings;

    store::Fault Start();
    store::Fault LoadTowns(City& city) { return locate::LoadTowns(city, files.File(DataFile::Postcode), buffer); }
    store::Fault CollectCandidates(const FoldedText& address, std::size_t at, int32_t prefecture,
                                   std::vector<Candidate>& candidates);
    store::Fault CollectWardCandidates(const FoldedText& address, std::size_t at, int32_t prefecture, uint8_t worst,
                                       std::vector<Candidate>& candidates);
    store::Fault Collect(const FoldedText& address, std::size_t at, int32_t prefecture,
                         std::vector<Candidate>& candidates);
    store::Fault ListBest(std::vector<Candidate>& candidates, LocateResult& result);
    bool OldWard(std::u16string_view text, std::size_t at, std::size_t& cityLength, std::size_t& wardLength) const;
    // The records of the address that begins at `start`, without the offices.
    store::Fault Resolve(const FoldedText& folded, std::size_t start, LocateResult& result);
    // An office named in the text first, when one is.
    store::Fault NameOffices(const FoldedText& folded, std::size_t start, LocateResult& result);
    // The office of a name given apart, where it lies at the address found, first.
    store::Fault NameGiven(std::u16string_view name, const FoldedText& folded, LocateResult& result);
};

store::Fault AddressResolver::Impl::Start()
{
    if (started)
        return startFault;
    started = true;
    if ((startFault = files.OpenDataFile(store::PrefectureFile)) ||
        (startFault = files.OpenDataFile(store::CityFile)) || (startFault = files.OpenDataFile(store::PostcodeFile)))
        return startFault;
    if ((startFault = ReadCityTable(files, table)) || (startFault = readings.Open(folder)))
        return startFault;
    // A folder without offices is no fault: its addresses are read as before.
    if (const store::Fault fault = files.OpenFile(DataFile::Office))
        return startFault = fault.kind == store::FaultKind::Missing ? store::Fault{} : fault;
    return startFault = officeNames.Read(files.File(DataFile::Office));
}

// The candidates of the cities whose name is written at `at`, of the longest name that has any.
store::Fault AddressResolver::Impl::CollectCandidates(const FoldedText& address, std::size_t at, int32_t prefecture,
                                                      std::vector<Candidate>& candidates)
{
    const std::u16string_view text = address.text;
    const std::size_t longest = std::min(table.longestCity, text.size() - at);
    for (std::size_t length = longest; length > 0; --length) {
        // A longer name is the one written: 札幌市中央区, not 札幌市 with all its wards.
        if (!candidates.empty())
            break;
        // Every city's name ends in one of these.
        const char16_t last = text[at + length - 1];
        if (last != u'市' && last != u'区' && last != u'町' && last != u'村')
            continue;
        const auto it = table.citiesByName.find(text.substr(at, length));
        if (it == table.citiesByName.end())
            continue;
        for (int32_t c : it->second) {
            City& city = table.cities[static_cast<std::size_t>(c)];
            if (prefecture >= 0 && city.prefecture != prefecture)
                continue;
            if (store::Fault fault = LoadTowns(city))
                return fault;
            const std::size_t before = candidates.size();
            MatchCity(address, *city.towns, at + length, candidates);
            for (std::size_t i = before; i < candidates.size(); ++i)
                candidates[i].cityLength = static_cast<int32_t>(length);
        }
    }
    return {};
}

// The towns of the cities with a ward of the name written at `at`, for a ward written without
// its city, at level `worst` or better: only towns, for the ward's name alone says nothing of
// which city's rows to take.
store::Fault AddressResolver::Impl::CollectWardCandidates(const FoldedText& address, std::size_t at, int32_t prefecture,
                                                          uint8_t worst, std::vector<Candidate>& candidates)
{
    const std::u16string_view text = address.text;
    const std::size_t longest = std::min(table.longestWard, text.size() - at);
    std::vector<Candidate> found;
    for (std::size_t length = longest; length > 0; --length) {
        if (text[at + length - 1] != u'区')
            continue;
        const auto it = table.wardsByName.find(text.substr(at, length));
        if (it == table.wardsByName.end())
            continue;
        for (int32_t c : it->second) {
            City& city = table.cities[static_cast<std::size_t>(c)];
            if (prefecture >= 0 && city.prefecture != prefecture)
                continue;
            if (store::Fault fault = LoadTowns(city))
                return fault;
            found.clear();
            MatchCity(address, *city.towns, at + length, found);
            for (Candidate& candidate : found)
                if (candidate.level <= worst) {
                    candidate.cityLength = static_cast<int32_t>(length);
                    candidates.push_back(candidate);
                }
        }
    }
    return {};
}

// Every candidate of an address whose city's name may begin at `at`: of the address as written
// and without the 大字 and 字 inside it, and of the wards of that name when no town that ends
// clean was found in a city.
store::Fault AddressResolver::Impl::Collect(const FoldedText& address, std::size_t at, int32_t prefecture,
                                            std::vector<Candidate>& candidates)
{
    const std::size_t before = candidates.size();
    if (store::Fault fault = CollectCandidates(address, at, prefecture, candidates))
        return fault;
    // A marker right after the city's name was tried with the town's name already; the names of
    // cities and wards hold none.
    const std::size_t cityEnd =
        candidates.size() > before ? at + static_cast<std::size_t>(candidates[before].cityLength) : at;
    const bool marked = address.text.find(u'字', SkipAreaMarker(address.text, cityEnd)) != std::u16string::npos;
    FoldedText unmarked;
    if (marked) {
        unmarked = WithoutAreaMarkers(address, at);
        std::vector<Candidate> more;
        if (store::Fault fault = CollectCandidates(unmarked, at, prefecture, more))
            return fault;
        candidates.insert(candidates.end(), more.begin(), more.end());
    }
    const bool townFound = std::any_of(candidates.begin(), candidates.end(),
                                       [](const Candidate& candidate) { return candidate.level < kTownGoesOn; });
    if (townFound)
        return {};
    // Beside a city of the ward's very name (Tokyo's 中央区), only towns whose names end clean.
    const uint8_t worst = candidates.size() > before ? uint8_t{kTownOldName} : uint8_t{kTownGoesOn};
    if (store::Fault fault = CollectWardCandidates(address, at, prefecture, worst, candidates))
        return fault;
    if (marked)
        return CollectWardCandidates(unmarked, at, prefecture, worst, candidates);
    return {};
}

// The records of the best group of candidates, each once, at most kMaxLocatedRecords, and how
// they were reached.
store::Fault AddressResolver::Impl::ListBest(std::vector<Candidate>& candidates, LocateResult& result)
{
    std::vector<store::FoundRow>& records = result.records;
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.Order() < b.Order(); });
    const auto best = candidates.front().Group();
    const store::RecordFile& postcodes = files.File(DataFile::Postcode);
    for (const Candidate& candidate : candidates) {
        if (candidate.Group() != best || records.size() >= static_cast<std::size_t>(kMaxLocatedRecords))
            break;
        if (std::any_of(records.begin(), records.end(),
                        [&](const store::FoundRow& r) { return r.recordNumber == candidate.record; }))
            continue;
        store::PostcodeRecord record;
        if (!candidate.towns->StoredRecord(*candidate.entry, record)) {
            if (store::Fault fault = postcodes.Read(candidate.record, record)) {
                records.clear();
                return fault;
            }
        }
        store::SetAreaRow(records.emplace_back(), record, candidate.record);
        readings.Fill(records.back());
    }
    const bool several = std::any_of(records.begin(), records.end(),
                                     [&](const store::FoundRow& r) { return !SameCode(r, records.front()); });
    result.reached = several ? store::Reached::Several : ReachedOf(candidates.front());
    return {};
}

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
    for (City& city : impl->table.cities)
        if (store::Fault fault = impl->LoadTowns(city))
            return fault;
    return {};
}

ResolverTables AddressResolver::Tables() const
{
    ResolverTables tables;
    tables.cities = static_cast<int32_t>(impl->table.cities.size());
    tables.officeNames = !impl->officeNames.Empty();
    for (const City& city : impl->table.cities) {
        if (!city.towns)
            continue;
        ++tables.citiesLoaded;
        // Each town row (split rows joined) is a town's entry or one of the city's own rows.
        tables.towns += static_cast<int32_t>(city.towns->entries.size() + city.towns->cityRows.size());
    }
    return tables;
}

// A designated city's name at `at` followed by the name of a ward that the city has no more
// (浜松市中区, whose wards were redrawn in 2024): the lengths of both names.
bool AddressResolver::Impl::OldWard(std::u16string_view text, std::size_t at, std::size_t& cityLength,
                                    std::size_t& wardLength) const
{
    // 東区 to 浜北区: a ward's name before its 区.
    constexpr std::size_t kLongestWardName = 4;
    const std::size_t longest = std::min(table.longestCity, text.size() - at);
    for (std::size_t length = longest; length >= 2; --length) {
        if (text[at + length - 1] != u'市')
            continue;
        const auto it = table.citiesByName.find(text.substr(at, length));
        if (it == table.citiesByName.end())
            continue;
        // The city of wards is known by its wards' names alone.
        if (!std::any_of(it->second.begin(), it->second.end(), [&](int32_t c) {
                return table.cities[static_cast<std::size_t>(c)].name.size() > length;
            }))
            return false;
        const std::size_t ward = at + length;
        for (std::size_t k = 1; k <= kLongestWardName && ward + k + 1 < text.size(); ++k) {
            if (!IsNameCharacter(text[ward + k - 1]))
                return false;
            if (text[ward + k] != u'区')
                continue;
            if (table.citiesByName.find(text.substr(at, length + k + 1)) != table.citiesByName.end())
                return false;
            cityLength = length;
            wardLength = k + 1;
            return true;
        }
        return false;
    }
    return false;
}

store::Fault AddressResolver::Impl::Resolve(const FoldedText& folded, std::size_t start, LocateResult& result)
{
    std::vector<Candidate> candidates;
    candidates.reserve(16);
    std::size_t at = start;
    bool shortened = false;
    const int32_t prefecture = ReadPrefecture(table, folded.text, at, shortened);
    std::size_t cityLength = 0, wardLength = 0;
    if (OldWard(folded.text, at, cityLength, wardLength)) {
        // Its towns are in the city's wards of now: read without the old ward, said so.
        if (store::Fault fault = Collect(WithoutRange(folded, at + cityLength, wardLength), at, prefecture, candidates))
            return fault;
        if (!candidates.empty() && std::any_of(candidates.begin(), candidates.end(), [](const Candidate& c) {
                return c.level == kTownClean;
            })) {
            result.oldCity = folded.text.substr(at, cityLength + wardLength);
            return ListBest(candidates, result);
        }
        candidates.clear();
    }
    if (store::Fault fault = Collect(folded, at, prefecture, candidates))
        return fault;
    // 京都市 is a city, not 京都 and 市.
    if (shortened && candidates.empty())
        if (store::Fault fault = Collect(folded, start, -1, candidates))
            return fault;
    if (candidates.empty())
        return {};
    return ListBest(candidates, result);
}

namespace {

bool SameCity(const store::OfficeRecord& office, const store::OfficeRecord& area)
{
    return office.prefecture == area.prefecture && office.city == area.city;
}

bool InTown(const store::OfficeRecord& office, const store::OfficeRecord& area)
{
    return SameCity(office, area) && store::Text(area.town).starts_with(store::Text(office.town));
}

} // namespace

store::Fault AddressResolver::Impl::NameOffices(const FoldedText& folded, std::size_t start, LocateResult& result)
{
    const std::u16string_view text = std::u16string_view(folded.text).substr(start);
    std::size_t length = 0;
    LocateResult address;
    bool addressGiven = true;
    std::span<const int32_t> named = officeNames.Find(text);
    if (!named.empty()) {
        addressGiven = false;
    } else if (named = officeNames.FindAtEnd(text, length); !named.empty()) {
        FoldedText before;
        before.text.assign(folded.text, 0, folded.text.size() - length);
        before.blankBefore.assign(folded.blankBefore.begin(),
                                  folded.blankBefore.begin() + static_cast<std::ptrdiff_t>(before.text.size() + 1));
        if (store::Fault fault = Resolve(before, start, address))
            return fault;
        // The name was the address's own last words (a town's name) when the whole reads closer.
        if (!address.records.empty() && Closeness(result) < Closeness(address))
            return {};
    } else if (result.records.empty()) {
        // A name before the address keeps the address from being read at all.
        named = officeNames.FindAtStart(text, length);
        if (named.empty())
            return {};
        if (store::Fault fault = Resolve(folded, start + length, address))
            return fault;
        // A name with no address after it (千代田1-1) is the address's own words, not an office.
        if (address.records.empty())
            return {};
    } else {
        return {};
    }
    // An address that does not read leaves the name alone to go by, unless the whole text read.
    if (addressGiven && address.records.empty()) {
        if (!result.records.empty())
            return {};
        addressGiven = false;
    }

    std::vector<std::pair<int32_t, store::OfficeRecord>> offices;
    const store::RecordFile& officeFile = files.File(DataFile::Office);
    for (int32_t number : named) {
        store::OfficeRecord office;
        if (store::Fault fault = officeFile.Read(number, office))
            return fault;
        offices.emplace_back(number, office);
    }
    if (addressGiven) {
        // The offices in the address's towns, else in its cities; none there: the address alone.
        const auto keep = [&](auto fits) {
            std::vector<std::pair<int32_t, store::OfficeRecord>> kept;
            for (const auto& office : offices)
                if (std::any_of(address.records.begin(), address.records.end(), [&](const store::FoundRow& area) {
                        return area.kind == store::RowKind::Area && fits(office.second, area.record);
                    }))
                    kept.push_back(office);
            return kept;
        };
        std::vector<std::pair<int32_t, store::OfficeRecord>> kept = keep(InTown);
        if (kept.empty())
            kept = keep(SameCity);
        if (kept.empty()) {
            if (result.records.empty())
                result = std::move(address);
            return {};
        }
        offices = std::move(kept);
    }

    LocateResult answer;
    for (const auto& [number, office] : offices) {
        if (answer.records.size() >= static_cast<std::size_t>(kMaxLocatedRecords))
            break;
        readings.Fill(answer.records.emplace_back(store::OfficeRow(office, number)));
    }
    const bool several = std::any_of(answer.records.begin(), answer.records.end(),
                                     [&](const store::FoundRow& r) { return !SameCode(r, answer.records.front()); });
    answer.reached = several ? store::Reached::Several : store::Reached::OfficeName;
    for (const store::FoundRow& area : addressGiven ? address.records : result.records)
        if (answer.records.size() < static_cast<std::size_t>(kMaxLocatedRecords))
            answer.records.push_back(area);
    result = std::move(answer);
    return {};
}

namespace {

// The numbers of a folded text, in order, at most `limit`, up to a bracket (an office's PO box).
std::vector<int64_t> NumbersOf(std::u16string_view text, std::size_t limit)
{
    std::vector<int64_t> numbers;
    for (std::size_t i = 0; i < text.size() && numbers.size() < limit && text[i] != u'(';) {
        if (!IsAsciiDigit(text[i])) {
            ++i;
            continue;
        }
        int64_t value = 0;
        for (; i < text.size() && IsAsciiDigit(text[i]); ++i)
            value = std::min<int64_t>(value * 10 + (text[i] - u'0'), 999'999'999);
        numbers.push_back(value);
    }
    return numbers;
}

// Whether the numbers the address writes after the office's town are the office's street's:
// 0 they are, 1 one side writes none (or the town is not written as the data has it), 2 they differ.
// The town's name may stand in the city's too (千代田区千代田): any place it stands may be the town's.
int NumbersFit(const store::OfficeRecord& office, std::u16string_view address)
{
    const std::u16string town = FoldName(text::ToUtf16(store::Text(office.town)));
    const std::vector<int64_t> street = NumbersOf(FoldName(text::ToUtf16(store::Text(office.street))), 3);
    if (town.empty() || street.empty())
        return 1;
    int fit = 1;
    for (std::size_t at = address.find(town); at != std::u16string_view::npos; at = address.find(town, at + 1)) {
        const std::vector<int64_t> written = NumbersOf(address.substr(at + town.size()), street.size());
        if (written.empty())
            continue;
        if (std::equal(written.begin(), written.end(), street.begin()))
            return 0;
        fit = 2;
    }
    return fit;
}

} // namespace

store::Fault AddressResolver::Impl::NameGiven(std::u16string_view name, const FoldedText& folded, LocateResult& result)
{
    std::vector<NameMatch> matches;
    officeNames.FindByName(FoldName(name), static_cast<std::size_t>(kMaxLocatedRecords), matches);
    if (matches.empty())
        return {};
    std::vector<const store::FoundRow*> areas;
    for (const store::FoundRow& row : result.records)
        if (row.kind == store::RowKind::Area)
            areas.push_back(&row);
    // Where the office lies against the address (its town, its city), how the numbers fit, and
    // how the names fit: lower is better.
    struct Placed
    {
        int32_t number = 0;
        store::OfficeRecord office;
        std::tuple<int, int, int> rank;
    };
    std::vector<Placed> fits;
    const store::RecordFile& officeFile = files.File(DataFile::Office);
    for (const NameMatch& match : matches) {
        Placed fit;
        fit.number = match.office;
        if (store::Fault fault = officeFile.Read(match.office, fit.office))
            return fault;
        int where = 2;
        for (const store::FoundRow* area : areas)
            where = std::min(where, InTown(fit.office, area->record) ? 0 : SameCity(fit.office, area->record) ? 1 : 2);
        // No address to agree with: the same name alone.
        if (areas.empty() && match.fit == NameFit::Same)
            where = 1;
        const int numbers = NumbersFit(fit.office, folded.text);
        // An office whose numbers the address contradicts is another of the same name.
        if (where == 2 || numbers == 2)
            continue;
        fit.rank = {where, static_cast<int>(match.fit), numbers};
        fits.push_back(std::move(fit));
    }
    if (fits.empty())
        return {};
    std::stable_sort(fits.begin(), fits.end(), [](const Placed& a, const Placed& b) { return a.rank < b.rank; });
    const auto best = fits.front().rank;
    std::size_t bestCount = 0;
    while (bestCount < fits.size() && fits[bestCount].rank == best)
        ++bestCount;
    // Offices of several codes fit as well as each other: the name does not tell which, and
    // they are the candidates, with the address's rows after them.
    bool several = false;
    for (std::size_t i = 1; i < bestCount; ++i)
        several = several || fits[i].office.code != fits.front().office.code;

    LocateResult answer;
    answer.reached = several ? store::Reached::Several : store::Reached::OfficeName;
    for (std::size_t i = 0; i < bestCount; ++i)
        readings.Fill(answer.records.emplace_back(store::OfficeRow(fits[i].office, fits[i].number)));
    for (const store::FoundRow& row : result.records)
        if (answer.records.size() < static_cast<std::size_t>(kMaxLocatedRecords) &&
            !(row.kind == store::RowKind::Office && SameCode(row, answer.records.front())))
            answer.records.push_back(row);
    answer.oldCity = std::move(result.oldCity);
    result = std::move(answer);
    return {};
}

std::string AddressResolver::Furigana(std::u16string_view address, const std::vector<store::FoundRow>& records,
                                      std::size_t chosen) const
{
    if (chosen >= records.size())
        return {};
    store::FoundRow row = records[chosen];
    if (row.kind == store::RowKind::Area) {
        const std::string_view town = store::RowReadings::TownName(store::Text(row.record.town));
        for (const store::FoundRow& other : records)
            if (other.kind == store::RowKind::Area && SameCode(other, row) &&
                store::RowReadings::TownName(store::Text(other.record.town)) == town)
                store::RowReadings::AddTownReading(row.reading, store::Text(other.reading.town));
    }
    return locate::Furigana(address, row, impl->readings);
}

LocateResult AddressResolver::Locate(std::u16string_view address)
{
    return Locate(address, {});
}

LocateResult AddressResolver::Locate(std::u16string_view address, std::u16string_view name)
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
    std::u16string writtenCode;
    const std::size_t start = SkipWrittenCode(text, writtenCode);
    if ((result.fault = impl->Resolve(folded, start, result)))
        return result;
    if (!impl->officeNames.Empty() && start < text.size() && (result.fault = impl->NameOffices(folded, start, result)))
        result.records.clear();
    if (!impl->officeNames.Empty() && !name.empty() && !result.fault &&
        (result.fault = impl->NameGiven(name, folded, result)))
        result.records.clear();
    result.writtenCode = std::move(writtenCode);
    return result;
}

} // namespace locate
