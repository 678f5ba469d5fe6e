// A list file (CSV, TSV or workbook) read and written to standard output as CSV in UTF-8, the
// work xlsx2csv does, for the whole-process comparison: table_to_csv FILE
#include "table/read.h"
#include "table/write.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: table_to_csv FILE\n", stderr);
        return 2;
    }
    const table::ReadResult read = table::ReadTableFile(argv[1]);
    if (read.error) {
        std::fprintf(stderr, "%s\n", table::Describe(read.error).c_str());
        return 1;
    }
    std::string csv;
    if (const table::TableError error = table::EncodeCsv(read.table, table::CsvEncoding::Utf8WithBom, csv)) {
        std::fprintf(stderr, "%s\n", table::Describe(error).c_str());
        return 1;
    }
    return std::fwrite(csv.data(), 1, csv.size(), stdout) == csv.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
