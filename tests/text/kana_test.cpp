#include "text/kana.h"

#include "text/codec.h"
#include "text/width_mapping.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string FullWidthOf(const std::string& cp932)
{
    return text::Utf16ToUtf8(text::ToFullWidth(text::ToUtf16(cp932)));
}

// The table is the width mapping itself: every single-byte character of a reading, and every
// half-width kana with either mark after it, maps as ToFullWidth maps it.
TEST(ReadingText, KatakanaIsTheWidthMapping)
{
    std::vector<std::string> texts;
    for (int b = 0x20; b < 0x7F; ++b)
        texts.emplace_back(1, static_cast<char>(b));
    for (int b = 0xA1; b <= 0xDF; ++b) {
        texts.emplace_back(1, static_cast<char>(b));
        for (const char mark : {'\xDE', '\xDF'})
            texts.push_back(std::string(1, static_cast<char>(b)) + mark);
    }
    for (const std::string& cp932 : texts)
        EXPECT_EQ(text::ReadingText(cp932, text::KanaForm::Katakana), FullWidthOf(cp932))
            << "bytes " << std::hex << static_cast<int>(static_cast<unsigned char>(cp932[0]));
}

// The search's half-width key is the width mapping too: every katakana, sign, digit and letter
// a reading may hold, and text beyond the table, maps as ToHalfWidth maps it.
TEST(HalfWidthReading, IsTheWidthMapping)
{
    std::u16string characters = u"　、。「」・ー゛゜\u3099\u309A東ヰヱ";
    for (char16_t c = u'ァ'; c <= u'ヺ'; ++c)
        characters += c;
    for (char16_t c = u'！'; c <= u'～'; ++c)
        characters += c;
    for (char16_t c = u'\uFF61'; c <= u'\uFF9F'; ++c)
        characters += c;
    for (char16_t c = u' '; c < 0x7F; ++c)
        characters += c;
    for (const char16_t c : characters) {
        const std::u16string one(1, c);
        EXPECT_EQ(text::HalfWidthReading(one), text::FromUtf16(text::ToHalfWidth(one)))
            << "U+" << std::hex << static_cast<int>(c);
    }
    EXPECT_EQ(text::HalfWidthReading(u"ロッポンギ３－７"), text::FromUtf8("ﾛｯﾎﾟﾝｷﾞ3-7"));
    EXPECT_EQ(text::HalfWidthReading(u"😀"), std::nullopt);
}

TEST(ReadingText, ReadingsInEachForm)
{
    struct Case
    {
        std::string reading; // UTF-8 of the half-width reading
        std::string katakana;
        std::string hiragana;
    };
    const Case cases[] = {
        {"ﾛｯﾎﾟﾝｷﾞ", "ロッポンギ", "ろっぽんぎ"},
        {"ｷﾀ1ｼﾞｮｳﾆｼ", "キタ１ジョウニシ", "きた１じょうにし"},
        {"ﾛｯﾎﾟﾝｷﾞｲｽﾞﾐｶﾞｰﾃﾞﾝﾀﾜｰ", "ロッポンギイズミガーデンタワー", "ろっぽんぎいずみがーでんたわー"},
        {"(ｶﾌﾞ) ｳﾞｨｰ･ｴｽ", "（カブ）　ヴィー・エス", "（かぶ）　ゔぃー・えす"},
        {"ﾜﾞｦﾞ", "ヷヺ", "ヷヺ"}, // no hiragana of their own
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const std::string cp932 = *text::FromUtf8(c.reading);
        EXPECT_EQ(text::ReadingText(cp932, text::KanaForm::Katakana), c.katakana) << c.reading;
        EXPECT_EQ(text::ReadingText(cp932, text::KanaForm::Hiragana), c.hiragana) << c.reading;
        EXPECT_EQ(text::ReadingText(cp932, text::KanaForm::HalfWidth), c.reading);
    }
}

TEST(Kana, HiraganaAndKatakanaTurnIntoEachOther)
{
    EXPECT_EQ(text::ToKatakana(u"ろっぽんぎ・ゔぁー東京ゝ"), u"ロッポンギ・ヴァー東京ヽ");
    EXPECT_EQ(text::ToHiragana(u"ロッポンギ・ヴァーヵヶ東京"), u"ろっぽんぎ・ゔぁーゕゖ東京");
}

} // namespace
