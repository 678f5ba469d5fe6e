/*
 * Checks ToHalfWidth and ToFullWidth on digits, hyphens, blanks, voiced katakana and kanji.
 */
#include "text/width_mapping.h"

#include <gtest/gtest.h>

namespace {

TEST(WidthMappingTest, HalfWidthTurnsDigitsAndHyphenToAscii)
{
    EXPECT_EQ(text::ToHalfWidth(u"１００－０００１"), u"100-0001");
    EXPECT_EQ(text::ToHalfWidth(u"　ＡＢ"), u" AB");
    // ガ becomes two units, ｶ and the half-width voiced mark, and at 514 ToFullWidth joins them
    // back into one.
    EXPECT_EQ(text::ToHalfWidth(u"ガ"), u"ｶﾞ");
    // The long vowel mark narrows even after kanji.
    EXPECT_EQ(text::ToHalfWidth(u"東京ー"), u"東京ｰ");
}

TEST(WidthMappingTest, FullWidthTurnsAsciiToFullWidthForms)
{
    EXPECT_EQ(text::ToFullWidth(u"1000001"), u"１０００００１");
    EXPECT_EQ(text::ToFullWidth(u"-"), u"－");
    EXPECT_EQ(text::ToFullWidth(u"ｶﾞ"), u"ガ");
}

TEST(WidthMappingTest, KanjiPassThroughBoth)
{
    EXPECT_EQ(text::ToHalfWidth(u"千代田"), u"千代田");
    EXPECT_EQ(text::ToFullWidth(u"千代田"), u"千代田");
}

} // namespace
