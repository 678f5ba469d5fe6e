#include "locate/address_folding.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include <algorithm>
#include <array>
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

// Old, variant and IBM forms of the kanji of city and town names, each with the form in common
// use; those the post office's file holds were each checked against it, so that no city's names
// and no two cities' names fold to one (嶋 stays apart from 島: 鹿嶋市 and 鹿島市 are two cities).
constexpr KanjiVariant kVariants[] = {
    {u'亙', u'亘'}, {u'佛', u'仏'}, {u'假', u'仮'}, {u'傳', u'伝'}, {u'冨', u'富'}, {u'剱', u'剣'}, {u'劔', u'剣'},
    {u'國', u'国'}, {u'圓', u'円'}, {u'埜', u'野'}, {u'增', u'増'}, {u'壺', u'壷'}, {u'實', u'実'}, {u'寶', u'宝'},
    {u'峩', u'峨'}, {u'峯', u'峰'}, {u'崗', u'岡'}, {u'嵜', u'崎'}, {u'嶽', u'岳'}, {u'廣', u'広'}, {u'德', u'徳'},
    {u'惠', u'恵'}, {u'應', u'応'}, {u'挾', u'挟'}, {u'效', u'効'}, {u'曾', u'曽'}, {u'杤', u'栃'}, {u'桒', u'桑'},
    {u'條', u'条'}, {u'榮', u'栄'}, {u'槇', u'槙'}, {u'檜', u'桧'}, {u'檮', u'梼'}, {u'櫻', u'桜'}, {u'淸', u'清'},
    {u'渕', u'淵'}, {u'溪', u'渓'}, {u'澁', u'渋'}, {u'澤', u'沢'}, {u'濱', u'浜'}, {u'濵', u'浜'}, {u'瀧', u'滝'},
    {u'瀨', u'瀬'}, {u'狹', u'狭'}, {u'當', u'当'}, {u'眞', u'真'}, {u'礒', u'磯'}, {u'祗', u'祇'}, {u'禮', u'礼'},
    {u'稱', u'称'}, {u'穗', u'穂'}, {u'竈', u'竃'}, {u'籔', u'藪'}, {u'籠', u'篭'}, {u'縣', u'県'}, {u'繩', u'縄'},
    {u'與', u'与'}, {u'舘', u'館'}, {u'薮', u'藪'}, {u'藏', u'蔵'}, {u'螢', u'蛍'}, {u'豐', u'豊'}, {u'遙', u'遥'},
    {u'邉', u'辺'}, {u'邊', u'辺'}, {u'靑', u'青'}, {u'靜', u'静'}, {u'餘', u'余'}, {u'餠', u'餅'}, {u'驛', u'駅'},
    {u'髙', u'高'}, {u'鰺', u'鯵'}, {u'鶯', u'鴬'}, {u'鷗', u'鴎'}, {u'黑', u'黒'}, {u'齊', u'斉'}, {u'齋', u'斎'},
    {u'龍', u'竜'}, {u'﨑', u'崎'},
};
static_assert(std::is_sorted(std::begin(kVariants), std::end(kVariants),
                             [](const KanjiVariant& a, const KanjiVariant& b) { return a.variant < b.variant; }));

// One bit per character of the basic plane: set for the variants, so that the other kanji of a
// name pass with one look.
constexpr std::array<uint64_t, 1024> kVariantBits = [] {
    std::array<uint64_t, 1024> bits{};
    for (const KanjiVariant& v : kVariants)
        bits[v.variant >> 6] |= uint64_t{1} << (v.variant & 63);
    return bits;
}();

bool IsVariant(char16_t c)
{
    return (kVariantBits[c >> 6] >> (c & 63) & 1) != 0;
}

char16_t FoldVariant(char16_t c)
{
    const auto it = std::lower_bound(std::begin(kVariants), std::end(kVariants), c,
                                     [](const KanjiVariant& v, char16_t key) { return v.variant < key; });
    return it != std::end(kVariants) && it->variant == c ? it->folded : c;
}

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

std::span<const KanjiVariant> KanjiVariants()
{
    return kVariants;
}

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

// Marks that NFKC joins to the character before them.
bool JoinsTheCharacterBefore(char16_t c)
{
    return c == u'\u3099' || c == u'\u309A' || c == u'\uFF9E' || c == u'\uFF9F' || (c >= 0x0300 && c <= 0x036F);
}

// NFKC of the text a character (with the marks it joins) at a time, and where in the text each
// character of the result comes from.
std::u16string NfkcCasefoldPlaced(std::u16string_view text, std::vector<uint32_t>& sourceOf)
{
    std::u16string out;
    std::u16string folded;
    sourceOf.clear();
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = i + 1;
        while (end < text.size() && JoinsTheCharacterBefore(text[end]))
            ++end;
        const std::u16string_view part = text.substr(i, end - i);
        const std::u16string_view normal = NfkcCasefold(part, folded) ? std::u16string_view(folded) : part;
        out += normal;
        sourceOf.insert(sourceOf.end(), normal.size(), static_cast<uint32_t>(i));
        i = end;
    }
    return out;
}

// The folding of FoldAddress into `out`; where blanks stood goes to `blanks` when given, and
// where in the input each character of `out` comes from to `places`.
void Fold(std::u16string_view input, std::u16string& out, std::vector<bool>* blanks, bool readKanjiNumbers = true,
          std::vector<uint32_t>* places = nullptr)
{
    std::u16string normalized;
    std::vector<uint32_t> sourceOf;
    const std::u16string_view s = places != nullptr                      ? (normalized = NfkcCasefoldPlaced(input, sourceOf))
                                  : NfkcCasefold(input, normalized) ? std::u16string_view(normalized)
                                                                    : input;
    if (places != nullptr)
        places->clear();
    std::size_t at = 0; // the character of s being folded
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
        if (places != nullptr)
            places->push_back(sourceOf[at]);
        blank = false;
    };
    // A digit just written, with no blank since.
    auto afterDigit = [&] { return !blank && !out.empty() && IsAsciiDigit(out.back()); };
    auto digitAt = [&](std::size_t i) { return i < s.size() && (IsAsciiDigit(s[i]) || IsKanjiNumeral(s[i])); };

    for (std::size_t i = 0; i < s.size();) {
        const char16_t c = s[i];
        at = i;
        if (c < 0x80 && c != u'-' && c > u' ') {
            push(c);
            ++i;
            continue;
        }
        // Kana and ideographs need no property lookup; of them only these few fold.
        const bool plain = c >= 0x3041 && c <= 0x9FFF && c != u'゠' && c != u'ー' && c != u'ヶ' && c != u'ヵ' &&
                           c != u'が' && c != u'ノ' && c != u'ッ' && !IsVariant(c) &&
                           (!readKanjiNumbers || !IsKanjiNumeral(c));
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
        else if (IsVariant(c))
            folded = FoldVariant(c);
        push(folded);
        ++i;
    }
    if (blanks)
        blanks->push_back(blank);
}

} // namespace

FoldedText FoldAddress(std::u16string_view input, bool withPlaces)
{
    FoldedText folded;
    Fold(input, folded.text, &folded.blankBefore, true, withPlaces ? &folded.places : nullptr);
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
