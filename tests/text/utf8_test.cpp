/*
 * Table-driven check of text::FindInvalidUtf8. Each case gives bytes and the offset of the first
 * byte that is not part of a well-formed sequence, and kAll means every byte is valid.
 */
#include "text/utf8.h"

#include "support/gtest_names.h"

#include <gtest/gtest.h>

namespace {

struct Utf8Case
{
    const char* name;
    std::string_view bytes;
    // The offset is that of the lead byte of the bad sequence. "東" followed by a cut sequence
    // gives 3, and "a" before an overlong pair gives 1.
    std::size_t firstInvalid;
};

// The same value the function returns when nothing is invalid.
constexpr std::size_t kAll = std::string_view::npos;

class Utf8Test : public testing::TestWithParam<Utf8Case>
{
};

TEST_P(Utf8Test, FindsTheFirstByteOutsideAWellFormedSequence)
{
    EXPECT_EQ(text::FindInvalidUtf8(GetParam().bytes), GetParam().firstInvalid);
}

// The edges of Unicode's table of well-formed sequences, where a hand-written check slips.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Test,
    testing::Values(Utf8Case{"Empty", "", kAll}, Utf8Case{"AsciiWithNul", {"a\0b", 3}, kAll},
                    Utf8Case{"Japanese", "東京都", kAll}, Utf8Case{"FourBytes", "a\xF0\x9F\x98\x80", kAll},
                    Utf8Case{"OverlongSlash", "a\xC0\xAF", 1}, Utf8Case{"OverlongThreeBytes", "\xE0\x80\xAF", 0},
                    Utf8Case{"Surrogate", "ab\xED\xA0\x80", 2}, Utf8Case{"AboveUnicode", "\xF4\x90\x80\x80", 0},
                    Utf8Case{"CutAtTheEnd", "東\xE4\xBA", 3}, Utf8Case{"LoneTrail", "x\x80", 1},
                    Utf8Case{"Cp932Tokyo", "\x93\x8C\x8B\x9E", 0}),
    testsupport::CaseName());

} // namespace
