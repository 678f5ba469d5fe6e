#pragma once

#include <xlsxwriter.h>

// libxlsxwriter, which writes workbooks; loaded when the first workbook is written.
namespace loaded {

// clang-format off
#define TOVANE_XLSXWRITER_FUNCTIONS(X) \
    X(workbook_new_opt) X(workbook_add_worksheet) X(workbook_add_format) X(workbook_close) \
    X(lxw_workbook_free) X(format_set_num_format) X(worksheet_write_number) X(worksheet_write_string) \
    X(lxw_strerror) X(workbook_validate_sheet_name) X(worksheet_set_column)
// clang-format on

struct Xlsxwriter
{
#define TOVANE_XLSXWRITER_MEMBER(name) decltype(&::name) name = nullptr;
    TOVANE_XLSXWRITER_FUNCTIONS(TOVANE_XLSXWRITER_MEMBER)
#undef TOVANE_XLSXWRITER_MEMBER
};

// The library, or nullptr when it cannot be loaded; loaded once and kept.
const Xlsxwriter* LoadXlsxwriter();

// Its file as messages name it.
extern const char* const kXlsxwriterFile;

} // namespace loaded
