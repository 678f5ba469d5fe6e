#include "lookup/typed_text.h"

#include "text/fixed_width.h"
#include "text/width_mapping.h"

#include <algorithm>

namespace lookup {
namespace {

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\u00A0' || c == u'\u3000';
}

// The dashes people put between the two groups: hyphen-minus in both widths, the long vowel
// mark in both widths (the usual slip of a Japanese input method), and the Unicode hyphens,
// dashes and minus signs that word processors substitute.
bool IsDash(char16_t c)
{
    switch (c) {
    case u'-':
    case u'\uFF0D': // －
    case u'\u30FC': // ー
    case u'\uFF70': // ｰ
    case u'\u2010': // hyphen
    case u'\u2011': // non-breaking hyphen
    case u'\u2012': // figure dash
    case u'\u2013': // en dash
    case u'\u2014': // em dash
    case u'\u2015': // horizontal bar
    case u'\u2212': // minus sign
    case u'\uFE63': // small hyphen-minus
        return true;
    default:
        return false;
    }
}

// The digit's value as a half-width digit, or 0 when the character is none.
char16_t HalfWidthDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c;
    if (c >= u'\uFF10' && c <= u'\uFF19')
        return static_cast<char16_t>(c - u'\uFF10' + u'0');
    return 0;
}

} // namespace

std::optional<std::u16string> PostcodeFromPastedText(std::u16string_view text)
{
    std::size_t i = 0;
    std::size_t end = text.size();
    auto skipBlanks = [&] {
        while (i < end && IsBlank(text[i]))
            ++i;
    };
    while (end > 0 && IsBlank(text[end - 1]))
        --end;
    skipBlanks();
    if (i < end && text[i] == u'\u3012') { // 〒
        ++i;
        skipBlanks();
    }
    std::u16string digits;
    auto takeDigits = [&](std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) {
            const char16_t digit = i < end ? HalfWidthDigit(text[i]) : 0;
            if (digit == 0)
                return false;
            digits.push_back(digit);
            ++i;
        }
        return true;
    };
    if (!takeDigits(3))
        return std::nullopt;
    skipBlanks();
    if (i < end && IsDash(text[i])) {
        ++i;
        skipBlanks();
    }
    if (!takeDigits(4) || i != end)
        return std::nullopt;
    return digits;
}

bool HasNonDigit(std::u16string_view text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char16_t c) { return !((c >= u'0' && c <= u'9') || (c >= u'\uFF10' && c <= u'\uFF19')); });
}

std::u16string CleanNumberText(std::u16string_view typed)
{
    std::u16string text = text::ToHalfWidth(typed);
    std::erase(text, u'-');
    return text;
}

std::u16string_view CleanAddressText(std::u16string_view typed)
{
    return text::CleanField(typed);
}

std::u16string RemoveCodeDashes(std::u16string_view text)
{
    std::u16string out(text);
    if (out.size() < 4)
        return out;
    const char16_t fourth = out[3];
    if (fourth != u'-' && fourth != u'\u30FC' && fourth != u'\uFF0D')
        return out;
    for (const char16_t dash : {u'-', u'\u30FC', u'\uFF0D'})
        std::erase(out, dash);
    return out;
}

namespace {

TypedSearch NumberSearchOf(std::u16string_view typed)
{
    TypedSearch search;
    search.searchText = CleanNumberText(typed);
    if (HasNonDigit(search.searchText)) {
        // A code as people paste it (〒, a blank for the dash, blanks around it) is still a code.
        if (std::optional<std::u16string> code = PostcodeFromPastedText(typed))
            search.searchText = std::move(*code);
    }
    search.shown = search.searchText;
    search.action = search.searchText.empty()        ? TypedAction::Beep
                    : HasNonDigit(search.searchText) ? TypedAction::NotANumber
                                                     : TypedAction::NumberSearch;
    return search;
}

TypedSearch AddressSearchOf(std::u16string_view typed)
{
    TypedSearch search;
    search.searchText = CleanAddressText(typed);
    search.shown = typed;
    search.action = search.searchText.empty() ? TypedAction::Beep : TypedAction::AddressSearch;
    return search;
}

} // namespace

TypedSearch RouteTypedText(std::u16string_view typed, SearchAsked asked)
{
    switch (asked) {
    case SearchAsked::NumberButton:
        return NumberSearchOf(typed);
    case SearchAsked::AddressButton:
        return AddressSearchOf(typed);
    case SearchAsked::Enter:
        break;
    }
    if (typed.empty())
        return TypedSearch{TypedAction::Nothing, {}, {}};
    const std::u16string cleaned = RemoveCodeDashes(typed);
    if (!HasNonDigit(cleaned) || PostcodeFromPastedText(typed))
        return NumberSearchOf(HasNonDigit(cleaned) ? typed : std::u16string_view(cleaned));
    // The dash rule has run: an address with a dash fourth is searched without its dashes.
    return AddressSearchOf(cleaned);
}

} // namespace lookup
