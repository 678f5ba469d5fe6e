#pragma once

#include "store/records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rebuild {

// Records the index can number: an entry keeps the record number in its last six characters.
inline constexpr int32_t kMaxIndexedRecords = 999'999;

// Shell sort of items[0, n) with the gaps 1, 4, 13, 40, ... (3h + 1, growing while h < n / 3),
// largest first; `before(a, b)` says a belongs strictly before b. Equal items keep no
// particular order.
template <typename T, typename Before> void ShellSort(T* items, std::size_t n, Before before)
{
    std::size_t h = 1;
    while (h < n / 3)
        h = 3 * h + 1;
    for (; h > 0; h /= 3) {
        for (std::size_t i = h; i < n; ++i) {
            T v = std::move(items[i]);
            std::size_t j = i;
            while (j >= h && before(v, items[j - h])) {
                items[j] = std::move(items[j - h]);
                j -= h;
            }
            items[j] = std::move(v);
        }
    }
}

// Sorts texts in place in ascending ordinal order (by UTF-16 code unit, a text before every
// longer text it begins): the order of the index entries.
void SortEntries(std::vector<std::u16string>& entries);

// The index entry of a postcode record: the first seven characters of its code field as read
// back (blank-filled should the field hold fewer), five blanks, the record number in decimal.
std::u16string IndexEntry(std::u16string_view codeAsRead, int32_t recordNumber);
// The record number in the last six characters of an entry; leading blanks are ignored.
int32_t EntryRecordNumber(std::u16string_view entry);

// The entries of the number index, kept compact: when the codes are digits (and blanks) an
// entry is one 64-bit key whose numeric order is the entries' ordinal order; other codes fall
// back to their seven UTF-16 units. Sorting with ShellSort gives the order of SortEntries.
class NumberIndex
{
public:
    void Reserve(std::size_t n);
    // codeField: the record's code field as stored in ubinno.dat (code page 932 bytes);
    // recordNumber: 1 to kMaxIndexedRecords.
    void Add(std::string_view codeField, int32_t recordNumber);
    std::size_t Size() const { return wide ? wideEntries.size() : packed.size(); }

    void Sort();
    // The index record at a position (from 0) of the list; after Sort, of the index.
    store::IndexRecord RecordAt(std::size_t position) const;
    // The same record in its file layout (store::kIndexRecordSize bytes).
    void EncodeRecordAt(std::size_t position, char* out) const;
    int32_t RecordNumberAt(std::size_t position) const;

    // After Sort: the positions [first, last) of the entries whose code begins as this code
    // field's does (its first seven characters), in index order.
    std::pair<std::size_t, std::size_t> EqualRange(std::string_view codeField) const;
    // After Sort: how many different codes (first seven characters) the entries hold.
    std::size_t CodeCount() const;

private:
    struct WideEntry
    {
        std::array<char16_t, 7> code{};
        uint32_t numberKey = 0;
    };

    void Widen();

    bool wide = false;
    std::vector<uint64_t> packed;
    std::vector<WideEntry> wideEntries;
};

} // namespace rebuild
