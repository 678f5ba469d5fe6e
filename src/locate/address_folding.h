#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Addresses as people write them and names as the post office stores them, folded to one form
// so that they compare: the resolver folds both sides the same way.
namespace locate {

// 〇 一 二 三 四 五 六 七 八 九 十 百 千: a character that starts a number written in kanji.
bool IsKanjiNumeral(char16_t c);

// The value of a number written in kanji: 十, 百, 千 and 万 as place values (千二百三十四 is
// 1234, 十 is 10), a run of digits alone read digit by digit (二〇一 is 201). Empty when the
// text holds another character, is empty, or the value passes 999,999,999.
std::optional<int64_t> KanjiNumberValue(std::u16string_view numerals);

// A folded text without its blanks; blankBefore[i] tells whether a blank stood before
// character i (the last entry, at text.size(), whether one ended the text). Where asked for,
// places[i] is where character i comes from in the text as written.
struct FoldedText
{
    std::u16string text;
    std::vector<bool> blankBefore;
    std::vector<uint32_t> places;
};

// A kanji that addresses and the post office's data write for one another (髙 for 高, 鰺 for
// 鯵), and the form both are folded to.
struct KanjiVariant
{
    char16_t variant;
    char16_t folded;
};

// The variants folded, sorted by variant. None of them makes two names of one city, or two
// cities' names, the same.
std::span<const KanjiVariant> KanjiVariants();

// The folding: NFKC with case folding (full-width letters and digits become ASCII, half-width
// katakana full-width, capitals small); every dash and a long-vowel mark or 一 between digits
// become "-"; ヶ, ヵ, が and ケ become ケ, ノ becomes の, ッ becomes ツ; the variant kanji become
// their folded form; a number in kanji becomes its decimal digits; blanks are dropped (and noted).
// withPlaces fills FoldedText::places (the text is then normalised a character at a time, which
// gives the same folding).
FoldedText FoldAddress(std::u16string_view text, bool withPlaces = false);

// The folded text alone, for names; the second form reuses `folded`'s storage.
std::u16string FoldName(std::u16string_view name);
void FoldName(std::u16string_view name, std::u16string& folded);

// The folding of a town as the data writes it, before it is split into its name and note:
// numbers in kanji stay, for in the notes they are names (中六, 五条通) and the note's own
// numbers are digits. The parts found are then folded with FoldName.
std::u16string FoldNote(std::u16string_view note);

inline bool IsAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Past a code written before the address: 〒106-0032 東京都港区…, or the code alone in one of its
// whole forms (106-0032, 1060032), which `code` gets. Blanks are gone from the folded text.
inline std::size_t SkipWrittenCode(std::u16string_view text, std::u16string& code)
{
    code.clear();
    const bool mark = text.starts_with(u"〒");
    std::size_t at = mark ? 1 : 0;
    const std::size_t first = at;
    std::u16string digits;
    while (at < text.size() && (IsAsciiDigit(text[at]) || text[at] == u'-')) {
        if (text[at] != u'-')
            digits.push_back(text[at]);
        ++at;
    }
    const std::u16string_view written = text.substr(first, at - first);
    const bool whole = digits.size() == 7 &&
                       (written.size() == 7 || (written.size() == 8 && written[3] == u'-' && written.find(u'-', 4) ==
                                                                                                  std::u16string::npos));
    if (whole)
        code = std::move(digits);
    if (mark)
        return at;
    return whole && at < text.size() ? at : 0;
}

// Ideographs (the CJK blocks) and hiragana: characters that continue a Japanese name.
bool IsNameCharacter(char16_t c);

} // namespace locate
