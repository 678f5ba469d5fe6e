// Writes a large list of real addresses with their codes, as a clerk's list of customers holds
// them, to time the list window and tovane-cli convert on: every area row of KEN_ALL.CSV, its town
// without the post office's note, with block numbers after it (within the 丁目 its note names,
// where it names a range of them), several times over, shuffled; each with the row's code written
// beside it as 123-4567.
//
//   big_list KEN_ALL.CSV ROWS OUT.CSV
//
// The same file and count give the same list.
#include "text/codec.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The fields of each line of a code page 932 CSV file, UTF-8.
std::vector<std::vector<std::string>> ReadCsv(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string all = text::ToUtf8(bytes.str());
    std::vector<std::vector<std::string>> lines;
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (char c : all) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.emplace_back();
        else if (c == '\n' && !quoted) {
            lines.push_back(std::move(fields));
            fields.assign(1, std::string());
        } else if (c != '\r')
            fields.back().push_back(c);
    }
    return lines;
}

// A full-width number of a note (１９) as a value; 0 where there is none.
int NoteNumber(std::string_view text)
{
    int value = 0;
    for (std::size_t i = 0; i + 3 <= text.size() && text.substr(i, 2) == "\xEF\xBC"; i += 3) {
        const auto digit = static_cast<unsigned char>(text[i + 2]);
        if (digit < 0x90 || digit > 0x99)
            break;
        value = value * 10 + (digit - 0x90);
    }
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: big_list KEN_ALL.CSV ROWS OUT.CSV\n");
        return 2;
    }
    std::size_t rows = 0;
    std::from_chars(argv[2], argv[2] + std::char_traits<char>::length(argv[2]), rows);
    struct Town
    {
        std::string address;
        std::string code;
        int firstChome = 0;
        int lastChome = 0;
    };
    std::vector<Town> towns;
    for (const auto& fields : ReadCsv(argv[1])) {
        if (fields.size() < 9)
            continue;
        std::string town = fields[8];
        Town t;
        t.code = fields[2].substr(0, 3) + "-" + fields[2].substr(3);
        if (town == "以下に掲載がない場合")
            town.clear();
        const std::size_t note = town.find("（");
        if (note != std::string::npos) {
            // （１～１９丁目）: a 丁目 within the range.
            const std::string_view rest = std::string_view(town).substr(note + 3);
            const std::size_t tilde = rest.find("～");
            if (tilde != std::string::npos && rest.find("丁目）") != std::string::npos) {
                t.firstChome = NoteNumber(rest);
                t.lastChome = NoteNumber(rest.substr(tilde + 3));
            }
            town.resize(note);
        }
        if (town.find("一円") != std::string::npos || town.find("の次に") != std::string::npos)
            town.clear();
        t.address = fields[6] + fields[7] + town;
        towns.push_back(std::move(t));
    }
    if (towns.empty()) {
        std::fprintf(stderr, "big_list: no rows in %s\n", argv[1]);
        return 1;
    }
    std::mt19937 random(20260427);
    std::vector<std::string> lines;
    lines.reserve(rows);
    for (std::size_t i = 0; lines.size() < rows; ++i) {
        const Town& t = towns[i % towns.size()];
        std::string address = t.address;
        if (t.lastChome >= t.firstChome && t.firstChome > 0)
            address += std::to_string(t.firstChome + static_cast<int>(random() % static_cast<unsigned>(
                                                               t.lastChome - t.firstChome + 1))) +
                       "丁目";
        address += std::to_string(1 + random() % 30) + "-" + std::to_string(1 + random() % 20);
        lines.push_back("\"" + address + "\"," + t.code);
    }
    std::shuffle(lines.begin(), lines.end(), random);
    std::ofstream out(argv[3], std::ios::binary);
    out << "住所,郵便番号\r\n";
    for (const std::string& line : lines)
        out << line << "\r\n";
    return out ? 0 : 1;
}
