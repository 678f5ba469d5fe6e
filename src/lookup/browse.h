#pragma once

#include "lookup/rows.h"
#include "store/data_files.h"
#include "store/fault.h"

#include <cstdint>

namespace lookup {

// Where browsing stands; record numbers from 1, list positions from 0.
struct BrowseState
{
    int32_t prefectureIndex = 0;
    int32_t firstCity = 0;
    int32_t lastCity = 0;
    int32_t cityIndex = 0;
    int32_t cityRecord = 0;
    int32_t firstPostcode = 0;
    int32_t lastPostcode = 0;
    int32_t savedPrefectureIndex = 0;
    int32_t savedCityIndex = 0;
};

struct FillResult
{
    store::Fault fault; // Damaged when a link pointed outside its file
    int32_t rowCount = 0;
    int32_t longestLength = 0; // in characters
};

// The rows of List1: prefecture records 1 .. prefectureCount - 1 (the last record holds the
// remembered positions and is never listed).
FillResult ListPrefectures(const store::DataFolder& folder, int32_t prefectureCount, RowSink& list1);

// Step 1: reads record prefectureIndex + 1 of fuken.dat and keeps its two numbers as the
// saved positions.
store::Fault BrowseStep1(const store::DataFolder& folder, BrowseState& state);

// Step 2: the cities of prefecture record prefectureIndex + 1 go to List2.
FillResult BrowseStep2(const store::DataFolder& folder, BrowseState& state, RowSink& list2);

// Step 3: the towns of city record firstCity + cityIndex go to List3 as browse rows.
FillResult BrowseStep3(const store::DataFolder& folder, BrowseState& state, RowSink& list3);

} // namespace lookup
