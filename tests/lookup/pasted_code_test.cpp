/*
 * Tables of pasted texts are run through PostcodeFromPastedText, one test per entry. The Written
 * suite lists texts that must give their seven digits, and NotACode lists texts that must give
 * nothing. The answer is compared as UTF-8, with an empty optional mapped to an empty string.
 */
#include "lookup/pasted_code.h"

#include "support/gtest_names.h"
#include "text/codec.h"

#include <gtest/gtest.h>

namespace {

struct PastedCase
{
    const char* name;
    const char* pasted; // UTF-8
    const char* code;   // the seven digits; "" when the text is no code
};

class PastedCodeTest : public ::testing::TestWithParam<PastedCase>
{
};

TEST_P(PastedCodeTest, ReadsTheSevenDigitsOrNothing)
{
    const PastedCase& c = GetParam();
    const std::optional<std::u16string> code = lookup::PostcodeFromPastedText(text::Utf8ToUtf16(c.pasted));
    // No code becomes "", which can't be mistaken for a found code since every expected code has
    // seven digits.
    EXPECT_EQ(code ? text::Utf16ToUtf8(*code) : std::string(), c.code);
}

// Accepted forms: half-width or full-width digits in any mix and one 〒 before them. A single
// separator may follow the third digit: a dash, a long vowel mark, a minus sign, an en dash or a
// blank, with or without blanks around it. Blanks or line endings may surround the whole.
INSTANTIATE_TEST_SUITE_P(Written, PastedCodeTest,
                         ::testing::Values(PastedCase{"Plain", "1000001", "1000001"},
                                           PastedCase{"Dash", "100-0001", "1000001"},
                                           PastedCase{"FullWidthWithMarkAndDash", "〒１０６－００３２", "1060032"},
                                           PastedCase{"MixedWidths", "１00-０001", "1000001"},
                                           PastedCase{"LongVowelMark", "100ー0001", "1000001"},
                                           PastedCase{"HalfWidthLongVowelMark", "100ｰ0001", "1000001"},
                                           PastedCase{"MinusSign", "100−0001", "1000001"},
                                           PastedCase{"EnDash", "100–0001", "1000001"},
                                           PastedCase{"BlankForTheDash", "100 0001", "1000001"},
                                           PastedCase{"IdeographicBlankForTheDash", "100　0001", "1000001"},
                                           PastedCase{"BlanksAroundTheDash", "100 - 0001", "1000001"},
                                           PastedCase{"BlanksAround", "  \t100-0001　 ", "1000001"},
                                           PastedCase{"LineEndingsAround", "\r\n1000001\r\n", "1000001"},
                                           PastedCase{"BlankAfterTheMark", "〒 100-0001", "1000001"},
                                           PastedCase{"FirstAndLastDigits", "０９９-９０００", "0999000"}),
                         testsupport::CaseName());

// Rejected: too few or too many digits, a separator anywhere but after the third digit, doubled
// separators or marks, anything after the code, letters or symbols among the digits, and digits of
// other scripts or kanji numerals.
INSTANTIATE_TEST_SUITE_P(
    NotACode, PastedCodeTest,
    ::testing::Values(PastedCase{"Empty", "", ""}, PastedCase{"Blanks", " 　 ", ""}, PastedCase{"MarkAlone", "〒", ""},
                      PastedCase{"Prefix", "100", ""}, PastedCase{"PrefixWithDash", "100-", ""},
                      PastedCase{"SixDigits", "100-001", ""}, PastedCase{"EightDigits", "10000011", ""},
                      PastedCase{"DashAfterTheFourthDigit", "1000-001", ""},
                      PastedCase{"DashAfterTheSecondDigit", "10-00001", ""}, PastedCase{"TwoDashes", "100--0001", ""},
                      PastedCase{"BlankInsideTheFourDigits", "100-00 01", ""},
                      PastedCase{"TrailingDash", "100-0001-", ""}, PastedCase{"TwoMarks", "〒〒1000001", ""},
                      PastedCase{"MarkAfterTheCode", "1000001〒", ""},
                      PastedCase{"AddressAfterTheCode", "100-0001 東京都千代田区", ""},
                      PastedCase{"LetterInside", "100-O001", ""},
                      PastedCase{"CharactersNextToTheFullWidthDigits", "１００／：０００", ""},
                      PastedCase{"OtherScriptDigits", "١٠٠-٠٠٠١", ""}, PastedCase{"KanjiNumerals", "百-〇〇〇一", ""}),
    testsupport::CaseName());

} // namespace
