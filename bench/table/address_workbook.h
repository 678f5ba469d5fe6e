#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Workbooks of addresses for the benchmarks, made from the nationwide file.
namespace benchtable {

// Whole addresses (prefecture, city and town) of the rows of KEN_ALL.CSV at path, count of
// them, from the first row on and round again when the file has fewer; empty with failure set
// when the file cannot be read.
std::vector<std::string> Addresses(const std::string& kenAll, std::size_t count, std::string& failure);

// A workbook of one sheet: the header 住所 over one address a row. With sharedStrings its texts
// go into the shared strings as spreadsheet programs write them; without, into the sheet
// itself, row after row in constant memory (for sheets too large to hold).
bool WriteWorkbook(const std::string& path, const std::vector<std::string>& addresses, bool sharedStrings,
                   std::string& failure);

} // namespace benchtable
