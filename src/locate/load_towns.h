#pragma once

#include "locate/city_table.h"
#include "store/fault.h"
#include "store/record_file.h"

#include <cstddef>
#include <memory>

// Reading a city's towns from its postcode records into the tables the resolver matches on.
namespace locate {

// The bytes a city's records are read into, kept from one city to the next.
struct RecordBuffer
{
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;

    char* Reserve(std::size_t needed);
};

// Builds city.towns from the city's records in `postcodes` (ubinno.dat), once: the rows the post
// office split over several lines joined, the notes parsed, the rows that stand for the whole
// city set apart, the towns grouped by name with their lookup, and each building's town.
store::Fault LoadTowns(City& city, const store::RecordFile& postcodes, RecordBuffer& buffer);

} // namespace locate
