#pragma once

#include "rebuild/number_index.h"
#include "store/data_files.h"
#include "store/record_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rebuild {

// A code whose rows differ between the set a rebuild replaces and the new one.
struct CodeChange
{
    std::string code;       // the code field's bytes as stored
    char change = ' ';      // store::kChangeAdded, kChangeRetired or kChangeChanged
    int32_t rowsBefore = 0; // rows of the code in the old set
    int32_t rowsAfter = 0;  // and in the new
    // Records as stored (the file's record size), empty where the code has no row: a changed
    // code's first old row the new rows lack (else its first old row) and first new row the old
    // rows lack (else its first new row), in index order; an added code's first row, a retired
    // code's first old row.
    std::string before;
    std::string after;
};

// Compares the records of a new file, handed over as they are written, with the records of the
// file it replaces: code by code, the set of the code's rows (their whole records) before and
// after. Most rows stand as they stood, only shifted by rows added or removed before them, so
// each new row is first compared with the old rows just past the last one it matched, read in
// file order; a row not found there is looked for among the old rows of its code through the
// old index. Only the codes with a row left unmatched on either side are then compared in full.
// Whether a row finds its match this way only decides the work, never the outcome.
class SetComparison
{
public:
    // recordSize: of both files; the code field stands at the same place in the area and the
    // office records (store::kOfficeCode).
    explicit SetComparison(int32_t recordSize);

    // Takes the earlier records and their index from the pinned folder. False, and nothing is
    // compared, when the folder holds no earlier set of them: the records file missing,
    // unreadable or without a record, or its index not of the same length.
    bool Begin(const store::DataFolder& pinned, store::DataFile records, store::DataFile index);
    // Begin took an earlier set and reading it has not failed since.
    bool Compared() const { return active && !failed; }

    // The next new record (numbered 1, 2, ... in turn), its bytes as written.
    void Add(const char* record);

    // After the last Add, with the index of the new records sorted: every code added, retired or
    // changed, in the order of the code fields' bytes. Empty when nothing was compared (see
    // Compared, which turns false when the earlier records could not be read).
    std::vector<CodeChange> Resolve(const NumberIndex& newIndex);

private:
    const char* WindowRecord(int32_t n);
    const char* OneRecord(int32_t n);
    const char* ScanRecord(int32_t n);
    int32_t FindOld(const char* record);
    int32_t FindOldByCode(const char* record);

    std::size_t recordSize;
    bool active = false;
    bool failed = false;
    store::RecordFile oldRecords;
    store::HeldRecords oldIndex;
    int32_t oldCount = 0;
    std::vector<uint8_t> matched; // by old record number: a new row has taken it
    int32_t cursor = 1;           // the old row after the one matched last
    // Old records read ahead in file order, and one read on its own.
    std::vector<char> window;
    int32_t windowRecords = 0;
    int32_t windowFirst = 0;
    int32_t windowCount = 0;
    std::vector<char> single;
    // By new record number - 1: the old record it matched, or -(1 + n) for the n-th (from 0)
    // unmatched one, whose bytes are kept in `unmatched`.
    std::vector<int32_t> newMatch;
    std::string unmatched;
};

// True when record a comes before record b of the same code in index order: by the decimal
// text of their numbers.
bool IndexOrderBefore(int32_t a, int32_t b);

} // namespace rebuild
