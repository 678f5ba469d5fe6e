#include "text/text_tables.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The first line where two tables differ, with both versions of it.
std::string FirstDifferentLine(const std::string& expected, const std::string& actual)
{
    std::istringstream a(expected);
    std::istringstream b(actual);
    std::string left;
    std::string right;
    for (int line = 1;; ++line) {
        const bool moreLeft = static_cast<bool>(std::getline(a, left));
        const bool moreRight = static_cast<bool>(std::getline(b, right));
        if (!moreLeft && !moreRight)
            return {};
        if (!moreLeft || !moreRight || left != right)
            return "line " + std::to_string(line) + ": expected \"" + (moreLeft ? left : "(end)") + "\", got \"" +
                   (moreRight ? right : "(end)") + "\"";
    }
}

class TextTablesTest : public testing::TestWithParam<testsupport::TextTable>
{
};

// Code page 932 both ways, the width mapping and the address folding answer, character by
// character, what the Linux build answered when it wrote the tables.
TEST_P(TextTablesTest, AnswersAsTheLinuxBuildWrote)
{
    const std::string expected =
        testsupport::ReadFile(std::string(TOVANE_SOURCE_DIR) + "/tests/data/text/" + GetParam().fileName);
    ASSERT_FALSE(expected.empty()) << GetParam().fileName;
    const std::string actual = GetParam().make();
    EXPECT_EQ(FirstDifferentLine(expected, actual), "") << GetParam().fileName;
}

INSTANTIATE_TEST_SUITE_P(Tables, TextTablesTest, testing::ValuesIn(testsupport::kTextTables),
                         [](const testing::TestParamInfo<testsupport::TextTable>& table) {
                             std::string name;
                             for (const char* c = table.param.fileName; *c != '.'; ++c)
                                 if (*c != '_')
                                     name += *c;
                             return name;
                         });

} // namespace
