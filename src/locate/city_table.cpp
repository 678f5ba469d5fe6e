/*
 * Reads fuken.dat and city.dat whole into a CityTable. ReadCityTable reads both files,
 * AddPrefectures gives each city its prefecture from the prefecture records' city ranges, and
 * AddCities bounds each city's postcode range by ubinno.dat's record count and files the city
 * under each name an address may use. A range outside its file stops the build, and the table
 * keeps what was added before it.
 */
#include "locate/city_table.h"

#include "locate/address_folding.h"
#include "store/records.h"
#include "text/codec.h"

#include <algorithm>

namespace locate {
namespace {

using store::DataFile;

store::Fault Damaged(DataFile file)
{
    return store::Fault{store::FaultKind::Damaged, std::string(store::FileName(file)), 0};
}

// Records first .. first + count - 1 of a file, decoded.
template <typename Record>
store::Fault ReadRecords(const store::RecordFile& file, int32_t first, int32_t count, std::vector<Record>& records)
{
    // The count is widened before it is multiplied, so the buffer size is worked out in size_t.
    std::vector<char> bytes(static_cast<std::size_t>(count) * store::kRecordSize<Record>);
    if (store::Fault fault = file.ReadRange(first, count, bytes.data()))
        return fault;
    records.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < records.size(); ++i)
        store::Decode(bytes.data() + i * store::kRecordSize<Record>, records[i]);
    return {};
}

std::u16string FoldedName(std::string_view cp932)
{
    return FoldName(text::ToUtf16(cp932));
}

// The prefectures' names, and each city's prefecture (-1 for a city no prefecture lists).
store::Fault AddPrefectures(const std::vector<store::PrefectureRecord>& records, int32_t cityCount, CityTable& table,
                            std::vector<int32_t>& prefectureOf)
{
    // City numbers in the ranges start at 1, so city c sits at c - 1: a range of 1..3 sets entries
    // 0..2. A city that no range covers keeps -1, and a city in two ranges takes the later
    // prefecture.
    prefectureOf.assign(static_cast<std::size_t>(cityCount), -1);
    for (std::size_t p = 0; p < records.size(); ++p) {
        // The name is pushed before the range is checked, so a damaged record still leaves its
        // name in the table.
        table.prefectures.push_back(FoldedName(store::Text(records[p].name)));
        const store::RecordRange range = store::ClampRange(records[p].firstCity, records[p].lastCity, cityCount);
        if (range.damaged)
            return Damaged(DataFile::Prefecture);
        for (int32_t c = range.first; c <= range.last; ++c)
            prefectureOf[static_cast<std::size_t>(c - 1)] = static_cast<int32_t>(p);
    }
    return {};
}

void AddName(TextMap<std::vector<int32_t>>& names, std::size_t& longest, std::u16string_view name, int32_t city)
{
    // WithoutCounty and CityOfWard give empty for most cities, and an empty name is never filed.
    if (name.empty())
        return;
    auto [it, added] = names.try_emplace(std::u16string(name));
    // A city is listed once per name, even when two of its names fold to the same text.
    if (std::find(it->second.begin(), it->second.end(), city) == it->second.end())
        it->second.push_back(city);
    // Bounds the name lengths a caller needs to try at the start of an address.
    longest = std::max(longest, name.size());
}

void AddCityName(CityTable& table, std::u16string_view name, int32_t city)
{
    AddName(table.citiesByName, table.longestCity, name, city);
}

// 余市郡仁木町 is written 仁木町 as often: the name after the county, else empty.
std::u16string WithoutCounty(const std::u16string& name)
{
    // The search starts at 1 so that a leading 郡 is never cut off. Only a 町 or 村 with text after
    // the 郡 qualifies; 市 names give empty.
    const std::size_t county = name.find(u'郡', 1);
    if (county != std::u16string::npos && county + 1 < name.size() && (name.ends_with(u'町') || name.ends_with(u'村')))
        return name.substr(county + 1);
    return {};
}

// 札幌市中央区 is within 札幌市: the city of a ward, else empty.
std::u16string_view CityOfWard(std::u16string_view name)
{
    // Takes the last 市 and needs text between it and a final 区: 札幌市中央区 gives 札幌市, while Tokyo's
    // 中央区 has no 市 and gives empty.
    const std::size_t shi = name.rfind(u'市');
    if (shi != std::u16string_view::npos && shi > 0 && shi + 1 < name.size() && name.ends_with(u'区'))
        return name.substr(0, shi + 1);
    return {};
}

store::Fault AddCities(const std::vector<store::CityRecord>& records, const std::vector<int32_t>& prefectureOf,
                       int32_t postcodeCount, CityTable& table)
{
    for (std::size_t c = 0; c < records.size(); ++c) {
        const store::CityRecord& record = records[c];
        const store::RecordRange range = store::ClampRange(record.firstPostcode, record.lastPostcode, postcodeCount);
        if (range.damaged)
            return Damaged(DataFile::City);
        City city;
        city.prefecture = prefectureOf[c];
        city.name = FoldedName(store::Text(record.name));
        city.firstRecord = range.first;
        city.lastRecord = range.last;
        city.shortName = WithoutCounty(city.name);
        // The index the city will have once it is pushed below.
        const auto index = static_cast<int32_t>(table.cities.size());
        AddCityName(table, city.name, index);
        AddCityName(table, city.shortName, index);
        const std::u16string_view cityOfWard = CityOfWard(city.name);
        AddCityName(table, cityOfWard, index);
        if (!cityOfWard.empty())
            AddName(table.wardsByName, table.longestWard, std::u16string_view(city.name).substr(cityOfWard.size()),
                    index);
        table.cities.push_back(std::move(city));
    }
    return {};
}

} // namespace

store::Fault ReadCityTable(store::DataFiles& files, CityTable& table)
{
    const store::RecordFile& prefectureFile = files.File(DataFile::Prefecture);
    const store::RecordFile& cityFile = files.File(DataFile::City);
    // The last record of fuken.dat holds the remembered positions, not a prefecture.
    const int32_t prefectureCount = std::max(prefectureFile.RecordCount() - 1, 0);
    std::vector<store::PrefectureRecord> prefectures;
    if (store::Fault fault = ReadRecords(prefectureFile, 1, prefectureCount, prefectures))
        return fault;
    std::vector<store::CityRecord> cities;
    if (store::Fault fault = ReadRecords(cityFile, 1, cityFile.RecordCount(), cities))
        return fault;
    std::vector<int32_t> prefectureOf;
    if (store::Fault fault = AddPrefectures(prefectures, cityFile.RecordCount(), table, prefectureOf))
        return fault;
    // ubinno.dat's record count is the bound of every city's postcode range.
    return AddCities(cities, prefectureOf, files.File(DataFile::Postcode).RecordCount(), table);
}

} // namespace locate
