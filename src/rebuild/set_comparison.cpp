/*
 * Finds which codes' rows differ between an earlier records file and the one being written. Begin
 * opens the earlier records and holds their index; each Add then pairs the next new record with an
 * identical, not yet taken old record, marking it in `matched` and noting the outcome in
 * `newMatch`. Resolve revisits only the codes left with an unpaired row on either side, rebuilds
 * their old and new row sets and reports those that differ. Old rows are read through a read-ahead
 * window or a single-record buffer; a failed read sets `failed`, which stops Add and empties
 * Resolve's result. The calls go Begin, Add for each new record in turn, then Resolve.
 */
#include "rebuild/set_comparison.h"

#include "store/office_records.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

namespace rebuild {
namespace {

constexpr std::size_t kCodeOffset = store::kOfficeCode.at;
constexpr std::size_t kCodeWidth = sizeof(store::OfficeRecord::code);
// Old rows compared past the cursor before the old index is asked: enough for a few rows
// removed; a longer gap is crossed through the index.
constexpr int kLookAhead = 8;
// Old rows of one code tried through the index: a code of thousands of rows (a damaged or
// made-up set) must not make every new row of it read them all.
constexpr int kCandidates = 32;
// Read-ahead size; Begin divides it by the record size, keeping at least one record (131072 / 256
// = 512 records).
constexpr std::size_t kWindowBytes = std::size_t{128} << 10;

std::string_view CodeOf(const char* record)
{
    return std::string_view(record + kCodeOffset, kCodeWidth);
}

// Plain byte order, shorter prefix first; a strict weak ordering for the sorts, unique and
// binary_search in Resolve.
bool BytesBefore(std::string_view a, std::string_view b)
{
    const int order = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    return order < 0 || (order == 0 && a.size() < b.size());
}

// The first record whose value is not before the bytes of `value`, of `count` sorted ones.
template <typename At> int32_t LowerBound(int32_t count, std::string_view value, At at)
{
    // Positions run from 1 to `count`, as the held index numbers its entries; `count + 1` means
    // none qualifies. Only `value.size()` bytes of each entry are compared, so an entry compares
    // by its leading code bytes.
    int32_t low = 1;
    int32_t high = count + 1;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (std::memcmp(at(middle), value.data(), value.size()) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

} // namespace

bool IndexOrderBefore(int32_t a, int32_t b)
{
    // Twelve bytes hold the longest int32 text, "-2147483648". As text, "10" sorts before "9", so
    // 10 comes before 9.
    char x[12];
    char y[12];
    const auto endX = std::to_chars(x, x + sizeof x, a).ptr;
    const auto endY = std::to_chars(y, y + sizeof y, b).ptr;
    return std::string_view(x, static_cast<std::size_t>(endX - x)) <
           std::string_view(y, static_cast<std::size_t>(endY - y));
}

SetComparison::SetComparison(int32_t size) : recordSize(static_cast<std::size_t>(size)) {}

bool SetComparison::Begin(const store::DataFolder& pinned, store::DataFile records, store::DataFile index)
{
    store::DataFiles files(pinned);
    if (files.OpenFile(records) || files.OpenFile(index))
        return false;
    const store::RecordFile& indexFile = files.File(index);
    const int32_t count = files.File(records).RecordCount();
    // The index must have exactly one entry per record; a nonzero result from Hold also ends the
    // comparison.
    if (count == 0 || indexFile.RecordCount() != count || indexFile.Hold(count, oldIndex))
        return false;
    // Moved out so the records stay readable after `files` goes out of scope.
    oldRecords = std::move(files.File(records));
    oldCount = count;
    // Indexed by record number from 1; slot 0 is unused.
    matched.assign(static_cast<std::size_t>(count) + 1, 0);
    windowRecords = static_cast<int32_t>(std::max<std::size_t>(1, kWindowBytes / recordSize));
    window.resize(static_cast<std::size_t>(windowRecords) * recordSize);
    single.resize(recordSize);
    active = true;
    return true;
}

const char* SetComparison::WindowRecord(int32_t n)
{
    if (n < windowFirst || n >= windowFirst + windowCount) {
        // Clipped to the records left, e.g. oldCount 1000 and n 990 give 11.
        const int32_t count = std::min(windowRecords, oldCount - n + 1);
        // Cleared before reading so that a failed read leaves no stale window.
        windowCount = 0;
        if (oldRecords.ReadRange(n, count, window.data())) {
            failed = true;
            return nullptr;
        }
        windowFirst = n;
        windowCount = count;
    }
    return window.data() + static_cast<std::size_t>(n - windowFirst) * recordSize;
}

const char* SetComparison::OneRecord(int32_t n)
{
    // The returned pointer lasts only until the next read into the same buffer, so callers copy or
    // compare at once.
    if (n >= windowFirst && n < windowFirst + windowCount)
        return window.data() + static_cast<std::size_t>(n - windowFirst) * recordSize;
    if (oldRecords.ReadBytes(n, single.data())) {
        failed = true;
        return nullptr;
    }
    return single.data();
}

// Unmatched old rows are read one by one where they are few, a window at a time where many
// stand together.
const char* SetComparison::ScanRecord(int32_t n)
{
    if (n >= windowFirst && n < windowFirst + windowCount)
        return WindowRecord(n);
    // With 512-record windows, n 100 and only 3 unmatched rows in 100..611, three single reads
    // cost less than a whole window.
    const int32_t last = std::min(oldCount, n + windowRecords - 1);
    int32_t unmatchedRows = 0;
    for (int32_t i = n; i <= last && unmatchedRows < kLookAhead; ++i)
        unmatchedRows += matched[static_cast<std::size_t>(i)] == 0 ? 1 : 0;
    return unmatchedRows >= kLookAhead ? WindowRecord(n) : OneRecord(n);
}

int32_t SetComparison::FindOld(const char* record)
{
    // Rows taken by earlier matches are skipped without counting, so the cursor rests on the first
    // free old row.
    while (cursor <= oldCount && matched[static_cast<std::size_t>(cursor)] != 0)
        ++cursor;
    int tried = 0;
    for (int32_t n = cursor; n <= oldCount && tried < kLookAhead; ++n) {
        if (matched[static_cast<std::size_t>(n)] != 0)
            continue;
        ++tried;
        const char* old = WindowRecord(n);
        if (old == nullptr)
            return 0;
        if (std::memcmp(old, record, recordSize) == 0) {
            // The next new row starts its search right after this one, following the file order.
            cursor = n + 1;
            return n;
        }
    }
    return FindOldByCode(record);
}

int32_t SetComparison::FindOldByCode(const char* record)
{
    const std::string_view code = CodeOf(record);
    const int32_t entries = oldIndex.Count();
    int tried = 0;
    // Each index entry is the code's bytes followed by an int32 record number; the scan stops at
    // the first entry of another code. Numbers out of range or already taken do not count towards
    // the 32 tries.
    for (int32_t at = LowerBound(entries, code, [&](int32_t n) { return oldIndex.Record(n); });
         at <= entries && tried < kCandidates; ++at) {
        const char* entry = oldIndex.Record(at);
        if (std::memcmp(entry, code.data(), kCodeWidth) != 0)
            break;
        const int32_t n = store::GetInt32(entry + kCodeWidth);
        if (n < 1 || n > oldCount || matched[static_cast<std::size_t>(n)] != 0)
            continue;
        ++tried;
        const char* old = OneRecord(n);
        if (old == nullptr)
            return 0;
        if (std::memcmp(old, record, recordSize) == 0) {
            cursor = n + 1;
            return n;
        }
    }
    return 0;
}

void SetComparison::Add(const char* record)
{
    if (!active || failed)
        return;
    const int32_t old = FindOld(record);
    if (old > 0) {
        matched[static_cast<std::size_t>(old)] = 1;
        newMatch.push_back(old);
        return;
    }
    // The third unmatched new row has `kept` 2 and is stored as -3; Resolve turns it back into
    // offset 2 × recordSize.
    const auto kept = static_cast<int32_t>(unmatched.size() / recordSize);
    newMatch.push_back(-(kept + 1));
    unmatched.append(record, recordSize);
}

std::vector<CodeChange> SetComparison::Resolve(const NumberIndex& newIndex)
{
    std::vector<CodeChange> changes;
    if (!Compared())
        return changes;

    // Every code with a row left unmatched, with its unmatched old rows (0 for a new row).
    struct Touched
    {
        std::array<char, kCodeWidth> code;
        int32_t oldRow;
    };
    std::vector<Touched> touched;
    auto touch = [&](const char* record, int32_t oldRow) {
        Touched t{};
        std::memcpy(t.code.data(), record + kCodeOffset, kCodeWidth);
        t.oldRow = oldRow;
        touched.push_back(t);
    };
    // Codes whose rows were all matched cannot differ, since a match is byte for byte equal, so
    // only leftovers are gathered.
    for (int32_t n = 1; n <= oldCount; ++n) {
        if (matched[static_cast<std::size_t>(n)] != 0)
            continue;
        const char* old = ScanRecord(n);
        if (old == nullptr)
            return {};
        touch(old, n);
    }
    for (std::size_t at = 0; at < unmatched.size(); at += recordSize)
        touch(unmatched.data() + at, 0);
    // Within one code the new rows (oldRow 0) sort first, and the unmatched old rows follow in
    // number order.
    std::sort(touched.begin(), touched.end(), [](const Touched& a, const Touched& b) {
        const int order = std::memcmp(a.code.data(), b.code.data(), kCodeWidth);
        return order < 0 || (order == 0 && a.oldRow < b.oldRow);
    });

    struct Row
    {
        int32_t number;
        std::string bytes;
    };
    for (std::size_t first = 0; first < touched.size();) {
        const std::string_view code(touched[first].code.data(), kCodeWidth);
        std::size_t last = first;
        std::vector<Row> oldRows;
        // Only unmatched old rows are known at this point; matched ones come in below, through the
        // new rows that took them.
        for (; last < touched.size() && std::string_view(touched[last].code.data(), kCodeWidth) == code; ++last)
            if (touched[last].oldRow > 0)
                oldRows.push_back({touched[last].oldRow, {}});
        first = last;

        // The new rows of the code in index order; those that matched bring their old row.
        std::vector<Row> newRows;
        // The new index's range may hold other codes with the same leading bytes, which the check
        // below leaves out.
        const auto [from, to] = newIndex.EqualRange(code);
        for (std::size_t p = from; p < to; ++p) {
            const int32_t number = newIndex.RecordNumberAt(p);
            const int32_t match = newMatch[static_cast<std::size_t>(number - 1)];
            std::string bytes;
            if (match > 0) {
                const char* old = OneRecord(match);
                if (old == nullptr)
                    return {};
                bytes.assign(old, recordSize);
            } else {
                bytes = unmatched.substr(static_cast<std::size_t>(-match - 1) * recordSize, recordSize);
            }
            if (CodeOf(bytes.data()) != code)
                continue; // the same first seven characters, another code
            if (match > 0)
                oldRows.push_back({match, bytes});
            newRows.push_back({number, std::move(bytes)});
        }
        // Unmatched old rows have no bytes yet; matched ones got theirs from the new row.
        for (Row& row : oldRows) {
            if (!row.bytes.empty())
                continue;
            const char* old = OneRecord(row.number);
            if (old == nullptr)
                return {};
            row.bytes.assign(old, recordSize);
        }
        // Sorted into index order so that firstLacking picks the same row the index would list
        // first.
        std::sort(oldRows.begin(), oldRows.end(),
                  [](const Row& a, const Row& b) { return IndexOrderBefore(a.number, b.number); });

        // Duplicates count once, so old rows {A, A} and new rows {A} are equal sets and no change
        // is reported, although the row counts differ.
        auto setOf = [](const std::vector<Row>& rows) {
            std::vector<std::string_view> set;
            for (const Row& row : rows)
                set.push_back(row.bytes);
            std::sort(set.begin(), set.end(), BytesBefore);
            set.erase(std::unique(set.begin(), set.end()), set.end());
            return set;
        };
        const std::vector<std::string_view> before = setOf(oldRows);
        const std::vector<std::string_view> after = setOf(newRows);
        if (before == after)
            continue;
        // The first row (in index order) of one side that the other lacks, else its first row.
        auto firstLacking = [](const std::vector<Row>& rows, const std::vector<std::string_view>& other) {
            for (const Row& row : rows)
                if (!std::binary_search(other.begin(), other.end(), std::string_view(row.bytes), BytesBefore))
                    return row.bytes;
            return rows.empty() ? std::string() : rows.front().bytes;
        };
        CodeChange change;
        change.code = std::string(code);
        // Added when the code had no old row, retired when it has no new row, otherwise changed.
        change.change = oldRows.empty()   ? store::kChangeAdded
                        : newRows.empty() ? store::kChangeRetired
                                          : store::kChangeChanged;
        change.rowsBefore = static_cast<int32_t>(oldRows.size());
        change.rowsAfter = static_cast<int32_t>(newRows.size());
        // With old {A, B} and new {A, C}, `before` is B and `after` is C; if the new rows only add
        // to the old ones, `before` falls back to the first old row.
        change.before = firstLacking(oldRows, after);
        change.after = firstLacking(newRows, before);
        changes.push_back(std::move(change));
    }
    return changes;
}

} // namespace rebuild
