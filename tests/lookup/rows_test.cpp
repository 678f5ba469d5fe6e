/*
 * Checks the fixed-width CP932 row texts that the lookup code builds for its lists, and the pixel
 * extents it computes from a row count and a twips-per-pixel value. Expected rows are written as
 * text and passed through Sjis so that both sides compare as bytes. The extent cases run through
 * one parameterized suite, and each case carries the formula it calls.
 */
#include "lookup/rows.h"

#include "support/fixtures.h"
#include "support/gtest_names.h"

#include <gtest/gtest.h>

namespace {

using namespace testsupport;

TEST(RowsTest, BrowseRowShowsCodeCityAndTownWithoutPrefecture)
{
    EXPECT_EQ(lookup::BrowseRow(Postcode("1000001", "東京都", "千代田区", "千代田")),
              Sjis("1000001  千代田区　千代田"));
}

// The expected row is the same as for the plain record, so the code text stops at the first NUL
// and the stray byte at index 8 never reaches the row.
TEST(RowsTest, CodeFieldWithNulAfterTheDigitsGivesTheSameRow)
{
    store::PostcodeRecord r = Postcode("1000001", "東京都", "千代田区", "千代田");
    r.code[7] = '\0';
    r.code[8] = 'x';
    EXPECT_EQ(lookup::BrowseRow(r), Sjis("1000001  千代田区　千代田"));
}

// 北海道 is six CP932 bytes and gets two blanks, while 神奈川県 is already eight bytes and gets none.
TEST(RowsTest, PrefectureRowIsEightBytes)
{
    EXPECT_EQ(lookup::PrefectureRow(Prefecture("北海道", 1, 1)), Sjis("北海道") + "  ");
    EXPECT_EQ(lookup::PrefectureRow(Prefecture("神奈川県", 1, 1)), Sjis("神奈川県"));
}

// One extent case: the function under test, its row count and twips per pixel, and the expected
// pixels. name becomes the test label through CaseName.
struct ExtentCase
{
    const char* name;
    int32_t (*formula)(int32_t, int32_t);
    int32_t length;
    int32_t twipsPerPixel;
    int32_t expected;
};

class ExtentTest : public ::testing::TestWithParam<ExtentCase>
{
};

TEST_P(ExtentTest, Pixels)
{
    const ExtentCase& c = GetParam();
    EXPECT_EQ(c.formula(c.length, c.twipsPerPixel), c.expected);
}

// Going from 15 to 12 twips per pixel raises each result (80 to 100, 260 to 325), and zero rows
// give zero for both lists checked that way.
INSTANTIATE_TEST_SUITE_P(Cases, ExtentTest,
                         ::testing::Values(ExtentCase{"CitiesAt15", lookup::CityListExtent, 5, 15, 80},
                                           ExtentCase{"CitiesAt12", lookup::CityListExtent, 5, 12, 100},
                                           ExtentCase{"TownsAt15", lookup::BrowseListExtent, 20, 15, 260},
                                           ExtentCase{"TownsAt12", lookup::BrowseListExtent, 20, 12, 325},
                                           ExtentCase{"NoTownsIsZero", lookup::BrowseListExtent, 0, 15, 0},
                                           ExtentCase{"SearchAt15", lookup::SearchListExtent, 30, 15, 416},
                                           ExtentCase{"NoSearchRowsIsZero", lookup::SearchListExtent, 0, 15, 0}),
                         testsupport::CaseName());

} // namespace
