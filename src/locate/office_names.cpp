/*
 * Builds and searches an index of office names read from a record file. Read folds every record's
 * name and stores each text once in a shared string. It files the distinct names in an
 * open-addressing hash table whose slots point at name entries, each owning a contiguous run of
 * office numbers, and a length bitset and a table of hashed last-character pairs turn most lookups
 * away early. Find, FindAtEnd and FindAtStart probe that table for a whole text, its suffixes or
 * its prefixes. A sorted list of names stripped of titles, and the same list over the reversed
 * text, serve FindByName's binary searches; before Read, every search finds nothing.
 */
#include "locate/office_names.h"

#include "locate/address_folding.h"
#include "locate/city_towns.h"
#include "store/office_records.h"
#include "text/codec.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace locate {
namespace {

// A company's legal form as the folding writes it: before or after its name, and left out by
// most who write the name.
constexpr std::u16string_view kLegalForms[] = {u"株式会社", u"有限会社", u"合同会社", u"合資会社", u"合名会社",
                                               u"(株)",     u"(有)",     u"(同)",     u"(資)",     u"(名)"};

// Strips at most one legal form, trying each form in list order at the start and then at the end.
// A form is stripped only from a longer name, so the result is never empty: 株式会社 alone stays
// whole, while トヨタ株式会社 gives トヨタ. The result is a view into `name`, which Read uses to find the
// shorter name's offset in `keys`.
std::u16string_view WithoutLegalForm(std::u16string_view name)
{
    for (std::u16string_view form : kLegalForms) {
        if (name.size() > form.size() && name.starts_with(form))
            return name.substr(form.size());
        if (name.size() > form.size() && name.ends_with(form))
            return name.substr(0, name.size() - form.size());
    }
    return name;
}

// Shorter names are words of addresses as much as names.
constexpr std::size_t kShortestOfficeName = 2;

// What lists write before, inside or after a name or leave out, folded; longer ones first, so
// that 医療法人社団 goes whole rather than leaving 社団.
constexpr std::u16string_view kTitles[] = {
    u"特定非営利活動法人", u"地方独立行政法人", u"国立研究開発法人", u"国立大学法人", u"公立大学法人",
    u"独立行政法人", u"一般社団法人", u"一般財団法人", u"公益社団法人", u"公益財団法人", u"社会福祉法人",
    u"社会医療法人", u"医療法人社団", u"医療法人財団", u"医療法人", u"学校法人", u"宗教法人", u"財団法人",
    u"社団法人", u"株式会社", u"有限会社", u"合同会社", u"合資会社", u"合名会社", u"(一社)", u"(一財)",
    u"(公社)", u"(公財)", u"(特非)", u"(株)", u"(有)", u"(同)", u"(資)", u"(名)", u"(学)", u"(医)",
    u"(独)", u"(財)", u"(社)", u"(福)", u"(宗)"};

// Words after a name that make its office the main one of those that share the name.
constexpr std::u16string_view kMainOfficeWords[] = {u"本部", u"本社", u"本店", u"事務局", u"本庁", u"本館"};

// True when any main office word appears anywhere in `rest`, not only at its start: given 東京大学,
// the office 東京大学本部事務組織 leaves 本部事務組織, which contains 本部.
bool NamesTheMainOffice(std::u16string_view rest)
{
    return std::any_of(std::begin(kMainOfficeWords), std::end(kMainOfficeWords),
                       [&](std::u16string_view word) { return rest.find(word) != std::u16string_view::npos; });
}

// A name given this short names too many offices by their names' ends (大学, 病院).
constexpr std::size_t kShortestNameAtEnd = 4;

} // namespace

// Erases every occurrence of every title wherever it stands, longest titles first, resuming each
// search at the erased position. When fewer than kShortestOfficeName characters would remain, the
// folded name is kept whole, so (株) alone is not reduced to nothing.
std::u16string OfficeNames::Bare(std::u16string_view folded)
{
    std::u16string bare(folded);
    for (std::u16string_view title : kTitles)
        for (std::size_t at = bare.find(title); at != std::u16string::npos; at = bare.find(title, at))
            bare.erase(at, title.size());
    return bare.size() >= kShortestOfficeName ? bare : std::u16string(folded);
}

// Fills `out` in order of fit. First come offices with the same bare name, then those whose whole
// bare name is a proper prefix of the given one (longest prefix first), then names that begin with
// the given one and carry a main office word after it. Next come names ending with the given one,
// only for givens of at least kShortestNameAtEnd characters, and last the other names beginning
// with it. Each step stops once `out` holds `limit` entries; both sides are bare, so 株式会社トヨタ and
// トヨタ compare equal.
void OfficeNames::FindByName(std::u16string_view folded, std::size_t limit, std::vector<NameMatch>& out) const
{
    out.clear();
    const std::u16string given = Bare(folded);
    if (given.size() < kShortestOfficeName || given.size() > kLongestOfficeName || bareNames.empty())
        return;
    // A mixed-type comparator lets lower_bound search the sorted BareName entries by plain text;
    // equal texts sit together, ordered by office from Read's sort.
    const auto byName = [this](const BareName& name, std::u16string_view text) { return Text(name) < text; };
    const auto add = [&](std::u16string_view name, NameFit fit) {
        for (auto it = std::lower_bound(bareNames.begin(), bareNames.end(), name, byName);
             it != bareNames.end() && Text(*it) == name && out.size() < limit; ++it)
            out.push_back({it->office, fit});
    };
    add(given, NameFit::Same);
    // Every proper prefix down to kShortestOfficeName: given トヨタ自動車本社, an office named トヨタ自動車 is
    // found as OfficeFirst. A given of two characters runs no step.
    for (std::size_t length = given.size() - 1; length >= kShortestOfficeName; --length)
        add(std::u16string_view(given).substr(0, length), NameFit::OfficeFirst);
    // The names that begin with the one given: a main office's first, the others after the
    // names that end with it.
    std::vector<NameMatch> longer;
    // upper_bound skips names equal to the given one, already added as Same; longer names that
    // begin with it sort right after. Main office names go to `out` at once while the others wait
    // in `longer`, which the limit test also counts.
    for (auto it = std::upper_bound(bareNames.begin(), bareNames.end(), given,
                                    [this](std::u16string_view text, const BareName& name) { return text < Text(name); });
         it != bareNames.end() && Text(*it).starts_with(given) && out.size() + longer.size() < limit; ++it) {
        if (NamesTheMainOffice(Text(*it).substr(given.size())))
            out.push_back({it->office, NameFit::MainOffice});
        else
            longer.push_back({it->office, NameFit::GivenFirst});
    }
    // A name ends with the given text exactly when its reversed text begins with the reversed
    // given one, so the same sorted prefix scan works on the reversed index; upper_bound again
    // skips exact equals.
    if (given.size() >= kShortestNameAtEnd) {
        const std::u16string backwards(given.rbegin(), given.rend());
        const auto reversed = [this](const BareName& name) {
            return std::u16string_view(reversedKeys).substr(name.at, name.length);
        };
        for (auto it = std::upper_bound(reversedNames.begin(), reversedNames.end(), backwards,
                                        [&](std::u16string_view text, const BareName& name) { return text < reversed(name); });
             it != reversedNames.end() && reversed(*it).starts_with(backwards) && out.size() < limit; ++it)
            out.push_back({it->office, NameFit::GivenLast});
    }
    // Names that merely begin with the given one come last and fill only what room the limit
    // leaves.
    for (const NameMatch& match : longer)
        if (out.size() < limit)
            out.push_back(match);
}

// Maps the last two characters to one of the 65536 entries of `endings`; different pairs may share
// an entry, which only lets a text through to the full Lookup. Read and FindAtEnd must compute it
// the same way.
std::size_t OfficeNames::EndingBit(char16_t last, char16_t beforeLast)
{
    return (static_cast<std::size_t>(beforeLast) * 0x9E37u ^ last) & 0xFFFFu;
}

// Rebuilds every table from scratch. A fault from holding the records is returned with the object
// left empty; otherwise the result is an empty Fault.
store::Fault OfficeNames::Read(const store::RecordFile& officeFile)
{
    *this = OfficeNames();
    store::HeldRecords held;
    if (store::Fault fault = officeFile.Hold(officeFile.RecordCount(), held))
        return fault;
    // Every folded name goes into `keys` once; the entries point into it, so that sorting them
    // moves no text.
    struct Found
    {
        uint32_t at = 0;
        uint16_t length = 0;
        int32_t office = 0;
    };
    std::vector<Found> found;
    // The reserves are estimates; appends grow past them when needed.
    found.reserve(static_cast<std::size_t>(held.Count()) * 3 / 2);
    keys.reserve(static_cast<std::size_t>(held.Count()) * 12);
    bareNames.reserve(static_cast<std::size_t>(held.Count()));
    bareKeys.reserve(static_cast<std::size_t>(held.Count()) * 10);
    std::u16string folded;
    // Files one name, a span of `keys`, for an office unless it is too short, too long, or made
    // only of digits and hyphens.
    auto add = [&](std::size_t at, std::size_t length, int32_t office) {
        // A name of numbers alone (株式会社 一六, folded to 16) is an address's numbers as much.
        const std::u16string_view key = std::u16string_view(keys).substr(at, length);
        const bool numbers = std::all_of(key.begin(), key.end(), [](char16_t c) { return IsAsciiDigit(c) || c == u'-'; });
        if (length >= kShortestOfficeName && length <= kLongestOfficeName && !numbers)
            found.push_back({static_cast<uint32_t>(at), static_cast<uint16_t>(length), office});
    };
    // Records are numbered from 1, and that number is the office stored with each of its names.
    for (int32_t n = 1; n <= held.Count(); ++n) {
        const std::string_view name = store::Text(store::FieldBytes(held.Record(n), store::kOfficeName));
        if (name.empty())
            continue;
        FoldName(text::ToUtf16(name), folded);
        // The full folded name is appended once. The form without its legal form is a sub-span of
        // that same text, placed by the offset of its view into `folded`, so it adds no text.
        const std::size_t at = keys.size();
        keys += folded;
        add(at, folded.size(), n);
        const std::u16string_view shorter = WithoutLegalForm(folded);
        if (shorter.size() != folded.size())
            add(at + static_cast<std::size_t>(shorter.data() - folded.data()), shorter.size(), n);
        // The bare form is kept only when it fits kLongestOfficeName, a limit FindByName also puts
        // on the given name.
        const std::u16string bare = Bare(folded);
        if (bare.size() <= kLongestOfficeName) {
            bareNames.push_back({static_cast<uint32_t>(bareKeys.size()), static_cast<uint16_t>(bare.size()), n});
            bareKeys += bare;
        }
    }
    // Sorted by text, then office, so equal names form one run in file order for the binary
    // searches.
    std::sort(bareNames.begin(), bareNames.end(), [this](const BareName& a, const BareName& b) {
        const int order = Text(a).compare(Text(b));
        return order != 0 ? order < 0 : a.office < b.office;
    });
    // Reversing all of bareKeys reverses each name in place: a name at `at` of `length` characters
    // lies reversed at size - at - length. Example: in bareKeys ABCD, name BC at 1 with length 2
    // lies as CB at 4 - 1 - 2 = 1 of DCBA.
    reversedKeys.assign(bareKeys.rbegin(), bareKeys.rend());
    reversedNames = bareNames;
    for (BareName& name : reversedNames)
        name.at = static_cast<uint32_t>(bareKeys.size() - name.at - name.length);
    const auto reversed = [this](const BareName& name) {
        return std::u16string_view(reversedKeys).substr(name.at, name.length);
    };
    std::sort(reversedNames.begin(), reversedNames.end(), [&](const BareName& a, const BareName& b) {
        const int order = reversed(a).compare(reversed(b));
        return order != 0 ? order < 0 : a.office < b.office;
    });
    const auto text = [this](const Found& f) { return std::u16string_view(keys).substr(f.at, f.length); };

    // Each distinct name once in the table, its offices counted, then laid out name by name in
    // file order; no sort.
    std::size_t slotCount = 4;
    // A power of two of at least 4 and at least twice the entries, so masking replaces modulo and
    // at least half the slots stay empty, which ends every probe. Example: 3 entries give 4 < 6,
    // so 8 slots and mask 7.
    while (slotCount < found.size() * 2)
        slotCount *= 2;
    const std::size_t mask = slotCount - 1;
    slots.assign(slotCount, -1);
    endings.assign(std::size_t{1} << 16, false);
    std::vector<int32_t> nameOf(found.size());
    // Linear probing steps on while a slot holds a different name. A new name takes the empty slot
    // and is recorded in `lengths` and `endings`; every name has at least two characters, so
    // key.size() - 2 is valid.
    for (std::size_t k = 0; k < found.size(); ++k) {
        const std::u16string_view key = text(found[k]);
        std::size_t i = static_cast<std::size_t>(CityTowns::HashOf(key)) & mask;
        while (slots[i] >= 0 && Text(names[static_cast<std::size_t>(slots[i])]) != key)
            i = (i + 1) & mask;
        if (slots[i] < 0) {
            slots[i] = static_cast<int32_t>(names.size());
            names.push_back(Name{found[k].at, found[k].length, 0, 0});
            lengths.set(key.size());
            endings[EndingBit(key[key.size() - 1], key[key.size() - 2])] = true;
        }
        nameOf[k] = slots[i];
        ++names[static_cast<std::size_t>(slots[i])].officeCount;
    }
    // Counting sort: each officeCount becomes the name's running start and is then zeroed to serve
    // as its fill position. Example: counts 2, 1, 3 give firstOffice 0, 2, 3. Filling in `found`
    // order keeps each name's offices in file order.
    int32_t first = 0;
    for (Name& name : names) {
        name.firstOffice = first;
        first += name.officeCount;
        name.officeCount = 0;
    }
    offices.resize(found.size());
    for (std::size_t k = 0; k < found.size(); ++k) {
        Name& name = names[static_cast<std::size_t>(nameOf[k])];
        offices[static_cast<std::size_t>(name.firstOffice + name.officeCount++)] = found[k].office;
    }
    return {};
}

// Probes with the same linear steps Read used, so `hash` must be CityTowns::HashOf of `name`.
// Texts are compared to tell hash collisions apart, and an empty slot, which Read always leaves,
// ends the search.
std::span<const int32_t> OfficeNames::Lookup(std::u16string_view name, uint64_t hash) const
{
    if (slots.empty())
        return {};
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
        const int32_t n = slots[i];
        if (n < 0)
            return {};
        const Name& found = names[static_cast<std::size_t>(n)];
        if (Text(found) == name)
            return std::span<const int32_t>(offices).subspan(static_cast<std::size_t>(found.firstOffice),
                                                             static_cast<std::size_t>(found.officeCount));
    }
}

std::span<const int32_t> OfficeNames::Find(std::u16string_view name) const
{
    // The `lengths` bitset turns away any length no stored name has, before hashing.
    if (name.size() > kLongestOfficeName || !lengths.test(name.size()))
        return {};
    return Lookup(name, CityTowns::HashOf(name));
}

// Tries suffixes from the longest possible down to kShortestOfficeName and returns the first
// stored name found, hence the longest. Suffixes stop at n - 1 characters, so a text that is
// itself a name finds at most a shorter one. The `endings` test uses the text's last two
// characters, which every suffix shares.
std::span<const int32_t> OfficeNames::FindAtEnd(std::u16string_view text, std::size_t& length) const
{
    length = 0;
    const std::size_t n = text.size();
    if (names.empty() || n <= kShortestOfficeName || !endings[EndingBit(text[n - 1], text[n - 2])])
        return {};
    for (std::size_t l = std::min(kLongestOfficeName, n - 1); l >= kShortestOfficeName; --l) {
        if (!lengths.test(l))
            continue;
        const std::u16string_view name = text.substr(n - l);
        if (const std::span<const int32_t> found = Lookup(name, CityTowns::HashOf(name)); !found.empty()) {
            length = l;
            return found;
        }
    }
    return {};
}

// Grows the prefix one character at a time, extending the hash with HashStep rather than
// rehashing; Lookup needs this to equal CityTowns::HashOf of the same prefix. Each stored prefix
// found replaces `best`, so the longest wins. Prefixes stop one short of the text, and an empty
// text searches nothing.
std::span<const int32_t> OfficeNames::FindAtStart(std::u16string_view text, std::size_t& length) const
{
    length = 0;
    std::span<const int32_t> best;
    const std::size_t longest = std::min(kLongestOfficeName, text.size() > 0 ? text.size() - 1 : 0);
    uint64_t hash = CityTowns::kHashStart;
    for (std::size_t l = 1; l <= longest; ++l) {
        hash = CityTowns::HashStep(hash, text[l - 1]);
        if (l < kShortestOfficeName || !lengths.test(l))
            continue;
        if (const std::span<const int32_t> found = Lookup(text.substr(0, l), hash); !found.empty()) {
            best = found;
            length = l;
        }
    }
    return best;
}

} // namespace locate
