/*
 * Makes address lists from the nationwide postcode file and writes them into a one-sheet workbook
 * through libxlsxwriter for the table benchmarks. Addresses reads the file once and joins three
 * columns of each row, and WriteWorkbook then writes a header and one address per row; both report
 * trouble through the failure string.
 */
#include "address_workbook.h"

#include "table/read.h"

#include <xlsxwriter.h>

namespace benchtable {

std::vector<std::string> Addresses(const std::string& kenAll, std::size_t count, std::string& failure)
{
    const table::ReadResult source = table::ReadTableFile(kenAll);
    // An unreadable file, or one with no rows, gives an empty list; the modulo below needs at
    // least one row.
    if (source.error || source.table.RowCount() == 0) {
        failure = table::Describe(source.error);
        return {};
    }
    std::vector<std::string> addresses;
    addresses.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Rows wrap around: with 3 rows and a count of 5 the rows taken are 0, 1, 2, 0, 1.
        const std::size_t row = i % source.table.RowCount();
        addresses.push_back(std::string(source.table.Cell(row, 6)) + std::string(source.table.Cell(row, 7)) +
                            std::string(source.table.Cell(row, 8)));
    }
    return addresses;
}

bool WriteWorkbook(const std::string& path, const std::vector<std::string>& addresses, bool sharedStrings,
                   std::string& failure)
{
    lxw_workbook_options options{};
    // Constant memory is the opposite of shared strings: rows are streamed out as written.
    options.constant_memory = sharedStrings ? LXW_FALSE : LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet* sheet = workbook != nullptr ? workbook_add_worksheet(workbook, "住所一覧") : nullptr;
    // A failed workbook_new_opt leaves sheet null as well, so one check covers both steps.
    if (sheet == nullptr) {
        failure = "cannot start " + path;
        return false;
    }
    worksheet_write_string(sheet, 0, 0, "住所", nullptr);
    for (std::size_t i = 0; i < addresses.size(); ++i)
        worksheet_write_string(sheet, static_cast<lxw_row_t>(i + 1), 0, addresses[i].c_str(), nullptr);
    // workbook_close writes the file and frees the workbook; its error is the only write error
    // checked.
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR) {
        failure = lxw_strerror(closed);
        return false;
    }
    return true;
}

} // namespace benchtable
