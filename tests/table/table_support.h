#pragma once

#include "table/table.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tabletest {

using Rows = std::vector<std::vector<std::string>>;

Rows RowsOf(const table::Table& table);
table::Table TableOf(const Rows& rows);
// One row per line, cells in [] with control characters escaped, for failure messages.
std::string Show(const Rows& rows);

// The bytes of a workbook made of the given parts (name, XML), as writers lay them out.
struct Part
{
    std::string name;
    std::string xml;
};
std::string WorkbookBytes(const std::vector<Part>& parts);

// A minimal workbook of one sheet: its sheetData inner XML, and optionally the shared strings'
// <si> items.
std::string SheetWorkbook(std::string_view sheetData, std::string_view sharedItems = {});

// /usr/bin/python3 with openpyxl, or an empty string and why it is missing.
bool HaveOpenpyxl(std::string& why);
// Runs a Python script with arguments; its standard output, or the failure in `failure`.
bool RunPython(const std::string& script, const std::vector<std::string>& arguments, std::string& output,
               std::string& failure);

} // namespace tabletest
