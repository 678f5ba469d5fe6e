#include "locate/address_folding.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include <string>
#include <vector>

namespace locate {
namespace {

int KanjiDigit(char16_t c)
{
    switch (c) {
    case u'〇':
        return 0;
    case u'一':
        return 1;
    case u'二':
        return 2;
    case u'三':
        return 3;
    case u'四':
        return 4;
    case u'五':
        return 5;
    case u'六':
        return 6;
    case u'七':
        return 7;
    case u'八':
        return 8;
    case u'九':
        return 9;
    default:
        return -1;
    }
}

int64_t KanjiPlace(char16_t c)
{
    switch (c) {
    case u'十':
        return 10;
    case u'百':
        return 100;
    case u'千':
        return 1000;
    default:
        return 0;
    }
}

constexpr int64_t kLargestValue = 999'999'999;

// NFKC with case folding through ICU, into `out` when the text needs it; false when the text
// is folded already (most names are) or ICU failed.
bool NfkcCasefold(std::u16string_view text, std::u16string& out)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* normalizer = unorm2_getNFKCCasefoldInstance(&status);
    if (U_FAILURE(status) || text.size() > static_cast<std::size_t>(INT32_MAX / 4))
        return false;
    const auto length = static_cast<int32_t>(text.size());
    const int32_t done = unorm2_spanQuickCheckYes(normalizer, text.data(), length, &status);
    if (U_FAILURE(status) || done == length)
        return false;
    // Only the part after the folded start needs the normaliser. Folding rarely grows a text
    // more than threefold; a longer result is asked for again.
    std::u16string rest(static_cast<std::size_t>(length - done) * 3 + 8, u'\0');
    int32_t written = unorm2_normalize(normalizer, text.data() + done, length - done, rest.data(),
                                       static_cast<int32_t>(rest.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        rest.assign(static_cast<std::size_t>(written), u'\0');
        written = unorm2_normalize(normalizer, text.data() + done, length - done, rest.data(),
                                   static_cast<int32_t>(rest.size()), &status);
    }
    if (U_FAILURE(status))
        return false;
    rest.resize(static_cast<std::size_t>(written));
    out.assign(text.substr(0, static_cast<std::size_t>(done)));
    out += rest;
    return true;
}

bool IsBlank(char16_t c)
{
    return u_isUWhiteSpace(c) != 0 || c == u'\0';
}

// Dashes by their Unicode property; the wave dash reads as a range, not a dash.
bool IsDash(char16_t c)
{
    return c != u'〜' && c != u'~' && u_hasBinaryProperty(c, UCHAR_DASH) != 0;
}

} // namespace

bool IsKanjiNumeral(char16_t c)
{
    return KanjiDigit(c) >= 0 || KanjiPlace(c) > 0;
}

std::optional<int64_t> KanjiNumberValue(std::u16string_view numerals)
{
    if (numerals.empty())
        return std::nullopt;
    bool placed = false;
    for (char16_t c : numerals) {
        if (KanjiPlace(c) > 0 || c == u'万')
            placed = true;
        else if (KanjiDigit(c) < 0)
            return std::nullopt;
    }
    if (!placed) {
        int64_t value = 0;
        for (char16_t c : numerals) {
            value = value * 10 + KanjiDigit(c);
            if (value > kLargestValue)
                return std::nullopt;
        }
        return value;
    }
    // total: the ten thousands and above; section: below them; digit: waiting for its place.
    int64_t total = 0, section = 0, digit = -1;
    for (char16_t c : numerals) {
        if (const int d = KanjiDigit(c); d >= 0) {
            digit = digit < 0 ? d : digit * 10 + d;
        } else if (c == u'万') {
            total += (section + (digit < 0 ? 0 : digit)) * 10000;
            section = 0;
            digit = -1;
        } else {
            section += (digit < 0 ? 1 : digit) * KanjiPlace(c);
            digit = -1;
        }
        if (total > kLargestValue || section > kLargestValue || digit > kLargestValue)
            return std::nullopt;
    }
    const int64_t value = total + section + (digit < 0 ? 0 : digit);
    if (value > kLargestValue)
        return std::nullopt;
    return value;
}

bool IsNameCharacter(char16_t c)
{
    return (c >= 0x3041 && c <= 0x309F) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xD800 && c <= 0xDFFF) || c == u'々' || c == u'〆';
}

namespace {

// The folding of FoldAddress into `out`; where blanks stood goes to `blanks` when given.
void Fold(std::u16string_view input, std::u16string& out, std::vector<bool>* blanks, bool readKanjiNumbers = true)
{
    std::u16string normalized;
    const std::u16string_view s = NfkcCasefold(input, normalized) ? std::u16string_view(normalized) : input;
    out.clear();
    out.reserve(s.size());
    if (blanks) {
        blanks->clear();
        blanks->reserve(s.size() + 1);
    }
    bool blank = false;
    auto push = [&](char16_t c) {
        out.push_back(c);
        if (blanks)
            blanks->push_back(blank);
        blank = false;
    };
    // A digit just written, with no blank since.
    auto afterDigit = [&] { return !blank && !out.empty() && IsAsciiDigit(out.back()); };
    auto digitAt = [&](std::size_t i) { return i < s.size() && (IsAsciiDigit(s[i]) || IsKanjiNumeral(s[i])); };

    for (std::size_t i = 0; i < s.size();) {
        const char16_t c = s[i];
        if (c < 0x80 && c != u'-' && c > u' ') {
            push(c);
            ++i;
            continue;
        }
        // Kana and ideographs need no property lookup; of them only these few fold.
        const bool plain = c >= 0x3041 && c <= 0x9FFF && c != u'゠' && c != u'ー' && c != u'ヶ' && c != u'ヵ' &&
                           c != u'が' && c != u'ノ' && c != u'ッ' && (!readKanjiNumbers || !IsKanjiNumeral(c));
        if (plain) {
            push(c);
            ++i;
            continue;
        }
        if (IsBlank(c)) {
            blank = true;
            ++i;
            continue;
        }
        if (readKanjiNumbers && IsKanjiNumeral(c)) {
            std::size_t j = i + 1;
            while (j < s.size() && (IsKanjiNumeral(s[j]) || s[j] == u'万'))
                ++j;
            // 一 between two digits is a dash typed through the wrong key.
            if (c == u'一' && j == i + 1 && afterDigit() && j < s.size() && IsAsciiDigit(s[j])) {
                push(u'-');
            } else if (const std::optional<int64_t> value = KanjiNumberValue(s.substr(i, j - i))) {
                char digits[16];
                int n = 0;
                for (int64_t v = *value; n == 0 || v > 0; v /= 10)
                    digits[n++] = static_cast<char>('0' + v % 10);
                while (n > 0)
                    push(static_cast<char16_t>(digits[--n]));
            } else {
                for (std::size_t k = i; k < j; ++k)
                    push(s[k]);
            }
            i = j;
            continue;
        }
        char16_t folded = c;
        if (IsDash(c) || (c == u'ー' && afterDigit() && digitAt(i + 1)))
            folded = u'-';
        else if (c == u'ヶ' || c == u'ヵ' || c == u'が')
            folded = u'ケ';
        else if (c == u'ノ')
            folded = u'の';
        else if (c == u'ッ')
            folded = u'ツ';
        push(folded);
        ++i;
    }
    if (blanks)
        blanks->push_back(blank);
}

} // namespace

FoldedText FoldAddress(std::u16string_view input)
{
    FoldedText folded;
    Fold(input, folded.text, &folded.blankBefore);
    return folded;
}

std::u16string FoldName(std::u16string_view name)
{
    std::u16string folded;
    Fold(name, folded, nullptr);
    return folded;
}

void FoldName(std::u16string_view name, std::u16string& folded)
{
    Fold(name, folded, nullptr);
}

std::u16string FoldNote(std::u16string_view note)
{
    std::u16string folded;
    Fold(note, folded, nullptr, false);
    return folded;
}

} // namespace locate
