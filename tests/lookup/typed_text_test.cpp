/*
 * Checks the typed-text rules of the lookup box through table-driven gtest suites: reading a
 * postcode out of pasted text, removing dashes from typed text, cleaning number and address text,
 * and routing a typed entry to a search. The last routing step combines the typed text with the
 * way the search was asked. Each fixture takes a row struct whose first field names the case for
 * testsupport::CaseName. UTF-8 literals are turned into UTF-16 with text::Utf8ToUtf16 before each
 * call, and results are turned back with Utf16ToUtf8 so they can be compared with the expected
 * strings.
 */
#include "lookup/typed_text.h"

#include "support/gtest_names.h"
#include "text/codec.h"

#include <gtest/gtest.h>

namespace {

// One row for PostcodeFromPastedText: the text as pasted and the seven half-width digits expected
// back.
struct PastedCase
{
    const char* name;
    const char* pasted; // UTF-8
    const char* code;   // the seven digits; "" when the text is no code
};

class PastedCodeTest : public ::testing::TestWithParam<PastedCase>
{
};

// A missing result is compared as the empty string, so a row whose code is "" passes only when no
// code is read. Such a row cannot tell an empty optional from an optional holding empty text.
TEST_P(PastedCodeTest, ReadsTheSevenDigitsOrNothing)
{
    const PastedCase& c = GetParam();
    // The pasted text goes in as UTF-16, the form the box holds.
    const std::optional<std::u16string> code = lookup::PostcodeFromPastedText(text::Utf8ToUtf16(c.pasted));
    EXPECT_EQ(code ? text::Utf16ToUtf8(*code) : std::string(), c.code);
}

// Accepted forms all come out as seven half-width digits. They include full-width or mixed-width
// digits, a leading 〒 with or without a blank after it, and any of several dash lookalikes after
// the third digit. A blank can stand in for the dash, and blanks or line endings can surround the
// whole code. For example, "〒１０６－００３２" gives "1060032".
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

// Refused forms have anything other than the code and its surrounding blanks. Examples are a dash
// not after the third digit, a count other than seven digits, a second mark or a mark after the
// code, text such as an address after the code, a letter inside, or digits of another script or
// kanji numerals.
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

// Strings are written directly in UTF-16 so full-width characters appear as typed.
struct DashCase
{
    const char* name;
    std::u16string typed;
    std::u16string expected;
};

class RemoveCodeDashesTest : public ::testing::TestWithParam<DashCase>
{
};

// The rows show that dashes are removed only when the fourth character is a dash or a long vowel
// mark. Every half-width hyphen, full-width hyphen and long vowel mark then goes, so "千代田ー丸の内－１"
// loses both of its marks. Text shorter than four characters stays unchanged.
TEST_P(RemoveCodeDashesTest, RemovesDashesOnlyWhenTheFourthCharacterIsOne)
{
    EXPECT_EQ(lookup::RemoveCodeDashes(GetParam().typed), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveCodeDashesTest,
    ::testing::Values(DashCase{"HalfWidthCode", u"100-0001", u"1000001"},
                      DashCase{"FullWidthWithLongVowelMark", u"１００ー０００１", u"１０００００１"},
                      DashCase{"HyphenThirdIsKept", u"10-0001", u"10-0001"},
                      DashCase{"EveryHyphenGoes", u"100-00-01", u"1000001"},
                      DashCase{"LongVowelFourthAlsoRemovesFullWidthHyphen", u"千代田ー丸の内－１", u"千代田丸の内１"},
                      DashCase{"FourHyphensLeaveNothing", u"----", u""},
                      DashCase{"ShortTextIsNeverChanged", u"1-2", u"1-2"}, DashCase{"Empty", u"", u""}),
    testsupport::CaseName());

// hasNonDigit is checked on the cleaned text, not on the typed text.
struct TextCase
{
    const char* name;
    const char* typed;
    const char* cleaned;
    bool hasNonDigit;
};

class NumberTextTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(NumberTextTest, CleansAndTests)
{
    const TextCase& c = GetParam();
    // Cleaning folds full-width digits to half width and drops dashes, so "１００－０００１" becomes
    // "1000001". An ideographic blank turns into a half-width blank. A long vowel mark turns into
    // a half-width mark that is kept, so "10ー" still holds a non-digit.
    const std::u16string cleaned = lookup::CleanNumberText(text::Utf8ToUtf16(c.typed));
    EXPECT_EQ(text::Utf16ToUtf8(cleaned), c.cleaned);
    EXPECT_EQ(lookup::HasNonDigit(cleaned), c.hasNonDigit);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberTextTest,
                         ::testing::Values(TextCase{"HalfWidthDash", "100-0001", "1000001", false},
                                           TextCase{"FullWidthDigitsAndDash", "１００－０００１", "1000001", false},
                                           TextCase{"DashesOnly", "-－-", "", false},
                                           TextCase{"Letter", "10a", "10a", true},
                                           TextCase{"Blank", "100 1", "100 1", true},
                                           TextCase{"IdeographicBlankBecomesBlank", "100　", "100 ", true},
                                           TextCase{"LongVowelMark", "10ー", "10ｰ", true}),
                         testsupport::CaseName());

// Full-width digits count as digits, and empty text has no non-digit in it.
TEST(NumberTextTest, FullWidthDigitsAreDigits)
{
    EXPECT_FALSE(lookup::HasNonDigit(u"０９09"));
    EXPECT_FALSE(lookup::HasNonDigit(u""));
    EXPECT_TRUE(lookup::HasNonDigit(u"０９/"));
}

// Only half-width blanks at the two ends are trimmed: inner blanks and ideographic blanks stay,
// and text of blanks alone becomes empty.
TEST(AddressTextTest, TrimsHalfWidthBlanksAtTheEndsOnly)
{
    EXPECT_EQ(lookup::CleanAddressText(u"  千代 田  "), u"千代 田");
    EXPECT_EQ(lookup::CleanAddressText(u"　千代田　"), u"　千代田　");
    EXPECT_EQ(lookup::CleanAddressText(u"   "), u"");
}

// One routing row: how the search was asked, the typed text, and the expected action, search text
// and box text.
struct RouteCase
{
    const char* name;
    lookup::SearchAsked asked;
    const char* typed;
    lookup::TypedAction action;
    const char* searchText;
    const char* shown;
};

class RouteTypedTextTest : public ::testing::TestWithParam<RouteCase>
{
};

TEST_P(RouteTypedTextTest, ChoosesTheSearchAndWhatTheBoxShows)
{
    const RouteCase& c = GetParam();
    // RouteTypedText returns the action, the text to search with and the text the box should show
    // afterwards.
    const lookup::TypedSearch search = lookup::RouteTypedText(text::Utf8ToUtf16(c.typed), c.asked);
    EXPECT_EQ(search.action, c.action);
    EXPECT_EQ(text::Utf16ToUtf8(search.searchText), c.searchText);
    EXPECT_EQ(text::Utf16ToUtf8(search.shown), c.shown);
}

using A = lookup::TypedAction;
// Short names keep each routing row on one line.
constexpr auto kEnter = lookup::SearchAsked::Enter;
constexpr auto kNumber = lookup::SearchAsked::NumberButton;
constexpr auto kAddress = lookup::SearchAsked::AddressButton;

// Enter on digits or a pasted code makes a number search and shows the cleaned text. Enter on an
// address searches the trimmed text while the box keeps what was typed, so " 千代田 " searches "千代田"
// and still shows " 千代田 ". The exception is when dashes were removed, because then the box shows
// the result. The number button refuses text that still holds a non-digit, and the address button
// searches even digits as text. Text that cleans to nothing beeps, except Enter on an empty box,
// which does nothing.
INSTANTIATE_TEST_SUITE_P(
    Typed, RouteTypedTextTest,
    ::testing::Values(
        RouteCase{"EnterOnAnEmptyBoxDoesNothing", kEnter, "", A::Nothing, "", ""},
        RouteCase{"EnterOnDigits", kEnter, "１００-0001", A::NumberSearch, "1000001", "1000001"},
        RouteCase{"EnterOnLeadingDigits", kEnter, "10", A::NumberSearch, "10", "10"},
        RouteCase{"EnterOnACodeAsPasted", kEnter, "〒１０６－００３２", A::NumberSearch, "1060032", "1060032"},
        RouteCase{"EnterOnACodeWithABlankForTheDash", kEnter, "100 0001", A::NumberSearch, "1000001", "1000001"},
        RouteCase{"EnterOnDashesOnlyBeeps", kEnter, "----", A::Beep, "", ""},
        RouteCase{"EnterOnAnAddress", kEnter, " 千代田 ", A::AddressSearch, "千代田", " 千代田 "},
        RouteCase{"EnterOnAnAddressWithADashFourthLosesItsDashes", kEnter, "千代田ー丸の内－１", A::AddressSearch,
                  "千代田丸の内１", "千代田丸の内１"},
        RouteCase{"EnterOnBlanksSearchesNothing", kEnter, "   ", A::Beep, "", "   "},
        RouteCase{"NumberButtonCleansTheBox", kNumber, "１００-", A::NumberSearch, "100", "100"},
        RouteCase{"NumberButtonTakesAPastedCode", kNumber, "〒100-0001", A::NumberSearch, "1000001", "1000001"},
        RouteCase{"NumberButtonRefusesALetter", kNumber, "10a", A::NotANumber, "10a", "10a"},
        RouteCase{"NumberButtonRefusesAnAddress", kNumber, "千代田", A::NotANumber, "千代田", "千代田"},
        RouteCase{"NumberButtonOnDashesBeeps", kNumber, "-－", A::Beep, "", ""},
        RouteCase{"AddressButtonSearchesDigitsAsText", kAddress, "100", A::AddressSearch, "100", "100"},
        RouteCase{"AddressButtonKeepsTheBox", kAddress, "  丸の内 ", A::AddressSearch, "丸の内", "  丸の内 "},
        RouteCase{"AddressButtonOnAnEmptyBoxBeeps", kAddress, "", A::Beep, "", ""}),
    testsupport::CaseName());

} // namespace
