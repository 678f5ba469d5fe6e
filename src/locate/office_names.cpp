#include "locate/office_names.h"

#include "locate/address_folding.h"
#include "locate/city_towns.h"
#include "store/office_records.h"
#include "text/codec.h"

#include <algorithm>
#include <utility>

namespace locate {
namespace {

// A company's legal form as the folding writes it: before or after its name, and left out by
// most who write the name.
constexpr std::u16string_view kLegalForms[] = {u"株式会社", u"有限会社", u"合同会社", u"合資会社", u"合名会社",
                                               u"(株)",     u"(有)",     u"(同)",     u"(資)",     u"(名)"};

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

} // namespace

std::size_t OfficeNames::EndingBit(char16_t last, char16_t beforeLast)
{
    return (static_cast<std::size_t>(beforeLast) * 0x9E37u ^ last) & 0xFFFFu;
}

store::Fault OfficeNames::Read(const store::RecordFile& officeFile)
{
    *this = OfficeNames();
    store::HeldRecords held;
    if (store::Fault fault = officeFile.Hold(officeFile.RecordCount(), held))
        return fault;
    std::vector<std::pair<std::u16string, int32_t>> found;
    found.reserve(static_cast<std::size_t>(held.Count()) * 3 / 2);
    std::u16string folded;
    auto add = [&](std::u16string_view name, int32_t office) {
        if (name.size() >= kShortestOfficeName && name.size() <= kLongestOfficeName)
            found.emplace_back(name, office);
    };
    for (int32_t n = 1; n <= held.Count(); ++n) {
        const std::string_view name = store::Text(store::FieldBytes(held.Record(n), store::kOfficeName));
        if (name.empty())
            continue;
        FoldName(text::ToUtf16(name), folded);
        add(folded, n);
        if (const std::u16string_view shorter = WithoutLegalForm(folded); shorter.size() != folded.size())
            add(shorter, n);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());

    endings.assign(std::size_t{1} << 16, false);
    for (std::size_t i = 0; i < found.size();) {
        const std::u16string& key = found[i].first;
        Name name;
        name.at = static_cast<uint32_t>(keys.size());
        name.length = static_cast<uint16_t>(key.size());
        name.firstOffice = static_cast<int32_t>(offices.size());
        for (; i < found.size() && found[i].first == key; ++i)
            offices.push_back(found[i].second);
        name.officeCount = static_cast<int32_t>(offices.size()) - name.firstOffice;
        keys += key;
        names.push_back(name);
        lengths.set(key.size());
        endings[EndingBit(key[key.size() - 1], key[key.size() - 2])] = true;
    }
    std::size_t slotCount = 4;
    while (slotCount < names.size() * 2)
        slotCount *= 2;
    slots.assign(slotCount, -1);
    for (std::size_t n = 0; n < names.size(); ++n) {
        std::size_t i = static_cast<std::size_t>(CityTowns::HashOf(Text(names[n]))) & (slotCount - 1);
        while (slots[i] >= 0)
            i = (i + 1) & (slotCount - 1);
        slots[i] = static_cast<int32_t>(n);
    }
    return {};
}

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
    if (name.size() > kLongestOfficeName || !lengths.test(name.size()))
        return {};
    return Lookup(name, CityTowns::HashOf(name));
}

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
