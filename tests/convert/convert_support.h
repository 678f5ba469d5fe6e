#pragma once

#include "support/fixtures.h"
#include "table/table.h"

#include <string>
#include <vector>

namespace converttest {

// Rows for every kind of answer: one code shared by two towns (4520961), towns split by their
// numbers into two codes (大通西; 北十条西 with its その他 row), codes beginning with 0 and 00, a
// city's catch-all row (青森市) and a village of one code (利島村).
std::vector<testsupport::Row> Country();

// A cell of a workbook the tests write: text, or a number (as a spreadsheet keeps a code it took
// for one).
struct Cell
{
    std::string text;
    bool number = false;
};
using Sheet = std::vector<std::vector<Cell>>;

// Writes the sheet through libxlsxwriter, under the name and with the column widths of `look`
// where it gives them; false with failure set when it cannot.
bool WriteWithLibxlsxwriter(const std::string& path, const Sheet& sheet, std::string& failure,
                            const table::SheetLook& look = {});
// Writes the sheet through openpyxl; false with failure set when it cannot (skip is set too
// when openpyxl is not there).
bool WriteWithOpenpyxl(const std::string& path, const Sheet& sheet, std::string& failure, bool& skip);

} // namespace converttest
