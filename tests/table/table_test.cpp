/*
 * Checks the in-memory table and how columns are named. Rows may differ in length, and reading
 * past a row's end or past the last row gives empty text. Equality compares rows cell by cell.
 * ColumnLetters turns zero-based column numbers into spreadsheet letters.
 */
#include "table/table.h"

#include "support/gtest_names.h"
#include "table_support.h"

#include <gtest/gtest.h>

namespace {

TEST(TableTest, RowsOfDifferentLengthsReadAsEmptyCellsBeyondTheirEnd)
{
    table::Table table;
    table.AddRow();
    ASSERT_TRUE(table.AddCell("東京都"));
    ASSERT_TRUE(table.AddCell(""));
    ASSERT_TRUE(table.AddCell("港区"));
    table.AddRow();
    ASSERT_TRUE(table.AddRow({"a", "b"}));

    // ColumnCount is the longest row's length, 3 here, while CellCount gives each row's own
    // length.
    EXPECT_EQ(table.RowCount(), 3u);
    EXPECT_EQ(table.ColumnCount(), 3u);
    EXPECT_EQ(table.CellCount(0), 3u);
    EXPECT_EQ(table.CellCount(1), 0u);
    EXPECT_EQ(table.CellCount(2), 2u);
    EXPECT_EQ(table.Cell(0, 1), "");
    EXPECT_EQ(table.Cell(0, 2), "港区");
    EXPECT_EQ(table.Cell(1, 0), "");
    EXPECT_EQ(table.Cell(2, 5), "");
    EXPECT_EQ(table.Cell(9, 0), "");
    // TextBytes adds up the UTF-8 bytes of the cells' text with no separators: 9 + 0 + 6 + 1 + 1 =
    // 17.
    EXPECT_EQ(table.TextBytes(), std::string("東京都港区ab").size());
    // An empty cell is a cell: a row of one empty cell is not a row without cells.
    EXPECT_FALSE(tabletest::TableOf({{""}}) == tabletest::TableOf({{}}));
    EXPECT_TRUE(tabletest::TableOf({{"東京都", "", "港区"}, {}, {"a", "b"}}) == table);
    // Cells are compared one by one, so the same text split differently makes a different table.
    EXPECT_FALSE(tabletest::TableOf({{"ab"}}) == tabletest::TableOf({{"a", "b"}}));
}

struct LettersCase
{
    std::string name;
    std::size_t column;
    std::string letters;
};

class ColumnLettersTest : public testing::TestWithParam<LettersCase>
{
};

TEST_P(ColumnLettersTest, NameColumnsAsSpreadsheetsDo)
{
    EXPECT_EQ(table::ColumnLetters(GetParam().column), GetParam().letters);
}

// Letters count in base 26 with no zero digit. The 26 one-letter names end at 25 and the 676
// two-letter names end at 701, so 702 is AAA. Column 16,383 is the last of a worksheet's 16,384
// columns.
INSTANTIATE_TEST_SUITE_P(Columns, ColumnLettersTest,
                         testing::Values(LettersCase{"First", 0, "A"}, LettersCase{"LastOfOneLetter", 25, "Z"},
                                         LettersCase{"FirstOfTwo", 26, "AA"}, LettersCase{"LastOfTwo", 701, "ZZ"},
                                         LettersCase{"FirstOfThree", 702, "AAA"},
                                         LettersCase{"LastOfAWorksheet", 16'383, "XFD"}),
                         testsupport::CaseName());

} // namespace
