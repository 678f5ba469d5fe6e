// Writes the benchmark's addresses, one a line, and the data's city names, one a line, from the
// data files of a folder: address_lines DATA_DIR COUNT LINES_FILE CITIES_FILE
#include "address_forms.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

namespace {

bool WriteLines(const char* path, const std::vector<std::string>& lines)
{
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr)
        return false;
    for (const std::string& line : lines) {
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
    }
    return std::fclose(out) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    int32_t count = 0;
    if (argc != 5 ||
        std::from_chars(argv[2], argv[2] + std::char_traits<char>::length(argv[2]), count).ec != std::errc{}) {
        std::fputs("usage: address_lines DATA_DIR COUNT LINES_FILE CITIES_FILE\n", stderr);
        return 2;
    }
    const benchaddresses::Generated generated = benchaddresses::Generate(store::DataFolder(argv[1]), count);
    if (generated.fault) {
        std::fprintf(stderr, "address_lines: %s\n", store::Describe(generated.fault).c_str());
        return 1;
    }
    if (!WriteLines(argv[3], generated.lines) || !WriteLines(argv[4], generated.cityNames)) {
        std::fputs("address_lines: cannot write the lines\n", stderr);
        return 1;
    }
    return 0;
}
