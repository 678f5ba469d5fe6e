// The list readers over arbitrary bytes; the first byte chooses how they are taken:
//   0, 1  a CSV or tab-separated file's bytes
//   2     text pasted from the clipboard
//   3     a worksheet made from the input by a model: rows and cells at chosen places, of
//         every kind of value (shared and inline strings with rich-text runs and phonetic
//         readings, formula strings, numbers, booleans, errors, cells without a value)
//   4     a worksheet's XML and its shared strings' XML as they come (split at the first FF)
//   5     a workbook's zip as it comes
// What must hold: no crash, no sanitizer report, bounded time and memory (small limits), a
// refusal leaves an empty table and has a message; and what is read comes from the input:
// - text: every cell, its quotes taken out, is found in the decoded input (line breaks as LF,
//   quotes taken out) after the cell before it; writing the table back (CSV, or clipboard text)
//   and reading that gives the same table; code page 932 CSV is that CSV converted;
// - the modelled worksheet: exactly the model's table;
// - a worksheet's own XML: every cell is the shortest text of a number, TRUE or FALSE, or is
//   found, in order, in the text of the XML (as written, or with its escapes read).

#include "fuzz_support.h"
#include "support/zip_files.h"
#include "table/read.h"
#include "table/write.h"
#include "text/codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <expat.h>
#include <map>
#include <string>
#include <vector>

namespace {

using fuzzsupport::InputReader;
using table::ReadResult;

table::ReadOptions Options()
{
    table::ReadOptions options;
    options.limits.rows = 5000;
    options.limits.columns = 2000;
    options.limits.cells = 100'000;
    options.limits.xlsxPartBytes = 1 << 20;
    options.limits.xlsxBytes = 3 << 19;
    return options;
}

void CheckRefusal(const ReadResult& result)
{
    FUZZ_CHECK(result.table.RowCount() == 0);
    FUZZ_CHECK(!table::Describe(result.error).empty());
}

std::string ShowRow(const table::Table& t, std::size_t r)
{
    std::string out = "row " + std::to_string(r + 1) + ":";
    for (std::size_t c = 0; c < t.CellCount(r); ++c)
        out += " [" + std::string(t.Cell(r, c)) + "]";
    return out + "\n";
}

// Where two tables first differ.
std::string Difference(const table::Table& read, const table::Table& expected)
{
    for (std::size_t r = 0; r < std::max(read.RowCount(), expected.RowCount()); ++r) {
        const bool same =
            r < read.RowCount() && r < expected.RowCount() && read.CellCount(r) == expected.CellCount(r) && [&] {
                for (std::size_t c = 0; c < read.CellCount(r); ++c)
                    if (read.Cell(r, c) != expected.Cell(r, c))
                        return false;
                return true;
            }();
        if (!same)
            return "read " + (r < read.RowCount() ? ShowRow(read, r) : "no row\n") + "expected " +
                   (r < expected.RowCount() ? ShowRow(expected, r) : "no row\n");
    }
    return "the same cells\n";
}

// Line breaks as one LF each, quotes left out.
std::string Plain(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (text[i] != '"') {
            out.push_back(text[i]);
        }
    }
    return out;
}

void CheckText(std::string_view bytes, char separator, bool pasted)
{
    const table::ReadOptions options = Options();
    const ReadResult result = pasted ? table::ReadPastedText(bytes, options)
                                     : table::ReadDelimitedBytes(bytes, separator, "fuzz.csv", options);
    if (result.error)
        return CheckRefusal(result);

    std::string_view body = bytes;
    if (result.encoding == table::TextEncoding::Utf8WithBom)
        body.remove_prefix(3);
    const std::string decoded =
        Plain(result.encoding == table::TextEncoding::Cp932 ? text::ToUtf8(body) : std::string(body));
    const table::Table& t = result.table;
    std::size_t at = 0;
    for (std::size_t r = 0; r < t.RowCount(); ++r)
        for (std::size_t c = 0; c < t.CellCount(r); ++c) {
            const std::string cell = Plain(t.Cell(r, c));
            const std::size_t found = decoded.find(cell, at);
            FUZZ_CHECK(found != std::string::npos, "row " + std::to_string(r) + ", cell [" + cell + "]");
            at = found + cell.size();
        }

    ReadResult back;
    if (separator == ',' && !pasted) {
        std::string written;
        const table::TableError error = table::EncodeCsv(t, table::CsvEncoding::Utf8WithBom, written);
        FUZZ_CHECK(!error, table::Describe(error));
        back = table::ReadDelimitedBytes(written, ',', "back.csv", options);
        // Code page 932 CSV is the same CSV converted. (Whether its bytes are then taken for code
        // page 932 again is the encoding guess's matter: a line rewritten may join bytes into
        // valid UTF-8.)
        if (result.encoding == table::TextEncoding::Cp932) {
            std::string cp932;
            const table::TableError refused = table::EncodeCsv(t, table::CsvEncoding::Cp932, cp932);
            FUZZ_CHECK(!refused, table::Describe(refused));
            FUZZ_CHECK("\xEF\xBB\xBF" + text::ToUtf8(cp932) == written);
        }
    } else {
        back = table::ReadPastedText(table::ClipboardText(t), options);
    }
    FUZZ_CHECK(!back.error, table::Describe(back.error));
    FUZZ_CHECK(back.table == t, Difference(back.table, t));
}

const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A workbook of one sheet with these parts' XML; without shared strings when sst is empty.
std::string Workbook(std::string_view sheet, std::string_view sst)
{
    const std::string relationships = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                                      "relationships\"><Relationship Id=\"rId1\" Type=\"" +
                                      kRel +
                                      "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
                                      "Type=\"" +
                                      kRel + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
    std::vector<testsupport::ZipEntry> entries = {
        {"xl/workbook.xml",
         "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel +
             "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>",
         false},
        {"xl/_rels/workbook.xml.rels", relationships, false},
        {"xl/worksheets/sheet1.xml", std::string(sheet), false},
    };
    if (!sst.empty())
        entries.push_back({"xl/sharedStrings.xml", std::string(sst), false});
    return testsupport::ZipBytes(entries);
}

// What a model cell's text is made of: each input byte picks one.
const char* const kPieces[] = {"a",   "Z", "0",  "7",  "_",  "x",     "4",       " ",       "<", "&",       ">",
                               "\"",  "'", "\t", "\n", "\r", "\x01",  "\x1F",    "東",      "ｱ", "～",      "😀",
                               "]]>", "-", ".",  "e",  "+",  "_x41_", "_x0041_", "_x005F_", "é", "\xC2\xA0"};

std::string ModelText(InputReader& in)
{
    std::string text;
    const unsigned n = in.Byte() % 10;
    for (unsigned i = 0; i < n; ++i)
        text += kPieces[in.Byte() % (sizeof kPieces / sizeof kPieces[0])];
    return text;
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool Escaped(char c)
{
    return (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') || c == '\r';
}

// Text as a workbook writer puts it into a string element: markup characters as entities,
// characters XML cannot hold as _xHHHH_, and the "_" of a text that would read as an escape
// (before a "_" or an escaped character) as _x005F_.
std::string XmlText(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<')
            out += "&lt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '>')
            out += "&gt;";
        else if (Escaped(c)) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "_x%04X_", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += escape;
        } else if (c == '_' && i + 6 < text.size() && text[i + 1] == 'x' && IsHexDigit(text[i + 2]) &&
                   IsHexDigit(text[i + 3]) && IsHexDigit(text[i + 4]) && IsHexDigit(text[i + 5]) &&
                   (text[i + 6] == '_' || Escaped(text[i + 6]))) {
            out += "_x005F_";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string Letters(uint64_t column)
{
    std::string letters;
    while (column > 0) {
        --column;
        letters.insert(letters.begin(), static_cast<char>('A' + column % 26));
        column /= 26;
    }
    return letters;
}

// Rich-text runs of a string, the last with a phonetic reading after it that is not read.
std::string Runs(InputReader& in, const std::string& text)
{
    if (text.empty() || in.Byte() % 2 == 0)
        return "<t xml:space=\"preserve\">" + XmlText(text) + "</t>";
    std::string xml;
    std::size_t at = 0;
    while (at < text.size()) {
        // Runs split the text at a character's start.
        std::size_t end = std::min(text.size(), at + 1 + in.Byte() % 6);
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        xml += "<r><rPr><b/></rPr><t xml:space=\"preserve\">" + XmlText(text.substr(at, end - at)) + "</t></r>";
        at = end;
    }
    return xml + "<rPh sb=\"0\" eb=\"1\"><t>ヨミ</t></rPh>";
}

void CheckModel(std::string_view bytes)
{
    InputReader in(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    std::map<uint64_t, std::map<uint64_t, std::string>> cells;
    std::vector<std::string> shared;
    std::string sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + kMain + "\"><sheetData>";
    uint64_t row = 0;
    const unsigned rows = in.Byte() % 12;
    for (unsigned r = 0; r < rows; ++r) {
        const unsigned rowGap = in.Byte() % 4;
        row += 1 + (rowGap == 3 ? in.Byte() * 9u : rowGap);
        if (row > 4000)
            break;
        sheet += rowGap == 0 && in.Byte() % 2 == 0 ? "<row>" : "<row r=\"" + std::to_string(row) + "\">";
        uint64_t column = 0;
        const unsigned count = in.Byte() % 6;
        for (unsigned c = 0; c < count; ++c) {
            const unsigned columnGap = in.Byte() % 4;
            column += 1 + (columnGap == 3 ? in.Byte() : columnGap);
            const std::string at =
                columnGap == 0 && in.Byte() % 2 == 0 ? "" : " r=\"" + Letters(column) + std::to_string(row) + "\"";
            const unsigned kind = in.Byte() % 7;
            std::string expected;
            bool valued = true;
            if (kind == 0) {
                expected = ModelText(in);
                sheet += "<c" + at + " t=\"s\"><v>" + std::to_string(shared.size()) + "</v></c>";
                shared.push_back("<si>" + Runs(in, expected) + "</si>");
            } else if (kind == 1) {
                expected = ModelText(in);
                sheet += "<c" + at + " t=\"inlineStr\"><is>" + Runs(in, expected) + "</is></c>";
            } else if (kind == 2) {
                expected = ModelText(in);
                sheet += "<c" + at + " t=\"str\"><f>A1</f><v>" + XmlText(expected) + "</v></c>";
            } else if (kind == 3) {
                double value = 0;
                const std::string_view raw = in.Take(sizeof value);
                std::memcpy(&value, raw.data(), raw.size());
                if (!std::isfinite(value))
                    value = static_cast<double>(raw.size());
                char written[40];
                std::snprintf(written, sizeof written, in.Byte() % 2 == 0 ? "%.17g" : "%.17E", value);
                char shortest[40];
                expected.assign(shortest, std::to_chars(shortest, shortest + sizeof shortest, value).ptr);
                sheet += "<c" + at + (in.Byte() % 2 == 0 ? " t=\"n\"" : "") + " s=\"2\"><v>" + written + "</v></c>";
            } else if (kind == 4) {
                const bool truth = in.Byte() % 2 == 1;
                expected = truth ? "TRUE" : "FALSE";
                sheet += "<c" + at + " t=\"b\"><v>" + (truth ? "1" : "0") + "</v></c>";
            } else if (kind == 5) {
                expected = in.Byte() % 2 == 0 ? "#N/A" : "#DIV/0!";
                sheet += "<c" + at + " t=\"e\"><v>" + expected + "</v></c>";
            } else {
                valued = false;
                sheet += "<c" + at + " s=\"1\"/>";
            }
            if (valued)
                cells[row][column] = expected;
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    std::string sst;
    if (!shared.empty()) {
        sst = "<sst xmlns=\"" + kMain + "\">";
        for (const std::string& item : shared)
            sst += item;
        sst += "</sst>";
    }

    table::Table model;
    for (uint64_t r = 1; !cells.empty() && r <= cells.rbegin()->first; ++r) {
        model.AddRow();
        const auto found = cells.find(r);
        if (found == cells.end())
            continue;
        for (uint64_t c = 1; c <= found->second.rbegin()->first; ++c) {
            const auto cell = found->second.find(c);
            (void)model.AddCell(cell == found->second.end() ? std::string() : cell->second);
        }
    }

    const ReadResult result = table::ReadXlsxBytes(Workbook(sheet, sst), "model.xlsx", Options());
    if (model.TextBytes() == 0) {
        FUZZ_CHECK(result.error.kind == table::TableErrorKind::Empty, table::Describe(result.error));
        return;
    }
    FUZZ_CHECK(!result.error, table::Describe(result.error) + "\n" + sheet);
    FUZZ_CHECK(result.table == model, Difference(result.table, model) + sheet + "\n" + sst);
}

// The character data of XML, one text between two tags at a time, as written and with the
// workbook escapes _xHHHH_ read (each text on its own); with the number texts of <v>.
struct XmlTexts
{
    std::string written;
    std::string read;
    std::vector<double> numbers;
    std::string readWhole; // escapes read across tags too
    std::string pending;
    bool inValue = false;
};

void PutUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
        return;
    }
    int continuation = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    const unsigned char lead[] = {0, 0xC0, 0xE0, 0xF0};
    out.push_back(static_cast<char>(lead[continuation] | (c >> (6 * continuation))));
    while (continuation-- > 0)
        out.push_back(static_cast<char>(0x80 | ((c >> (6 * continuation)) & 0x3F)));
}

// The UTF-16 unit of "_xHHHH_" at i, or -1.
long UnitAt(std::string_view text, std::size_t i)
{
    unsigned unit = 0;
    if (i + 7 > text.size() || text[i] != '_' || text[i + 1] != 'x' || text[i + 6] != '_' ||
        std::from_chars(text.data() + i + 2, text.data() + i + 6, unit, 16).ptr != text.data() + i + 6)
        return -1;
    return static_cast<long>(unit);
}

std::string ReadEscapes(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const long unit = UnitAt(text, i);
        const long low = UnitAt(text, i + 7);
        if (unit > 0 && (unit < 0xD800 || unit > 0xDFFF)) {
            PutUtf8(out, static_cast<uint32_t>(unit));
            i += 7;
        } else if (unit >= 0xD800 && unit <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
            PutUtf8(out, static_cast<uint32_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
            i += 14;
        } else {
            out.push_back(text[i]);
            ++i;
        }
    }
    return out;
}

void Flush(XmlTexts& texts)
{
    texts.written += texts.pending;
    texts.read += ReadEscapes(texts.pending);
    if (texts.inValue) {
        double value = 0;
        const char* end = texts.pending.data() + texts.pending.size();
        const auto parsed = std::from_chars(texts.pending.data(), end, value);
        if (parsed.ec == std::errc() && parsed.ptr == end && std::isfinite(value))
            texts.numbers.push_back(value);
    }
    texts.pending.clear();
}

void CollectTexts(std::string_view xml, XmlTexts& texts)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &texts);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char**) {
            auto* t = static_cast<XmlTexts*>(data);
            Flush(*t);
            const char* colon = std::strrchr(name, ':');
            t->inValue = std::strcmp(colon != nullptr ? colon + 1 : name, "v") == 0;
        },
        [](void* data, const XML_Char*) {
            auto* t = static_cast<XmlTexts*>(data);
            Flush(*t);
            t->inValue = false;
        });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* s, int n) {
        static_cast<XmlTexts*>(data)->pending.append(s, static_cast<std::size_t>(n));
    });
    XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE);
    Flush(texts);
    XML_ParserFree(parser);
}

// Whether the characters of part appear in text in their order.
bool InOrder(std::string_view part, std::string_view text)
{
    std::size_t at = 0;
    for (const char c : part) {
        at = text.find(c, at);
        if (at == std::string_view::npos)
            return false;
        ++at;
    }
    return true;
}

void CheckXml(std::string_view bytes)
{
    const std::size_t split = bytes.find('\xFF');
    const std::string_view sheet = bytes.substr(0, split);
    const std::string_view sst = split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1);
    const ReadResult result = table::ReadXlsxBytes(Workbook(sheet, sst), "xml.xlsx", Options());
    if (result.error)
        return CheckRefusal(result);

    XmlTexts texts;
    CollectTexts(sheet, texts);
    CollectTexts(sst, texts);
    texts.readWhole = ReadEscapes(texts.written);
    for (std::size_t r = 0; r < result.table.RowCount(); ++r)
        for (std::size_t c = 0; c < result.table.CellCount(r); ++c) {
            const std::string_view cell = result.table.Cell(r, c);
            if (cell.empty() || cell == "TRUE" || cell == "FALSE" || InOrder(cell, texts.written) ||
                InOrder(cell, texts.read) || InOrder(cell, texts.readWhole))
                continue;
            bool number = false;
            for (const double value : texts.numbers) {
                char shortest[40];
                number =
                    number || cell == std::string_view(shortest, std::to_chars(shortest, shortest + 40, value).ptr);
            }
            FUZZ_CHECK(number, "row " + std::to_string(r) + ", cell [" + std::string(cell) + "]");
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    InputReader in(data, size);
    const unsigned mode = in.Byte() % 6;
    const std::string_view rest = in.Rest();
    switch (mode) {
    case 0:
        CheckText(rest, ',', false);
        break;
    case 1:
        CheckText(rest, '\t', false);
        break;
    case 2:
        CheckText(rest, '\t', true);
        break;
    case 3:
        CheckModel(rest);
        break;
    case 4:
        CheckXml(rest);
        break;
    default: {
        const ReadResult result = table::ReadXlsxBytes(rest, "zip.xlsx", Options());
        if (result.error)
            CheckRefusal(result);
        break;
    }
    }
    return 0;
}
