/*
 * Supplies the fixture data and workbook writers for the converter tests: a fixed list of address
 * rows, plus two ways of turning a `Sheet` of cells into a workbook file. One way calls
 * libxlsxwriter in process. The other hands the rows as JSON to a Python script that uses
 * openpyxl. Both writers leave empty cells blank and store cells flagged as numbers as numeric
 * values. A test can therefore write a code the way a spreadsheet would keep it, with its leading
 * zeros lost.
 */
#include "convert_support.h"

#include "table_support.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <xlsxwriter.h>

namespace converttest {

std::vector<testsupport::Row> Country()
{
    return {
        {"愛知県", "清須市", "春日明河原", "4520961"},
        {"愛知県", "清須市", "春日宮重町", "4520961"},
        {"北海道", "札幌市中央区", "大通西（１～１９丁目）", "0600042"},
        {"北海道", "札幌市中央区", "大通西（２０～２８丁目）", "0640820"},
        {"北海道", "札幌市北区", "北十条西（１～４丁目）", "0010010"},
        {"北海道", "札幌市北区", "北十条西（その他）", "0010099"},
        {"青森県", "青森市", "以下に掲載がない場合", "0300000"},
        {"東京都", "千代田区", "千代田", "1000001"},
        {"東京都", "千代田区", "丸の内", "1000005"},
        {"東京都", "港区", "六本木（次のビルを除く）", "1060032"},
        {"東京都", "利島村", "利島村一円", "1000301"},
    };
}

bool WriteWithLibxlsxwriter(const std::string& path, const Sheet& sheet, std::string& failure,
                            const table::SheetLook& look)
{
    lxw_workbook* workbook = workbook_new(path.c_str());
    // Passing nullptr as the sheet name lets libxlsxwriter pick its default name, so an empty
    // `look.name` means no chosen name. A null worksheet covers both a failed workbook and a
    // failed sheet, so one check reports either.
    lxw_worksheet* worksheet =
        workbook != nullptr ? workbook_add_worksheet(workbook, look.name.empty() ? nullptr : look.name.c_str())
                            : nullptr;
    if (worksheet == nullptr) {
        failure = "libxlsxwriter cannot start " + path;
        return false;
    }
    // Only positive widths are applied, each to the single column `c`; a zero width leaves that
    // column at the default.
    for (std::size_t c = 0; c < look.columnWidths.size(); ++c)
        if (look.columnWidths[c] > 0)
            worksheet_set_column(worksheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 look.columnWidths[c], nullptr);
    for (std::size_t r = 0; r < sheet.size(); ++r)
        for (std::size_t c = 0; c < sheet[r].size(); ++c) {
            const Cell& cell = sheet[r][c];
            const auto row = static_cast<lxw_row_t>(r);
            const auto column = static_cast<lxw_col_t>(c);
            // Empty text writes nothing, so the cell stays blank instead of holding an empty
            // string.
            if (cell.text.empty())
                continue;
            // strtod drops leading zeros: the text "0600042" is stored as the number 600042, just
            // as a spreadsheet would keep a code it took for a number.
            if (cell.number)
                worksheet_write_number(worksheet, row, column, std::strtod(cell.text.c_str(), nullptr), nullptr);
            else
                worksheet_write_string(worksheet, row, column, cell.text.c_str(), nullptr);
        }
    // The file is written only on close, so errors in writing show up here rather than in the
    // calls above.
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR) {
        failure = lxw_strerror(closed);
        return false;
    }
    return true;
}

bool WriteWithOpenpyxl(const std::string& path, const Sheet& sheet, std::string& failure, bool& skip)
{
    // HaveOpenpyxl sets failure when the module is absent; `skip` lets the caller tell a missing
    // tool from a failed write.
    skip = !tabletest::HaveOpenpyxl(failure);
    if (skip)
        return false;
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& row : sheet) {
        nlohmann::json cells = nlohmann::json::array();
        for (const Cell& cell : row) {
            // JSON null reaches Python as None, which `append` writes as an empty cell.
            if (cell.text.empty())
                cells.push_back(nullptr);
            else if (cell.number)
                cells.push_back(std::strtod(cell.text.c_str(), nullptr));
            else
                cells.push_back(cell.text);
        }
        rows.push_back(cells);
    }
    // The path arrives as argv[1] and the rows as argv[2]. Whole floats become ints, so 600042.0
    // is saved as the integer 600042.
    const std::string script = R"(import json, sys, openpyxl
book = openpyxl.Workbook()
for row in json.loads(sys.argv[2]):
    book.active.append([int(v) if isinstance(v, float) and v.is_integer() else v for v in row])
book.save(sys.argv[1])
)";
    std::string output;
    // The script's output is not used; the result of RunPython is the result of the write.
    return tabletest::RunPython(script, {path, rows.dump()}, output, failure);
}

} // namespace converttest
