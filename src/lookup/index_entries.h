#pragma once

#include "store/data_files.h"
#include "store/fault.h"
#include "store/record_file.h"
#include "store/records.h"

#include <cstdint>
#include <string_view>

namespace lookup {

// The entries of ubinind.dat held in memory for one command, read by number and searched by
// the leading characters of their codes.
class IndexEntries
{
public:
    // Holds the first indexCount entries of the folder's ubinind.dat; indexCount is the count
    // taken at start-up, and a file that no longer holds that many is damaged. A count of 0
    // or less holds nothing and opens nothing.
    store::Fault Open(const store::DataFolder& folder, int32_t indexCount);

    int32_t Count() const { return held.Count(); }
    // Entry n, 1 <= n <= Count().
    store::IndexRecord Entry(int32_t n) const;
    // The first entry whose code begins with searchText, or 0 when none does: a lower-bound
    // binary search. Codes compare as the number search compares them: decoded, ordinally,
    // their first searchText.size() characters (all of them when the code is shorter).
    int32_t FindFirst(std::u16string_view searchText) const;
    // True when entry n's code begins with searchText, as FindFirst compares.
    bool Begins(int32_t n, std::u16string_view searchText) const;

private:
    store::HeldRecords held;
};

} // namespace lookup
