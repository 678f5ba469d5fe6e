/*
 * Checks the folding that turns written Japanese address text into one comparable form.
 * KanjiNumberValue reads kanji numerals as a value, and FoldName maps character variants, widths,
 * dashes and numerals to one spelling. FoldNote folds note text, and FoldAddress also records
 * where blanks stood. Most checks run as gtest parameterized suites over small case tables. Two
 * single tests cover the variant kanji and the blank flags.
 */
#include "locate/address_folding.h"

#include "support/gtest_names.h"
#include "text/codec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The locate functions take UTF-16 text, while the cases are written as UTF-8 literals.
std::u16string U16(std::string_view utf8)
{
    return text::Utf8ToUtf16(utf8);
}

struct KanjiCase
{
    const char* name;
    const char* numerals;
    // nullopt where the text is not to be read as a number at all.
    std::optional<int64_t> value;
};

class KanjiNumberTest : public ::testing::TestWithParam<KanjiCase>
{
};

TEST_P(KanjiNumberTest, ReadsTheValue)
{
    // The optional is compared whole, so a nullopt case fails if any value comes back.
    EXPECT_EQ(locate::KanjiNumberValue(U16(GetParam().numerals)), GetParam().value);
}

// Worked values: 千二百三十四 is 1000+200+30+4, 千五 skips places to give 1005, 二〇一 is read digit by
// digit, and 二十三万四千五百六十七 is 23 times 10000 plus 4567. A run of nine digits is read, while ten give
// nullopt, as does any character that is no numeral.
INSTANTIATE_TEST_SUITE_P(
    Cases, KanjiNumberTest,
    ::testing::Values(KanjiCase{"OneDigit", "四", 4}, KanjiCase{"TenAlone", "十", 10}, KanjiCase{"Teens", "十二", 12},
                      KanjiCase{"Tens", "三十", 30}, KanjiCase{"TensAndOnes", "二十四", 24},
                      KanjiCase{"HundredAlone", "百", 100}, KanjiCase{"AllPlaces", "千二百三十四", 1234},
                      KanjiCase{"PlaceSkipped", "千五", 1005}, KanjiCase{"ThousandsWithDigit", "三千十", 3010},
                      KanjiCase{"DigitByDigit", "二〇一", 201}, KanjiCase{"ZeroAlone", "〇", 0},
                      KanjiCase{"TenThousands", "一万二千", 12000}, KanjiCase{"TenThousandsAlone", "三万", 30000},
                      KanjiCase{"Empty", "", std::nullopt}, KanjiCase{"OtherCharacter", "三丁", std::nullopt},
                      KanjiCase{"LongestDigitRun", "九九九九九九九九九", 999999999},
                      KanjiCase{"TooManyDigits", "九九九九九九九九九九", std::nullopt},
                      KanjiCase{"TenThousandsWithAllPlaces", "二十三万四千五百六十七", 234567}),
    testsupport::CaseName());

struct FoldCase
{
    const char* name;
    const char* written;
    const char* folded;
};

class FoldTest : public ::testing::TestWithParam<FoldCase>
{
};

TEST_P(FoldTest, FoldsToOneForm)
{
    EXPECT_EQ(text::Utf16ToUtf8(locate::FoldName(U16(GetParam().written))), GetParam().folded);
}

// Kanji numerals fold to digits even inside names, as 六本木 and 八王子 show. ー becomes a dash only
// between numbers, so センター keeps it. 一 between digits becomes a dash, but after a blank it stays a
// numeral and the blank is dropped, giving 315.
INSTANTIATE_TEST_SUITE_P(
    Cases, FoldTest,
    ::testing::Values(
        FoldCase{"FullWidthDigitsAndLetters", "３丁目ＪＰタワー", "3丁目jpタワー"},
        FoldCase{"HalfWidthKatakana", "ｻﾝｼｬｲﾝ６０", "サンシャイン60"},
        FoldCase{"SmallKeForms", "霞ヶ関霞ヵ関", "霞ケ関霞ケ関"}, FoldCase{"HiraganaGa", "夕陽が丘", "夕陽ケ丘"},
        FoldCase{"KatakanaNo", "虎ノ門", "虎の門"}, FoldCase{"SmallTsu", "三ッ木", "3ツ木"},
        FoldCase{"KanjiNumbers", "四丁目千二百三十四番", "4丁目1234番"},
        FoldCase{"KanjiNumbersInNames", "十日町八王子", "10日町8王子"}, FoldCase{"Dashes", "1－2−3‐4―5", "1-2-3-4-5"},
        FoldCase{"LongVowelBetweenDigits", "1ー2ｰ3", "1-2-3"}, FoldCase{"LongVowelInAWord", "センター1", "センター1"},
        FoldCase{"LongVowelBeforeAKanjiNumber", "3ー五", "3-5"}, FoldCase{"KanjiOneBetweenDigits", "3一5", "3-5"},
        FoldCase{"KanjiOneAfterABlank", "3 一5", "315"}, FoldCase{"BlanksDropped", " 港区　六本木 3 ", "港区6本木3"},
        FoldCase{"WaveDashIsARange", "1～3", "1~3"},
        FoldCase{"VariantKanji", "髙﨑鰺ケ沢檮原須惠澤", "高崎鯵ケ沢梼原須恵沢"}),
    testsupport::CaseName());

// Each variant folds as its common form does, wherever the folding looks it up (the kanji in the
// common blocks pass a quick test; 﨑 lies outside them).
TEST(FoldTest, FoldsEveryVariantToItsCommonForm)
{
    for (const locate::KanjiVariant& v : locate::KanjiVariants()) {
        // One-character strings, set between 上 and 町 so each variant is folded amid other kanji.
        const std::u16string variant(1, v.variant), folded(1, v.folded);
        EXPECT_EQ(locate::FoldName(u"上" + variant + u"町"), locate::FoldName(u"上" + folded + u"町"))
            << text::Utf16ToUtf8(variant);
        EXPECT_EQ(locate::FoldNote(variant), locate::FoldNote(folded)) << text::Utf16ToUtf8(variant);
    }
}

TEST(FoldTest, NotesWhereTheBlanksStood)
{
    const locate::FoldedText folded = locate::FoldAddress(u"1-2 3F ");
    EXPECT_EQ(folded.text, u"1-23f");
    // One flag per folded character plus one for the end. The blank before 3 marks index 3, and
    // the trailing blank marks the end flag, index 5 after five characters.
    EXPECT_EQ(folded.blankBefore, (std::vector<bool>{false, false, false, true, false, true}));
    // Empty input still has the end flag.
    EXPECT_TRUE(locate::FoldAddress(u"").blankBefore == std::vector<bool>{false});
}

} // namespace
