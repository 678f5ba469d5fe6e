#include "lookup/pasted_code.h"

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

} // namespace lookup
