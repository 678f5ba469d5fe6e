/*
 * Builds the index that maps codes to record numbers, and the text form of index entries. Each
 * entry is normally packed into one 64-bit integer: seven 4-bit places for the code's digits and
 * blanks sit above six 4-bit places for the record number's decimal digits, so integer order is
 * the entries' order. The first code holding anything else switches the whole index, once and for
 * good, to wide entries that hold the code's first seven UTF-16 units beside the same 24-bit
 * number key. EqualRange and CodeCount expect Sort to have run, since both rely on equal codes
 * lying together.
 */
#include "rebuild/number_index.h"

#include "text/codec.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <charconv>
#include <cstring>
#include <functional>

namespace rebuild {
namespace {

constexpr std::size_t kCodeLength = 7;
constexpr std::size_t kNumberLength = 6;
// Five blanks stand between the seven-unit code and the number in a text entry.
constexpr std::u16string_view kSeparator = u"     ";

// A code character or a decimal digit of the record number becomes one hex digit of the key,
// with 0 kept for the blank (which sorts before '0') or for the end of the number (a text
// sorts before every longer text it begins). Read as numbers, the keys then keep the entries'
// order: seven code places above six number places.
constexpr unsigned kPlaceBits = 4;
constexpr unsigned kNumberBits = kPlaceBits * kNumberLength;
constexpr uint64_t kPlaceMask = 0xF;

// Example: 345 gives places 4,5,6 followed by three zeros, key 0x456000. 3450 gives 0x456100 and
// sorts after it, just as the text "3450" follows "345".
uint32_t NumberKey(int32_t recordNumber)
{
    assert(recordNumber >= 1 && recordNumber <= kMaxIndexedRecords);
    char digits[12];
    const auto [last, ec] = std::to_chars(digits, digits + sizeof digits, recordNumber);
    const auto count = static_cast<std::size_t>(last - digits);
    uint32_t key = 0;
    // Each digit is stored as digit + 1, which leaves place 0 free to mean "no digit"; a zero
    // digit becomes place 1.
    for (std::size_t i = 0; i < kNumberLength; ++i)
        key = key << kPlaceBits | (i < count ? static_cast<uint32_t>(digits[i] - '0') + 1 : 0);
    return key;
}

// Without a branch on the number of digits, which after sorting changes from one entry to the
// next: the places read as six digits give the number times 10 for each empty place.
int32_t NumberFromKey(uint32_t key)
{
    static constexpr int32_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    int32_t scaled = 0;
    // Example: for 0x456000 the loop gives 345000. There are 13 trailing zero bits, and 13 / 4 = 3
    // empty places, so 345000 / 1000 = 345.
    for (unsigned shift = kNumberBits; shift > 0;) {
        shift -= kPlaceBits;
        const auto place = static_cast<int32_t>(key >> shift & kPlaceMask);
        scaled = scaled * 10 + place - (place != 0 ? 1 : 0);
    }
    // The extra bit at 24 caps the count at six empty places, so key 0 gives 0 / 1000000 = 0. Bits
    // that lie inside a non-empty place, such as the one trailing zero of place 2, are floored
    // away by the division by 4.
    const auto emptyPlaces = static_cast<unsigned>(std::countr_zero(key | uint32_t{1} << kNumberBits)) / kPlaceBits;
    return scaled / kPowersOfTen[emptyPlaces];
}

// Only the first seven bytes are checked; anything after them is ignored here, as it is by
// PackCode.
bool IsPackable(std::string_view codeField)
{
    if (codeField.size() < kCodeLength)
        return false;
    for (std::size_t i = 0; i < kCodeLength; ++i) {
        const char c = codeField[i];
        if (c != ' ' && (c < '0' || c > '9'))
            return false;
    }
    return true;
}

uint64_t PackCode(std::string_view codeField)
{
    uint64_t key = 0;
    // The first character ends up in the highest place; a blank becomes 0 so it sorts below '0'.
    for (std::size_t i = 0; i < kCodeLength; ++i) {
        const char c = codeField[i];
        key = key << kPlaceBits | (c == ' ' ? 0 : static_cast<uint64_t>(c - '0') + 1);
    }
    return key;
}

std::array<char, kCodeLength> UnpackCode(uint64_t codeKey)
{
    std::array<char, kCodeLength> code{};
    // Walks from the lowest nibble, the last place, back to the first.
    for (std::size_t i = kCodeLength; i-- > 0;) {
        const auto place = static_cast<unsigned>(codeKey & kPlaceMask);
        codeKey >>= kPlaceBits;
        code[i] = place == 0 ? ' ' : static_cast<char>('0' + place - 1);
    }
    return code;
}

std::array<char16_t, kCodeLength> FirstCharacters(std::u16string_view codeAsRead)
{
    std::array<char16_t, kCodeLength> code;
    // A shorter code is padded with blanks to seven units and a longer one is cut, matching the
    // packed form's fixed seven places.
    code.fill(u' ');
    for (std::size_t i = 0; i < kCodeLength && i < codeAsRead.size(); ++i)
        code[i] = codeAsRead[i];
    return code;
}

} // namespace

void SortEntries(std::vector<std::u16string>& entries)
{
    ShellSort(entries.data(), entries.size(), std::less<std::u16string>());
}

std::u16string IndexEntry(std::u16string_view codeAsRead, int32_t recordNumber)
{
    const auto code = FirstCharacters(codeAsRead);
    std::u16string entry(code.begin(), code.end());
    // The record number follows as plain decimal ASCII, which EntryRecordNumber reads back.
    entry += kSeparator;
    for (char c : std::to_string(recordNumber))
        entry.push_back(static_cast<char16_t>(c));
    return entry;
}

int32_t EntryRecordNumber(std::u16string_view entry)
{
    // Only the last six units are read, and the blanks before a shorter number are skipped; any
    // other non-digit gives 0. Example: the entry for record 42 ends in "    42" and yields 42.
    std::u16string_view tail = entry.size() > kNumberLength ? entry.substr(entry.size() - kNumberLength) : entry;
    while (!tail.empty() && tail.front() == u' ')
        tail.remove_prefix(1);
    int32_t number = 0;
    for (char16_t c : tail) {
        if (c < u'0' || c > u'9')
            return 0;
        number = number * 10 + static_cast<int32_t>(c - u'0');
    }
    return number;
}

void NumberIndex::Reserve(std::size_t n)
{
    if (wide)
        wideEntries.reserve(n);
    else
        packed.reserve(n);
}

void NumberIndex::Add(std::string_view codeField, int32_t recordNumber)
{
    const uint32_t numberKey = NumberKey(recordNumber);
    // Once the index is wide, every later entry is wide too, even a packable one, so the two forms
    // never mix.
    if (!wide && IsPackable(codeField)) {
        // The code sits above the 24 bits of the number key, using 7 × 4 + 24 = 52 of the 64 bits.
        packed.push_back(PackCode(codeField) << kNumberBits | numberKey);
        return;
    }
    Widen();
    wideEntries.push_back(WideEntry{FirstCharacters(text::ToUtf16(codeField)), numberKey});
}

void NumberIndex::Widen()
{
    if (wide)
        return;
    wide = true;
    // The capacity is carried over so a Reserve made for the packed vector still covers the wide
    // one; assigning {} then frees the packed memory.
    wideEntries.reserve(packed.capacity());
    for (uint64_t key : packed) {
        const auto code = UnpackCode(key >> kNumberBits);
        WideEntry entry;
        // Digits and blanks are ASCII, so each byte maps to the same UTF-16 unit.
        for (std::size_t i = 0; i < kCodeLength; ++i)
            entry.code[i] = static_cast<char16_t>(code[i]);
        entry.numberKey = static_cast<uint32_t>(key & ((uint64_t{1} << kNumberBits) - 1));
        wideEntries.push_back(entry);
    }
    packed = {};
}

void NumberIndex::Sort()
{
    if (!wide) {
        ShellSort(packed.data(), packed.size(), std::less<uint64_t>());
        return;
    }
    // Ordering by code and then by number key gives the same order that the packed integers have.
    ShellSort(wideEntries.data(), wideEntries.size(), [](const WideEntry& a, const WideEntry& b) {
        if (a.code != b.code)
            return a.code < b.code;
        return a.numberKey < b.numberKey;
    });
}

void NumberIndex::EncodeRecordAt(std::size_t position, char* out) const
{
    if (wide) {
        // Wide entries go through RecordAt and the store's own encoding.
        store::Encode(RecordAt(position), out);
        return;
    }
    // Seven half-width characters fill the code field without a cut; three blanks follow.
    const uint64_t key = packed[position];
    // Each code place is read from its fixed nibble, with the first character at the highest one.
    for (std::size_t i = 0; i < kCodeLength; ++i) {
        const auto place =
            static_cast<unsigned>(key >> (kNumberBits + kPlaceBits * (kCodeLength - 1 - i)) & kPlaceMask);
        out[i] = place == 0 ? ' ' : static_cast<char>('0' + place - 1);
    }
    // The code field spans bytes 0 to 9, and the record number is written at byte 10.
    std::memset(out + kCodeLength, ' ', 10 - kCodeLength);
    store::PutInt32(out + 10, NumberFromKey(static_cast<uint32_t>(key & ((uint64_t{1} << kNumberBits) - 1))));
}

store::IndexRecord NumberIndex::RecordAt(std::size_t position) const
{
    store::IndexRecord record;
    if (!wide) {
        const uint64_t key = packed[position];
        const auto code = UnpackCode(key >> kNumberBits);
        store::SetText(record.code, std::string_view(code.data(), code.size()));
        record.postcodeRecord = NumberFromKey(static_cast<uint32_t>(key & ((uint64_t{1} << kNumberBits) - 1)));
        return record;
    }
    const WideEntry& entry = wideEntries[position];
    std::string code;
    for (char16_t c : entry.code) {
        // Every unit came from decoding code page 932; a replacement character of a damaged
        // field has no form there and is written as a blank.
        const auto bytes = text::FromUtf16(std::u16string_view(&c, 1));
        // Each unit is converted on its own, so a unit whose code page 932 form takes two bytes
        // adds both.
        code += bytes ? *bytes : std::string(" ");
    }
    store::SetText(record.code, code);
    record.postcodeRecord = NumberFromKey(entry.numberKey);
    return record;
}

int32_t NumberIndex::RecordNumberAt(std::size_t position) const
{
    if (wide)
        return NumberFromKey(wideEntries[position].numberKey);
    return NumberFromKey(static_cast<uint32_t>(packed[position] & ((uint64_t{1} << kNumberBits) - 1)));
}

std::pair<std::size_t, std::size_t> NumberIndex::EqualRange(std::string_view codeField) const
{
    if (!wide) {
        if (!IsPackable(codeField))
            return {0, 0}; // every entry's code is digits and blanks
        const uint64_t code = PackCode(codeField);
        // Every entry of this code lies between code << 24 and (code + 1) << 24, whatever its
        // number key, so two lower bounds mark out its run.
        const auto first = std::lower_bound(packed.begin(), packed.end(), code << kNumberBits);
        const auto last = std::lower_bound(first, packed.end(), (code + 1) << kNumberBits);
        return {static_cast<std::size_t>(first - packed.begin()), static_cast<std::size_t>(last - packed.begin())};
    }
    using Code = std::array<char16_t, kCodeLength>;
    const Code code = FirstCharacters(text::ToUtf16(codeField));
    // The search value is converted and padded exactly as Add converts codes, and the comparison
    // looks at the code alone, so the two bounds cover every entry of that code.
    const auto first = std::lower_bound(wideEntries.begin(), wideEntries.end(), code,
                                        [](const WideEntry& entry, const Code& c) { return entry.code < c; });
    const auto last = std::upper_bound(first, wideEntries.end(), code,
                                       [](const Code& c, const WideEntry& entry) { return c < entry.code; });
    return {static_cast<std::size_t>(first - wideEntries.begin()),
            static_cast<std::size_t>(last - wideEntries.begin())};
}

std::size_t NumberIndex::CodeCount() const
{
    std::size_t codes = 0;
    if (!wide) {
        // Counts runs of equal codes, so it relies on the sorted order; for example, codes A, A, B
        // give 2.
        for (std::size_t i = 0; i < packed.size(); ++i)
            if (i == 0 || packed[i] >> kNumberBits != packed[i - 1] >> kNumberBits)
                ++codes;
        return codes;
    }
    for (std::size_t i = 0; i < wideEntries.size(); ++i)
        if (i == 0 || wideEntries[i].code != wideEntries[i - 1].code)
            ++codes;
    return codes;
}

} // namespace rebuild
