#include "lookup/address_pattern.h"

#include "text/codec.h"

#include <vector>

namespace lookup {
namespace {

// Every character that code page 932 writes in two ways is written in its preferred form
// with one of these pairs (NEC row 13, IBM extensions, and a run of math symbols in row 1).
// Only these need the costly lookup in text::HasTwoForms.
bool MayHaveTwoForms(unsigned char lead, unsigned char trail)
{
    return lead == 0x87 || lead >= 0xFA || (lead == 0x81 && trail >= 0xBE && trail <= 0xE7);
}

} // namespace

AddressPattern MakePattern(std::u16string_view searchText, std::size_t maxBytes)
{
    AddressPattern pattern;
    if (searchText.empty()) {
        pattern.kind = AddressPattern::Kind::All;
        return pattern;
    }
    const std::optional<std::string> encoded = text::FromUtf16(searchText);
    // A character whose form decodes to another character never appears in decoded text.
    if (!encoded || encoded->size() > std::min(maxBytes, kMaxPatternBytes) || text::ToUtf16(*encoded) != searchText)
        return pattern;
    const std::string& bytes = *encoded;

    // Character k of the text is the k-th character of its code page 932 form.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < bytes.size(); i += text::CharLength(bytes, i))
        starts.push_back(i);
    starts.push_back(bytes.size());
    if (starts.size() != searchText.size() + 1)
        return pattern;

    // The longest run of characters with one form each.
    std::size_t bestFirst = 0, bestCount = 0, runFirst = 0;
    bool twoForms = false;
    for (std::size_t k = 0; k <= searchText.size(); ++k) {
        const bool breaks =
            k == searchText.size() || (starts[k + 1] - starts[k] == 2 &&
                                       MayHaveTwoForms(static_cast<unsigned char>(bytes[starts[k]]),
                                                       static_cast<unsigned char>(bytes[starts[k] + 1])) &&
                                       text::HasTwoForms(searchText[k]));
        if (!breaks)
            continue;
        if (k - runFirst > bestCount) {
            bestFirst = runFirst;
            bestCount = k - runFirst;
        }
        runFirst = k + 1;
        twoForms = twoForms || k < searchText.size();
    }
    if (!twoForms) {
        pattern.kind = AddressPattern::Kind::Bytes;
        pattern.needle = bytes;
        for (std::size_t start : starts)
            pattern.boundaries.set(start);
        return pattern;
    }
    pattern.kind = AddressPattern::Kind::Decode;
    pattern.needle = bytes.substr(starts[bestFirst], starts[bestFirst + bestCount] - starts[bestFirst]);
    pattern.text = std::u16string(searchText);
    return pattern;
}

bool IsCharacterStart(std::string_view field, std::size_t at)
{
    std::size_t i = 0;
    while (i < at)
        i += text::CharLength(field, i);
    return i == at;
}

} // namespace lookup
