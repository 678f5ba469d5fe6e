#include "lookup/index_entries.h"

#include "text/codec.h"

#include <algorithm>
#include <string>

namespace lookup {
namespace {

constexpr std::size_t kCodeBytes = 10;

// The code field's first `length` characters, decoded (all of it when shorter), compared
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
        return n < text.size() ? -1 : 0;
    }
    std::u16string key = text::ToUtf16(bytes);
    if (key.size() > text.size())
        key.resize(text.size());
    return key.compare(text);
}

} // namespace

store::Fault IndexEntries::Open(const store::DataFolder& folder, int32_t indexCount)
{
    held = {};
    // An empty index has nothing to find, whatever became of its file.
    if (indexCount <= 0)
        return {};
    store::DataFiles files(folder);
    if (store::Fault fault = files.OpenDataFile(store::IndexFile))
        return fault;
    return files.File(store::DataFile::Index).Hold(indexCount, held);
}

store::IndexRecord IndexEntries::Entry(int32_t n) const
{
    store::IndexRecord entry;
    store::Decode(held.Record(n), entry);
    return entry;
}

bool IndexEntries::Begins(int32_t n, std::u16string_view searchText) const
{
    return CompareCode(held.Record(n), searchText) == 0;
}

int32_t IndexEntries::FindFirst(std::u16string_view searchText) const
{
    // The index is in ascending order of its codes, and cutting two codes to the same length
    // keeps their order: the entries that begin with the text stand together, and those
    // before them compare below it.
    int32_t low = 1;
    int32_t high = Count() + 1;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (CompareCode(held.Record(middle), searchText) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low <= Count() && Begins(low, searchText) ? low : 0;
}

} // namespace lookup
