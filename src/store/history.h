#pragma once

#include "store/data_files.h"
#include "store/fault.h"
#include "store/office_records.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reading back what the rebuild keeps about earlier data: the history of retired codes
// (haishi.dat) and the changes of the last update (henko.dat). Both files are sorted by the
// bytes of their code field, so a code or the beginning of one is found by halving.
namespace store {

struct ChangeCounts
{
    int32_t added = 0;
    int32_t retired = 0;
    int32_t changed = 0; // codes in both sets whose rows differ
    bool operator==(const ChangeCounts&) const = default;
};

// What one update changed, as the rebuild reports it (rebuild::RebuildResult::changes).
struct ChangeSummary
{
    bool compared = false; // an earlier set of area codes was there to compare with
    ChangeCounts area;
    bool officesRebuilt = false;  // the update read an offices file
    bool officesCompared = false; // ... and earlier office data was there to compare with
    ChangeCounts offices;
    bool operator==(const ChangeSummary&) const = default;
};

// The counts henko.dat holds, by source. Only the records are stored, not the flags: an empty
// henko.dat is a first build as well as an update that changed nothing, and no office record
// means offices unchanged or not read.
struct StoredChanges
{
    ChangeCounts area;
    ChangeCounts offices;
    int32_t records = 0;
    bool operator==(const StoredChanges&) const = default;
};

// Counts the records of henko.dat (of a pinned folder, the file it holds); a missing henko.dat
// holds none and is no fault.
Fault ReadChangeSummary(const DataFolder& folder, StoredChanges& out);

// The entries of haishi.dat whose code begins with codePrefix (code page 932 bytes, e.g.
// "1000001" or "100"), in code order, at most `limit`; an empty prefix matches every entry. A
// missing haishi.dat holds none and is no fault. The searches list current rows first and a
// history entry only where no current row answers.
Fault FindRetired(const DataFolder& folder, std::string_view codePrefix, int32_t limit,
                  std::vector<RetiredRecord>& found);

// The same for henko.dat: the last update's changes of the codes that begin with codePrefix.
Fault FindChanges(const DataFolder& folder, std::string_view codePrefix, int32_t limit,
                  std::vector<ChangeRecord>& found);

// A change as people read it (UTF-8): 追加, 廃止 or 変更; 住所 (an area code) or 事業所 (an
// office's own code).
std::string_view ChangeName(char change);
std::string_view SourceName(char source);
// An address of a change as one text: "東京都千代田区千代田１－１ 宮内庁" (an office's name after
// a blank); empty where the change has no row on that side (before an addition, after a
// retirement).
std::string AddressBefore(const ChangeRecord& change);
std::string AddressAfter(const ChangeRecord& change);

} // namespace store
