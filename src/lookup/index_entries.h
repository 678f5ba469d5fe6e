#pragma once

#include "store/data_files.h"
#include "store/fault.h"
#include "store/record_file.h"
#include "store/records.h"

#include <cstdint>
#include <string_view>

namespace lookup {

// The entries of ubinind.dat (or of jigyoind.dat, the offices' index) for one command, read by
// number and searched by the leading characters of their codes: through the open file, or from
// memory once HoldAll() has run.
class IndexEntries
{
public:
    // Opens the folder's ubinind.dat for its first indexCount entries; indexCount is the count
    // taken at start-up, and a file that no longer holds that many is damaged. A count of 0 or
    // less opens nothing and finds nothing.
    store::Fault Open(const store::DataFolder& folder, int32_t indexCount);
    // Opens the folder's jigyoind.dat for all its entries; a folder without it has none, which
    // is no fault.
    store::Fault OpenOffices(const store::DataFolder& folder);
    // Reads every entry into memory, for a command that searches many times.
    store::Fault HoldAll();

    int32_t Count() const { return count; }
    // Entries first .. first + n - 1 (within 1 .. Count()), as they are stored.
    store::Fault ReadRange(int32_t first, int32_t n, char* out) const;
    store::Fault Entry(int32_t n, store::IndexRecord& entry) const;

    // The first entry whose code begins with searchText, or 0 when none does: a lower-bound
    // binary search, about 17 reads over the nationwide index. Codes compare as the number
    // search compares them: decoded, ordinally, their first searchText.size() characters (all
    // of them when the code is shorter). A failed read ends the search with its fault.
    int32_t FindFirst(std::u16string_view searchText, store::Fault& fault) const;
    // True when the stored code begins with searchText, as FindFirst compares.
    static bool Begins(const char* storedEntry, std::u16string_view searchText);

private:
    store::RecordFile file;
    store::HeldRecords held;
    int32_t count = 0;
};

} // namespace lookup
