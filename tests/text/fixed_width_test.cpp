/*
 * Parameterised checks of text::FitToWidth, CleanField and CharCount on code page 932 bytes. Each
 * FitToWidth case gives an input, a width and the exact expected bytes. Each positive width is
 * also checked with ByteWidth, so a result is never one byte short or long. The cases show that a
 * double-byte character that would cross the limit is dropped and a blank takes its place: "ab東京"
 * at width 5 gives "ab東" and one blank.
 */
#include "text/fixed_width.h"

#include "support/fixtures.h"
#include "support/gtest_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::Sjis;

// One row of the FitToWidth table: the input bytes, the byte width wanted and the exact bytes
// expected back.
struct FitCase
{
    const char* name;
    std::string input; // code page 932
    int32_t width;
    std::string expected;
};

class FitToWidthTest : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(FitToWidthTest, GivesExactlyTheWidth)
{
    const FitCase& c = GetParam();
    const std::string result = text::FitToWidth(c.input, c.width);
    EXPECT_EQ(result, c.expected);
    // Zero and negative widths expect an empty string, so the width check holds only for positive
    // widths.
    if (c.width > 0) {
        EXPECT_EQ(text::ByteWidth(result), c.width);
    }
}

// At width 3, "ab" takes two bytes and 東 would need bytes three and four, so it is left out and
// one blank fills the third byte. Bytes after a NUL are ignored, so "abc" is padded to 5. A
// trailing lone lead byte counts as one byte and falls outside width 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitToWidthTest,
    ::testing::Values(FitCase{"SevenDigitsPadded", "1000001", 9, "1000001  "},
                      FitCase{"CodeFieldCut", "1000001   ", 9, "1000001  "},
                      FitCase{"FourKanjiExact", Sjis("神奈川県"), 8, Sjis("神奈川県")},
                      FitCase{"ThreeKanjiFieldCut", Sjis("北海道") + "    ", 8, Sjis("北海道") + "  "},
                      FitCase{"KanjiStraddlesAtFive", Sjis("ab東京"), 5, Sjis("ab東") + " "},
                      FitCase{"KanjiFitsAtFour", Sjis("ab東京"), 4, Sjis("ab東")},
                      FitCase{"KanjiStraddlesAtThree", Sjis("ab東京"), 3, "ab "},
                      FitCase{"OneKanjiWidthOne", Sjis("東"), 1, " "},
                      FitCase{"LettersCut", "abcdefghij", 4, "abcd"},
                      FitCase{"EmptyPadded", "", 3, "   "},
                      FitCase{"WidthZero", "abc", 0, ""},
                      FitCase{"WidthNegative", "abc", -5, ""},
                      FitCase{"NulEndsText", std::string("abc\0xyz", 7), 5, "abc  "},
                      FitCase{"HalfWidthKatakanaIsOneByte", Sjis("ｱｲｳ"), 2, Sjis("ｱｲ")},
                      FitCase{"LoneLeadByteCountsAsOne", "ab\x81", 2, "ab"}),
    testsupport::CaseName());

// One row for CleanField: the raw field bytes and the text expected after cleaning.
struct CleanCase
{
    const char* name;
    std::string input;
    std::string expected;
};

class CleanFieldTest : public ::testing::TestWithParam<CleanCase>
{
};

TEST_P(CleanFieldTest, CutsAtNulAndTrimsBlanks)
{
    EXPECT_EQ(text::CleanField(GetParam().input), GetParam().expected);
}

// CleanField cuts at the first NUL before it trims, so a leading NUL gives an empty result. Only
// ASCII blanks are trimmed, and only at the ends: inner blanks and the ideographic blank stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, CleanFieldTest,
    ::testing::Values(CleanCase{"BlanksNameBlanksNuls", std::string("  ") + Sjis("札幌") + std::string("  \0\0", 4),
                                Sjis("札幌")},
                      CleanCase{"StartsWithNul", std::string("\0abc", 4), ""},
                      CleanCase{"BlanksOnly", "     ", ""},
                      CleanCase{"InnerBlanksStay", " a b ", "a b"},
                      CleanCase{"IdeographicBlankIsText", Sjis("　東　") + " ", Sjis("　東　")}),
    testsupport::CaseName());

TEST(CharCountTest, CountsDoubleByteCharactersOnce)
{
    // Seven digits, two blanks, four kanji, one ideographic blank and three more kanji make 17
    // characters, though the text holds more bytes.
    EXPECT_EQ(text::CharCount(Sjis("1000001  千代田区　千代田")), 17);
    EXPECT_EQ(text::CharCount(""), 0);
}

} // namespace
