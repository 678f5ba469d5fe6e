/*
 * Turns readings in code page 932 half-width katakana into full-width katakana or hiragana, and
 * back again, with one table, kKana. FullWidth joins a kana byte with a voiced or semi-voiced mark
 * byte after it when the table has a joined form. HalfWidthReading splits such a joined kana into
 * its kana byte and its mark byte again. Characters the table does not cover go to ToFullWidth or
 * ToHalfWidth. ReadingText and KatakanaText choose the output form from KanaForm.
 */
#include "text/kana.h"

#include "text/codec.h"
#include "text/width_mapping.h"

#include <array>

namespace text {
namespace {

// The full-width forms of code page 932's half-width characters 0xA1 .. 0xDF, and of the kana
// with a voiced (0xDE) or semi-voiced (0xDF) mark after them where one character stands for both;
// 0 where there is none. A mark that joins no kana becomes the combining mark.
struct HalfWidthKana
{
    char16_t plain;
    char16_t voiced;
    char16_t semiVoiced;
};

// Indexed by byte minus 0xA1, one entry per byte from A1 to DF (63 entries).
constexpr std::array<HalfWidthKana, 0xDF - 0xA1 + 1> kKana = {{
    {u'。', 0, 0}, {u'「', 0, 0},      {u'」', 0, 0},      {u'、', 0, 0},      {u'・', 0, 0},      // A1-A5
    {u'ヲ', u'ヺ', 0}, {u'ァ', 0, 0},   {u'ィ', 0, 0},      {u'ゥ', 0, 0},      {u'ェ', 0, 0},      // A6-AA
    {u'ォ', 0, 0}, {u'ャ', 0, 0},      {u'ュ', 0, 0},      {u'ョ', 0, 0},      {u'ッ', 0, 0},      // AB-AF
    {u'ー', 0, 0}, {u'ア', 0, 0},      {u'イ', 0, 0},      {u'ウ', u'ヴ', 0},  {u'エ', 0, 0},      // B0-B4
    {u'オ', 0, 0}, {u'カ', u'ガ', 0},  {u'キ', u'ギ', 0},  {u'ク', u'グ', 0},  {u'ケ', u'ゲ', 0},  // B5-B9
    {u'コ', u'ゴ', 0}, {u'サ', u'ザ', 0}, {u'シ', u'ジ', 0}, {u'ス', u'ズ', 0}, {u'セ', u'ゼ', 0},  // BA-BE
    {u'ソ', u'ゾ', 0}, {u'タ', u'ダ', 0}, {u'チ', u'ヂ', 0}, {u'ツ', u'ヅ', 0}, {u'テ', u'デ', 0},  // BF-C3
    {u'ト', u'ド', 0}, {u'ナ', 0, 0},  {u'ニ', 0, 0},      {u'ヌ', 0, 0},      {u'ネ', 0, 0},      // C4-C8
    {u'ノ', 0, 0}, {u'ハ', u'バ', u'パ'}, {u'ヒ', u'ビ', u'ピ'}, {u'フ', u'ブ', u'プ'},            // C9-CC
    {u'ヘ', u'ベ', u'ペ'}, {u'ホ', u'ボ', u'ポ'}, {u'マ', 0, 0}, {u'ミ', 0, 0},                    // CD-D0
    {u'ム', 0, 0}, {u'メ', 0, 0},      {u'モ', 0, 0},      {u'ヤ', 0, 0},      {u'ユ', 0, 0},      // D1-D5
    {u'ヨ', 0, 0}, {u'ラ', 0, 0},      {u'リ', 0, 0},      {u'ル', 0, 0},      {u'レ', 0, 0},      // D6-DA
    {u'ロ', 0, 0}, {u'ワ', u'ヷ', 0},  {u'ン', 0, 0},      {u'\u3099', 0, 0},  {u'\u309A', 0, 0},  // DB-DF
}};

constexpr unsigned char kVoicedMark = 0xDE;
constexpr unsigned char kSemiVoicedMark = 0xDF;

std::u16string FullWidth(std::string_view cp932)
{
    std::u16string out;
    out.reserve(cp932.size());
    for (std::size_t i = 0; i < cp932.size();) {
        const auto b = static_cast<unsigned char>(cp932[i]);
        if (b == ' ') {
            out += u'\u3000';
            ++i;
        } else if (b > ' ' && b < 0x7F) {
            out += static_cast<char16_t>(u'\uFF01' + (b - '!'));
            ++i;
        } else if (b >= 0xA1 && b <= 0xDF) {
            const HalfWidthKana& kana = kKana[b - 0xA1];
            // At the end of the text there is no mark byte, and 0 matches neither mark.
            const auto mark = i + 1 < cp932.size() ? static_cast<unsigned char>(cp932[i + 1]) : 0;
            // Bytes B6 DE give ガ and take 2 bytes. Bytes B1 DE give ア, because ア has no voiced
            // form; DE is then read alone and becomes U+3099.
            const char16_t joined = mark == kVoicedMark ? kana.voiced : mark == kSemiVoicedMark ? kana.semiVoiced : 0;
            out += joined != 0 ? joined : kana.plain;
            i += joined != 0 ? 2 : 1;
        } else {
            // Rare in a reading: the mapping itself.
            const std::size_t length = CharLength(cp932, i);
            // Control codes, DEL, bytes outside A1..DF and double-byte characters go through the
            // general mapping, one character at a time.
            out += ToFullWidth(ToUtf16(cp932.substr(i, length)));
            i += length;
        }
    }
    return out;
}

} // namespace

std::optional<std::string> HalfWidthReading(std::u16string_view text)
{
    std::string out;
    // Twice the length leaves room for kana that become two bytes, kana and mark.
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        // U+FF61..U+FF9F match bytes A1..DF one to one: U+FF76 becomes B6.
        if (c >= u'\uFF61' && c <= u'\uFF9F') { // half-width already
            out += static_cast<char>(0xA1 + (c - u'\uFF61'));
            continue;
        }
        if (c >= u'！' && c <= u'～') {
            out += static_cast<char>(u'!' + (c - u'！'));
            continue;
        }
        if (c == u'\u3000') {
            out += ' ';
            continue;
        }
        bool found = false;
        // The first entry whose plain, voiced or semi-voiced form matches decides: ガ becomes B6 DE
        // and パ becomes CA DF.
        for (std::size_t k = 0; k < kKana.size() && !found; ++k) {
            const char kana = static_cast<char>(0xA1 + k);
            if (kKana[k].plain == c)
                out += kana;
            else if (kKana[k].voiced == c)
                (out += kana) += static_cast<char>(kVoicedMark);
            else if (kKana[k].semiVoiced == c)
                (out += kana) += static_cast<char>(kSemiVoicedMark);
            else
                continue;
            found = true;
        }
        if (found)
            continue;
        // Anything else goes one UTF-16 unit at a time through ToHalfWidth and the code page
        // encoder; if that unit has no code page form, the whole result is nullopt.
        const std::optional<std::string> other = FromUtf16(ToHalfWidth(text.substr(i, 1)));
        if (!other)
            return std::nullopt;
        out += *other;
    }
    return out;
}

std::u16string ToHiragana(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out)
        if (c >= u'ァ' && c <= u'ヶ')
            c = static_cast<char16_t>(c - (u'ァ' - u'ぁ'));
    return out;
}

std::u16string ToKatakana(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out)
        if ((c >= u'ぁ' && c <= u'ゖ') || c == u'ゝ' || c == u'ゞ')
            c = static_cast<char16_t>(c + (u'ァ' - u'ぁ'));
    return out;
}

std::string ReadingText(std::string_view cp932Reading, KanaForm form)
{
    switch (form) {
    case KanaForm::Katakana:
        return Utf16ToUtf8(FullWidth(cp932Reading));
    case KanaForm::Hiragana:
        return Utf16ToUtf8(ToHiragana(FullWidth(cp932Reading)));
    case KanaForm::HalfWidth:
        break;
    }
    // The half-width form is the reading's own bytes, only decoded to UTF-8.
    return ToUtf8(cp932Reading);
}

std::string KatakanaText(std::string_view utf8Katakana, KanaForm form)
{
    switch (form) {
    case KanaForm::Katakana:
        break;
    case KanaForm::Hiragana:
        return Utf16ToUtf8(ToHiragana(Utf8ToUtf16(utf8Katakana)));
    case KanaForm::HalfWidth:
        return Utf16ToUtf8(ToHalfWidth(Utf8ToUtf16(utf8Katakana)));
    }
    // The text is already full-width katakana, so it is returned unchanged.
    return std::string(utf8Katakana);
}

} // namespace text
