#pragma once

#include "store/data_files.h"
#include "store/fault.h"

#include <cstdint>
#include <string>
#include <vector>

// Addresses written from the nationwide data the ways people write them, for the resolver's
// benchmarks. The same data and count give the same lines.
namespace benchaddresses {

struct Generated
{
    store::Fault fault;
    std::vector<std::string> lines;     // UTF-8
    std::vector<std::string> cityNames; // every distinct city name, UTF-8
};

// `count` addresses of towns picked across the whole data: with and without the prefecture, the
// county left out, digits in either width or in kanji, the usual dashes, blanks between the
// parts, 大字 before the town, a building and room after the numbers.
Generated Generate(const store::DataFolder& folder, int32_t count);

} // namespace benchaddresses
