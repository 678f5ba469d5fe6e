/*
 * Helpers shared by the table tests. RowsOf and TableOf convert between table::Table and plain
 * Rows, and Show prints rows for failure messages. SheetWorkbook builds a minimal one-sheet xlsx
 * through WorkbookBytes and the zip helper. RunPython and HaveOpenpyxl run python3 for checks
 * against openpyxl on Linux.
 */
#include "table_support.h"

#include "support/temp_folder.h"
#include "support/zip_files.h"

#include <cstdio>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace tabletest {

// Copies row by row and cell by cell, so a row with no cells gives an empty vector.
Rows RowsOf(const table::Table& table)
{
    Rows rows;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        rows.emplace_back();
        for (std::size_t c = 0; c < table.CellCount(r); ++c)
            rows.back().emplace_back(table.Cell(r, c));
    }
    return rows;
}

// AddRow starts a row that the following AddCell calls fill. The function aborts if AddCell
// refuses a cell.
table::Table TableOf(const Rows& rows)
{
    table::Table table;
    for (const auto& row : rows) {
        table.AddRow();
        for (const auto& cell : row)
            if (!table.AddCell(cell))
                std::abort();
    }
    return table;
}

// Puts each cell in brackets and each row on its own line. Bytes below 0x20 appear as \xNN, so
// "a\r\n" shows as [a\x0D\x0A]; other bytes, UTF-8 included, are kept as they are.
std::string Show(const Rows& rows)
{
    std::string out;
    for (const auto& row : rows) {
        for (const auto& cell : row) {
            out += "[";
            for (const char c : cell) {
                if (static_cast<unsigned char>(c) < 0x20) {
                    char code[8];
                    std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(c));
                    out += code;
                } else {
                    out += c;
                }
            }
            out += "]";
        }
        out += "\n";
    }
    return out;
}

// Each part becomes a deflated, unencrypted zip entry with ZipEntry's default date.
std::string WorkbookBytes(const std::vector<Part>& parts)
{
    std::vector<testsupport::ZipEntry> entries;
    for (const Part& part : parts)
        entries.push_back(testsupport::ZipEntry{part.name, part.xml});
    return testsupport::ZipBytes(entries);
}

// Writes only the parts a workbook needs: the package relationship to xl/workbook.xml, one sheet
// "Sheet1" at rId1, and the sheetData rows inserted as given. The workbook relationships name
// sharedStrings.xml as rId2 every time, but that part is added only when sharedItems is not empty.
std::string SheetWorkbook(std::string_view sheetData, std::string_view sharedItems)
{
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::vector<Part> parts = {
        {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types "
                                "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels", "<?xml version=\"1.0\"?><Relationships "
                        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                        "Id=\"rId1\" Type=\"" +
                            rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel +
                                "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" +
             rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + rel +
             "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?><worksheet xmlns=\"" + main + "\" xmlns:r=\"" + rel +
                                         "\"><sheetData>" + std::string(sheetData) + "</sheetData></worksheet>"},
    };
    if (!sharedItems.empty())
        parts.push_back({"xl/sharedStrings.xml",
                         "<?xml version=\"1.0\"?><sst xmlns=\"" + main + "\">" + std::string(sharedItems) + "</sst>"});
    return WorkbookBytes(parts);
}

bool RunPython(const std::string& script, const std::vector<std::string>& arguments, std::string& output,
               std::string& failure)
{
#ifdef _WIN32
    // The Windows tests run under Wine, which starts no Linux program.
    (void)script;
    (void)arguments;
    (void)output;
    // On Windows the call always fails with this reason and leaves output untouched.
    failure = "python3 runs beside the Linux tests only";
    return false;
#else
    testsupport::TempFolder folder;
    const std::string scriptPath = folder.PathOf("script.py");
    testsupport::WriteFile(scriptPath, script);
    // Each argument is wrapped in single quotes. Stderr goes to a file in the temporary folder so
    // it can be quoted on failure.
    std::string command = "/usr/bin/python3 '" + scriptPath + "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    command += " 2>'" + folder.PathOf("stderr") + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        failure = "popen failed";
        return false;
    }
    output.clear();
    char buffer[4096];
    std::size_t n;
    // Stdout is collected up to end of file before pclose.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    const int status = ::pclose(pipe);
    // Fails when python3 did not exit normally or exited nonzero. The script and stderr file are
    // removed with the folder on return.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        failure = "python3 failed: " + testsupport::ReadFile(folder.PathOf("stderr"));
        return false;
    }
    return true;
#endif
}

bool HaveOpenpyxl(std::string& why)
{
    std::string output;
    // Imports openpyxl and prints its version. Any failure is reported as a missing install, with
    // python3's reason appended.
    if (RunPython("import openpyxl\nprint(openpyxl.__version__)\n", {}, output, why))
        return true;
    why = "/usr/bin/python3 with openpyxl (Debian python3-openpyxl) is not installed: " + why;
    return false;
}

} // namespace tabletest
