#pragma once

#include "locate/address_folding.h"
#include "locate/candidate.h"
#include "locate/city_towns.h"

#include <cstddef>
#include <vector>

// Matching the rest of an address against the towns of one city.
namespace locate {

// Adds to `out` the rows of `towns` that the address may belong to, its city's name ending at
// `at`: the towns whose names begin there (also after 大字 or 字, a Kyoto street or an old
// prefix the data no longer keeps), the buildings named after a town's numbers, and the rows
// that stand for the whole city.
void MatchCity(const FoldedText& address, const CityTowns& towns, std::size_t at, std::vector<Candidate>& out);

} // namespace locate
