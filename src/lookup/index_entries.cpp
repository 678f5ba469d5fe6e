/*
 * Reads and searches the entries of a sorted index file, by number, either through the open record
 * file or from a copy held in memory. Open or OpenOffices must run first: each clears the held
 * copy, the file and the count, so entries from an earlier set never mix in. HoldAll then loads
 * all counted entries, and after it ReadRange copies from memory. FindFirst does a lower-bound
 * binary search with CompareCode, which compares only as many leading characters as the search
 * text has.
 */
#include "lookup/index_entries.h"

#include "text/codec.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace lookup {
namespace {

// Width of the code field at the start of each stored entry; CompareCode reads exactly these
// bytes.
constexpr std::size_t kCodeBytes = 10;

// The code field's first text.size() characters, decoded (all of it when shorter), compared
// ordinally with text: <0, 0, >0.
int CompareCode(const char* code, std::u16string_view text)
{
    const std::string_view bytes(code, kCodeBytes);
    const bool ascii =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        // Decoding is the identity here: compare without building the text.
        const std::size_t n = std::min(kCodeBytes, text.size());
        for (std::size_t i = 0; i < n; ++i) {
            const auto c = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
            if (c != text[i])
                return c < text[i] ? -1 : 1;
        }
        // All compared characters are equal. If the text is longer than the ten-character code,
        // the code is a proper prefix of it and sorts below, so a text of 11 characters never
        // matches.
        return n < text.size() ? -1 : 0;
    }
    std::u16string key = text::ToUtf16(bytes);
    // Cutting the key to the text's length lets a prefix compare equal. A key that decodes shorter
    // than the text compares below it.
    if (key.size() > text.size())
        key.resize(text.size());
    return key.compare(text);
}

} // namespace

store::Fault IndexEntries::Open(const store::DataFolder& folder, int32_t indexCount)
{
    held = {};
    file.Close();
    count = 0;
    // The state is cleared before this early return, so Count() is 0 and FindFirst's range is
    // empty; it returns 0.
    if (indexCount <= 0)
        return {};
    store::DataFiles files(folder);
    if (store::Fault fault = files.OpenDataFile(store::IndexFile))
        return fault;
    file = std::move(files.File(store::DataFile::Index));
    if (indexCount > file.RecordCount()) {
        file.Close();
        return store::Fault{store::FaultKind::Damaged, std::string(store::FileName(store::DataFile::Index)), 0};
    }
    count = indexCount;
    return {};
}

store::Fault IndexEntries::OpenOffices(const store::DataFolder& folder)
{
    held = {};
    file.Close();
    count = 0;
    store::DataFiles files(folder);
    if (store::Fault fault = files.OpenFile(store::DataFile::OfficeIndex))
        return fault.kind == store::FaultKind::Missing ? store::Fault{} : fault;
    file = std::move(files.File(store::DataFile::OfficeIndex));
    count = file.RecordCount();
    return {};
}

store::Fault IndexEntries::HoldAll()
{
    return count > 0 ? file.Hold(count, held) : store::Fault{};
}

store::Fault IndexEntries::ReadRange(int32_t first, int32_t n, char* out) const
{
    // held is filled only by HoldAll, and Open resets it, so until HoldAll runs every read goes to
    // the file.
    if (held.Count() > 0) {
        std::memcpy(out, held.Record(first), static_cast<std::size_t>(n) * store::kIndexRecordSize);
        return {};
    }
    return file.ReadRange(first, n, out);
}

store::Fault IndexEntries::Entry(int32_t n, store::IndexRecord& entry) const
{
    char bytes[store::kIndexRecordSize];
    if (store::Fault fault = ReadRange(n, 1, bytes))
        return fault;
    store::Decode(bytes, entry);
    return {};
}

bool IndexEntries::Begins(const char* storedEntry, std::u16string_view searchText)
{
    return CompareCode(storedEntry, searchText) == 0;
}

int32_t IndexEntries::FindFirst(std::u16string_view searchText, store::Fault& fault) const
{
    // The index is in ascending order of its codes, and cutting two codes to the same length
    // keeps their order: the entries that begin with the text stand together, and those
    // before them compare below it.
    char bytes[store::kIndexRecordSize];
    int32_t low = 1;
    // high starts one past the last entry. Example: codes "100", "101", "200" and text "2". Middle
    // 2 gives "1" < "2", so low becomes 3. Middle 3 gives "2", not below, so high becomes 3. The
    // search returns 3.
    int32_t high = count + 1;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if ((fault = ReadRange(middle, 1, bytes)))
            return 0;
        if (CompareCode(bytes, searchText) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    // If low passed count, every code compared below the text. A failed read also returns 0, with
    // fault set, so callers must check fault.
    if (low > count || (fault = ReadRange(low, 1, bytes)))
        return 0;
    return Begins(bytes, searchText) ? low : 0;
}

} // namespace lookup
