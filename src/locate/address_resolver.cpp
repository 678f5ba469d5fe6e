#include "locate/address_resolver.h"

#include "locate/address_folding.h"
#include "locate/candidate.h"
#include "locate/city_table.h"
#include "locate/load_towns.h"
#include "locate/match_city.h"

#include <algorithm>
#include <utility>

namespace locate {
namespace {

using store::DataFile;

// Past a code pasted before the address: 〒106-0032 東京都港区….
std::size_t SkipPastedCode(std::u16string_view text)
{
    std::size_t at = 0;
    if (text.starts_with(u"〒")) {
        at = 1;
        while (at < text.size() && (IsAsciiDigit(text[at]) || text[at] == u'-'))
            ++at;
    }
    return at;
}

// The prefecture written at `at` (moving past it), or -1.
int32_t ReadPrefecture(const CityTable& table, std::u16string_view text, std::size_t& at)
{
    for (std::size_t p = 0; p < table.prefectures.size(); ++p)
        if (!table.prefectures[p].empty() && text.substr(at).starts_with(table.prefectures[p])) {
            at += table.prefectures[p].size();
            return static_cast<int32_t>(p);
        }
    return -1;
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

    store::Fault Start();
    store::Fault LoadTowns(City& city) { return locate::LoadTowns(city, files.File(DataFile::Postcode), buffer); }
    store::Fault CollectCandidates(const FoldedText& address, std::size_t at, int32_t prefecture,
                                   std::vector<Candidate>& candidates);
    store::Fault ListBest(std::vector<Candidate>& candidates, std::vector<LocatedRecord>& records);
};

store::Fault AddressResolver::Impl::Start()
{
    if (started)
        return startFault;
    started = true;
    if ((startFault = files.OpenDataFile(store::PrefectureFile)) ||
        (startFault = files.OpenDataFile(store::CityFile)) || (startFault = files.OpenDataFile(store::PostcodeFile)))
        return startFault;
    return startFault = ReadCityTable(files, table);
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

// The records of the best group of candidates, each once, at most kMaxLocatedRecords.
store::Fault AddressResolver::Impl::ListBest(std::vector<Candidate>& candidates, std::vector<LocatedRecord>& records)
{
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.Order() < b.Order(); });
    const auto best = candidates.front().Group();
    const store::RecordFile& postcodes = files.File(DataFile::Postcode);
    for (const Candidate& candidate : candidates) {
        if (candidate.Group() != best || records.size() >= static_cast<std::size_t>(kMaxLocatedRecords))
            break;
        if (std::any_of(records.begin(), records.end(),
                        [&](const LocatedRecord& r) { return r.recordNumber == candidate.record; }))
            continue;
        LocatedRecord located;
        located.recordNumber = candidate.record;
        if (!candidate.towns->StoredRecord(*candidate.entry, located.record)) {
            if (store::Fault fault = postcodes.Read(candidate.record, located.record)) {
                records.clear();
                return fault;
            }
        }
        records.push_back(located);
    }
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
    for (const City& city : impl->table.cities) {
        if (!city.towns)
            continue;
        ++tables.citiesLoaded;
        // Each town row (split rows joined) is a town's entry or one of the city's own rows.
        tables.towns += static_cast<int32_t>(city.towns->entries.size() + city.towns->cityRows.size());
    }
    return tables;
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

    std::size_t at = SkipPastedCode(text);
    const int32_t prefecture = ReadPrefecture(impl->table, text, at);
    std::vector<Candidate> candidates;
    candidates.reserve(16);
    if ((result.fault = impl->CollectCandidates(folded, at, prefecture, candidates)) || candidates.empty())
        return result;
    result.fault = impl->ListBest(candidates, result.records);
    return result;
}

} // namespace locate
