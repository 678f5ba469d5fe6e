#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Readings: the half-width katakana of the post office's files, shown in the forms people write
// furigana in.
namespace text {

enum class KanaForm : uint8_t
{
    Katakana, // full-width katakana, as the post office's UTF-8 edition writes them: ロッポンギ
    Hiragana, // ろっぽんぎ
    HalfWidth, // as the files give them: ﾛｯﾎﾟﾝｷﾞ
};

// A reading kept in code page 932 (half-width katakana, digits, letters, signs) in UTF-8, in the
// form asked for. Full-width: the mapping of ToFullWidth (voiced marks joined to their kana,
// digits, letters and signs full-width, a blank ideographic), made from a table, since batches
// show a reading for every answer; a character beyond it is mapped by ToFullWidth. Hiragana: the
// same with every katakana that has a hiragana form in that form.
std::string ReadingText(std::string_view cp932Reading, KanaForm form);

// Text in full-width katakana (UTF-8, a furigana as ReadingText gives it, with what is written
// as it stands between the readings) in the form asked for: hiragana as ToHiragana makes it;
// half-width as ToHalfWidth makes it, the rest of the text half-width too, as forms that ask
// for half-width kana want it.
std::string KatakanaText(std::string_view utf8Katakana, KanaForm form);

// Text in code page 932 with its full-width katakana, digits, letters and signs half-width, as
// ToHalfWidth maps them (voiced marks apart), from the same table as ReadingText: a search by
// reading makes its key with it at every search, where loading the transliterator would cost
// more than the search. A character beyond the table is mapped by ToHalfWidth. nullopt for text
// that code page 932 cannot hold.
std::optional<std::string> HalfWidthReading(std::u16string_view text);

// Full-width katakana in hiragana; other characters stay.
std::u16string ToHiragana(std::u16string_view text);
// Hiragana in full-width katakana; other characters stay.
std::u16string ToKatakana(std::u16string_view text);

} // namespace text
