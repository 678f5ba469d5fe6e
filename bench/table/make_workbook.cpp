// Writes a workbook of addresses for compare.sh:
//   make_workbook KEN_ALL.CSV ROWS OUT.xlsx [inline]
// one address a row under a header, in shared strings unless "inline" is given.
#include "address_workbook.h"

#include <charconv>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    std::size_t rows = 0;
    if ((argc != 4 && argc != 5) || std::from_chars(argv[2], argv[2] + std::strlen(argv[2]), rows).ec != std::errc{}) {
        std::fputs("usage: make_workbook KEN_ALL.CSV ROWS OUT.xlsx [inline]\n", stderr);
        return 2;
    }
    std::string failure;
    const std::vector<std::string> addresses = benchtable::Addresses(argv[1], rows, failure);
    if (addresses.empty() || !benchtable::WriteWorkbook(argv[3], addresses, argc == 4, failure)) {
        std::fprintf(stderr, "make_workbook: %s\n", failure.c_str());
        return 1;
    }
    return 0;
}
