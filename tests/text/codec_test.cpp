#include "text/codec.h"

#include <gtest/gtest.h>

namespace {

TEST(CodecTest, DecodesTheWaveDashAsFullwidthTilde)
{
    EXPECT_EQ(text::ToUtf16("\x81\x60"), u"\uFF5E");
    EXPECT_EQ(text::FromUtf16(u"\uFF5E"), std::optional<std::string>("\x81\x60"));
}

TEST(CodecTest, RoundTripsJapaneseText)
{
    const std::string hokkaido = "\x96\x6B\x8A\x43\x93\xB9"; // 北海道
    EXPECT_EQ(text::ToUtf8(hokkaido), "北海道");
    EXPECT_EQ(text::FromUtf8("北海道"), hokkaido);
    EXPECT_EQ(text::FromUtf8("ｱ１"), std::optional<std::string>("\xB1\x82\x50"));
}

TEST(CodecTest, EveryByteBelow80IsItsOwnCharacterWithOrWithoutOtherText)
{
    // ICU's table swaps 1A, 1C and 7F; code page 932 does not, and neither may we, whether a
    // text takes the ASCII shortcut or the converter.
    for (const char byte : {'\x1A', '\x1C', '\x7F'}) {
        const std::string alone(1, byte);
        const std::string mixed = alone + "\xB1"; // a half-width katakana sends it through ICU
        EXPECT_EQ(text::ToUtf16(alone), std::u16string(1, static_cast<char16_t>(byte)));
        EXPECT_EQ(text::ToUtf16(mixed), (std::u16string{static_cast<char16_t>(byte), u'\uFF71'}));
        EXPECT_EQ(text::FromUtf16(text::ToUtf16(mixed)), mixed);
        EXPECT_EQ(text::FromUtf16(std::u16string{static_cast<char16_t>(byte), u'\uFF71'}), mixed);
    }
}

TEST(CodecTest, RefusesCharactersWithoutACodePage932Form)
{
    EXPECT_FALSE(text::FromUtf8("😀").has_value());
    EXPECT_FALSE(text::FromUtf16(u"\u00E9").has_value());
}

TEST(CodecTest, DamagedBytesDecodeToReplacementCharacters)
{
    EXPECT_EQ(text::ToUtf16("a\x80"
                            "b"),
              u"a\uFFFD"
              "b");
    EXPECT_EQ(text::ToUtf16("\x85\x40"), u"\uFFFD");           // a pair with no character
    EXPECT_EQ(text::ToUtf16(std::string("\x1A", 1)), u"\x1A"); // SUB itself is a character
}

TEST(CodecTest, FindsTheFirstInvalidByte)
{
    EXPECT_EQ(text::FindInvalidCp932("abc\x93\x8C"), std::string::npos);
    EXPECT_EQ(text::FindInvalidCp932("ab\x80"), 2u);
    EXPECT_EQ(text::FindInvalidCp932("ab\x93"), 2u);    // lead byte at the end
    EXPECT_EQ(text::FindInvalidCp932("a\x85\x40"), 1u); // unassigned pair
    EXPECT_EQ(text::FindInvalidCp932("\x81\x20"), 0u);  // lead byte without a trail byte
}

TEST(CodecTest, KnowsCharactersWithTwoForms)
{
    EXPECT_TRUE(text::HasTwoForms(u'\u2252'));  // 81 E0 and 87 90
    EXPECT_TRUE(text::HasTwoForms(u'\u9AD9'));  // 髙 in the NEC and the IBM extensions
    EXPECT_FALSE(text::HasTwoForms(u'\u6771')); // 東
}

TEST(CodecTest, RecognisesUtf8Text)
{
    EXPECT_TRUE(text::LooksLikeUtf8("01101,\"060  \",\"北海道\""));
    EXPECT_FALSE(text::LooksLikeUtf8("\x96\x6B\x8A\x43\x93\xB9"));
    EXPECT_FALSE(text::LooksLikeUtf8("plain ascii"));
    EXPECT_TRUE(text::LooksLikeUtf8("北\xE6")); // a sample cut inside a character
}

} // namespace
