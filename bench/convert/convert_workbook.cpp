// Writes a workbook of generated addresses for compare.sh, from the data files of a folder:
//   convert_workbook DATA_DIR COUNT OUT.xlsx
// the header 住所 over one address a row, in shared strings as spreadsheet programs write them.
#include "address_forms.h"
#include "address_workbook.h"

#include <charconv>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    int32_t count = 0;
    if (argc != 4 || std::from_chars(argv[2], argv[2] + std::strlen(argv[2]), count).ec != std::errc{}) {
        std::fputs("usage: convert_workbook DATA_DIR COUNT OUT.xlsx\n", stderr);
        return 2;
    }
    const benchaddresses::Generated generated = benchaddresses::Generate(store::DataFolder(argv[1]), count);
    if (generated.fault) {
        std::fprintf(stderr, "convert_workbook: %s\n", store::Describe(generated.fault).c_str());
        return 1;
    }
    std::string failure;
    if (!benchtable::WriteWorkbook(argv[3], generated.lines, true, failure)) {
        std::fprintf(stderr, "convert_workbook: %s\n", failure.c_str());
        return 1;
    }
    return 0;
}
