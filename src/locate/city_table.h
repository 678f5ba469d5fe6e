#pragma once

#include "locate/city_towns.h"
#include "store/data_files.h"
#include "store/fault.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The prefectures and cities of a data set, read once, and the cities by the names an address
// may give them.
namespace locate {

// A city of the data; its towns are read when an address first names it.
struct City
{
    int32_t prefecture = 0;
    std::u16string name;      // folded
    std::u16string shortName; // without its county (余市郡仁木町: 仁木町), else empty
    int32_t firstRecord = 1;
    int32_t lastRecord = 0;
    std::unique_ptr<CityTowns> towns;
};

struct TextHash
{
    using is_transparent = void;
    std::size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>{}(s); }
};
template <typename Value> using TextMap = std::unordered_map<std::u16string, Value, TextHash, std::equal_to<>>;

struct CityTable
{
    std::vector<std::u16string> prefectures; // folded, in the order of fuken.dat
    std::vector<City> cities;                // in the order of city.dat
    // Every name of a city: its own, without its county, and the city a ward belongs to
    // (札幌市 for 札幌市中央区, which then names all its wards).
    TextMap<std::vector<int32_t>> citiesByName;
    std::size_t longestCity = 0; // the longest name in citiesByName
    // The wards of the cities that have wards, by the ward's own name: 中央区 names 札幌市中央区,
    // 浜松市中央区 and the others (but not Tokyo's 中央区, a city of its own).
    TextMap<std::vector<int32_t>> wardsByName;
    std::size_t longestWard = 0;
};

// Reads the prefecture and city tables from the open fuken.dat and city.dat (and ubinno.dat,
// whose record count bounds the cities' links). Damaged when a link points outside its file;
// the tables then hold what was read before it.
store::Fault ReadCityTable(store::DataFiles& files, CityTable& table);

} // namespace locate
