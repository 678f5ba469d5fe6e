// Writes the text tables (text_tables.h) into a folder: run once on Linux, where ICU's answers
// are the reference, and the files committed as tests/data/text/.
//   write_text_tables FOLDER
#include "text/text_tables.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_text_tables FOLDER\n");
        return 2;
    }
    for (const testsupport::TextTable& table : testsupport::kTextTables) {
        const std::string path = std::string(argv[1]) + "/" + table.fileName;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const std::string lines = table.make();
        out.write(lines.data(), static_cast<std::streamsize>(lines.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
