/*
 * Checks reading and writing of the listWindowPlace=x,y,width,height line in a settings file's
 * text. Writing replaces or appends that one line and keeps every other line and the file's own
 * line ending. Reading accepts only four integers that fit, with width and height above zero. Each
 * write case is read back to show that the two functions agree.
 */
#include "window/list_place.h"

#include "support/gtest_names.h"

#include <gtest/gtest.h>

namespace {

// CaseName turns the name into the test's name; before is the file's text, and after is the
// expected result of writing into it.
struct PlaceCase
{
    std::string name;
    std::string before;
    std::string after; // with the place 10,20,800,600
};

class ListPlaceWrite : public testing::TestWithParam<PlaceCase>
{
};

TEST_P(ListPlaceWrite, KeepsEveryOtherLine)
{
    const PlaceCase& c = GetParam();
    // Every case writes the same place, so the expected texts differ only in where the line goes
    // and which line ending it uses.
    const std::string written = window::WithListWindowPlace(c.before, {10, 20, 800, 600});
    EXPECT_EQ(written, c.after);
    // Reading the written text back must give the place that was written, x 10 and height 600.
    const auto read = window::ReadListWindowPlace(written);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->x, 10);
    EXPECT_EQ(read->height, 600);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ListPlaceWrite,
    testing::Values(PlaceCase{"NoFile", "", "listWindowPlace=10,20,800,600\n"},
                    PlaceCase{"LastLineWithoutBreak", "maintenanceMode=true",
                              "maintenanceMode=true\nlistWindowPlace=10,20,800,600\n"},
                    PlaceCase{"CrLfFileGetsCrLf", "; note\r\nmaintenanceMode=true\r\n",
                              "; note\r\nmaintenanceMode=true\r\nlistWindowPlace=10,20,800,600\r\n"},
                    PlaceCase{"LineRewrittenInItsPlace", "a=1\n listWindowPlace = 1,2,3,4 \nb=2\n",
                              "a=1\nlistWindowPlace=10,20,800,600\nb=2\n"},
                    PlaceCase{"LaterLineDropped", "listWindowPlace=1,2,3,4\r\nb=2\r\nlistWindowPlace=5,6,7,8\r\n",
                              "listWindowPlace=10,20,800,600\r\nb=2\r\n"},
                    PlaceCase{"CommentNamingTheKeyKept", "# listWindowPlace is ours\n",
                              "# listWindowPlace is ours\nlistWindowPlace=10,20,800,600\n"}),
    testsupport::CaseName());

TEST(ListPlaceRead, RefusesWhatIsNotAPlace)
{
    // Refused: three numbers, a zero width, a non-number, five numbers, no value, another key, and
    // a width too large for an int.
    for (const char* text :
         {"listWindowPlace=1,2,3", "listWindowPlace=1,2,0,5", "listWindowPlace=1,2,3,x", "listWindowPlace=1,2,3,4,5",
          "listWindowPlace=", "other=1,2,3,4", "listWindowPlace=1,2,99999999999,4"})
        EXPECT_FALSE(window::ReadListWindowPlace(text).has_value()) << text;
    // Negative coordinates are accepted, and so is a trailing line break.
    const auto negative = window::ReadListWindowPlace("listWindowPlace=-1200,-5,640,480\n");
    ASSERT_TRUE(negative.has_value());
    EXPECT_EQ(negative->x, -1200);
}

} // namespace
