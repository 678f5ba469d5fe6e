/*
 * Reads the first worksheet a workbook shows into a Table, using libzip and expat, which are
 * loaded at run time. ReadXlsxBytes and ReadXlsxDescriptor open a Package. ReadPackage then finds
 * the workbook part, reads its sheet list and relationships, and picks the sheet and the
 * shared-strings part. It streams the shared strings into a StringList and then the sheet into
 * SheetReader, which places each cell's text into the Table; the strings must come first because
 * sheet cells refer to them by index. One Package carries the running byte totals that every part
 * read counts toward, for the size limit and for progress, and Finish drops the result on any
 * error.
 */
#include "loaded/expat.h"
#include "loaded/libzip.h"
#include "platform/files.h"
#include "table/number_text.h"
#include "table/read.h"
#include "table/read_support.h"
#include "table/xml_stream.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <functional>
#include <map>
#include <vector>

// A workbook is a zip of XML parts (Office Open XML): _rels/.rels names the workbook part,
// the workbook lists its sheets in order and its relationships name each sheet's part and the
// shared strings. Only the first worksheet's cell values are read; styles are not, so a date
// stays the serial number it is stored as (45123 for 2023-07-14), as a formula gives its
// last computed value.
namespace table {
namespace {

// Each read from the zip unpacks at most 64 KiB before it is fed to the XML parser.
constexpr std::size_t kPiece = std::size_t{64} << 10;

using detail::Attribute;
using detail::XmlHandler;
using detail::XmlStream;

bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A part's name from a relationship's target, relative to the folder of the part that names
// it ("xl/") unless it starts with "/".
std::string ResolvePart(std::string_view folder, std::string_view target)
{
    // Example: folder "xl/" and target "worksheets/sheet1.xml" give "xl/worksheets/sheet1.xml";
    // "../media/a.png" from "xl/" gives "media/a.png"; "/xl/styles.xml" is taken from the root.
    std::string joined =
        target.substr(0, 1) == "/" ? std::string(target.substr(1)) : std::string(folder) + std::string(target);
    std::vector<std::string> segments;
    std::size_t at = 0;
    // The <= makes the text after the last slash a segment too; a ".." above the root is dropped,
    // and empty and "." segments are skipped.
    while (at <= joined.size()) {
        const std::size_t slash = std::min(joined.find('/', at), joined.size());
        const std::string segment = joined.substr(at, slash - at);
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        at = slash + 1;
    }
    std::string part;
    for (const std::string& segment : segments)
        part += (part.empty() ? "" : "/") + segment;
    return part;
}

std::string FolderOf(std::string_view part)
{
    const std::size_t slash = part.rfind('/');
    // Keeps the slash: "xl/workbook.xml" gives "xl/", and a name with no folder gives "".
    return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

// The relationships part of a part: xl/workbook.xml → xl/_rels/workbook.xml.rels.
std::string RelationshipsOf(std::string_view part)
{
    const std::size_t slash = part.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    // A part at the root, such as "workbook.xml", gives "_rels/workbook.xml.rels".
    return std::string(part.substr(0, nameStart)) + "_rels/" + std::string(part.substr(nameStart)) + ".rels";
}

void AppendUtf8(std::string& to, uint32_t c)
{
    // Encodes one code point in one to four bytes chosen by its range; Unescape passes no value
    // above 0x10FFFF.
    if (c < 0x80) {
        to.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        to.push_back(static_cast<char>(0xC0 | (c >> 6)));
        to.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        to.push_back(static_cast<char>(0xE0 | (c >> 12)));
        to.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        to.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        to.push_back(static_cast<char>(0xF0 | (c >> 18)));
        to.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        to.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        to.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The code unit of an escape "_xHHHH_" at at, or -1.
int32_t EscapeAt(std::string_view text, std::size_t at)
{
    // Exactly seven characters are needed: "_x", four hex digits and "_"; "_x41_" is no escape
    // because its seventh character is not "_".
    if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_')
        return -1;
    unsigned value = 0;
    const auto [end, failure] = std::from_chars(text.data() + at + 2, text.data() + at + 6, value, 16);
    // from_chars must consume all four characters, so a sign or a non-hex character among them
    // fails.
    if (failure != std::errc() || end != text.data() + at + 6)
        return -1;
    return static_cast<int32_t>(value);
}

// Workbooks write characters that XML cannot hold (control codes, a CR) as "_xHHHH_", and a
// "_x" of the text itself as "_x005F_x". A NUL or a lone surrogate stays as it is written.
std::string Unescape(std::string_view text)
{
    if (text.find("_x") == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const int32_t unit = EscapeAt(text, i);
        // A unit of 0 is not decoded, and neither is a surrogate half on its own.
        if (unit > 0 && (unit < 0xD800 || unit > 0xDFFF)) {
            AppendUtf8(out, static_cast<uint32_t>(unit));
            i += 7;
            continue;
        }
        // A high surrogate followed at once by a low one is one character: "_xD83D__xDE00_" gives
        // U+1F600 and consumes 14 characters.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const int32_t low = EscapeAt(text, i + 7);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((static_cast<uint32_t>(unit) - 0xD800) << 10) +
                                    (static_cast<uint32_t>(low) - 0xDC00));
                i += 14;
                continue;
            }
        }
        // Anything else, including a lone surrogate's escape, is copied one byte at a time; its
        // "x" then matches no escape, so the whole escape comes out as written.
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

// "BC12" → column 55 (from 1) and row 12; false when it is no cell reference.
bool ParseReference(std::string_view reference, uint64_t& column, uint64_t& row)
{
    std::size_t i = 0;
    column = 0;
    // Column letters of either case, at most four, are read as base 26 with A = 1: in "BC12", B
    // gives 2 and C then gives 2 × 26 + 3 = 55.
    while (i < reference.size() && i < 4) {
        const char c = reference[i];
        if (c >= 'A' && c <= 'Z')
            column = column * 26 + static_cast<uint64_t>(c - 'A' + 1);
        else if (c >= 'a' && c <= 'z')
            column = column * 26 + static_cast<uint64_t>(c - 'a' + 1);
        else
            break;
        ++i;
    }
    // No letters, or letters with nothing after them, are no reference.
    if (i == 0 || i == reference.size())
        return false;
    const char* end = reference.data() + reference.size();
    const auto [stop, failure] = std::from_chars(reference.data() + i, end, row);
    // The digits must run to the end and name a row counted from 1; StartCell uses only the
    // column.
    return failure == std::errc() && stop == end && row > 0;
}

bool ParseCount(const char* text, uint64_t& value)
{
    const std::string_view digits(text);
    const auto [stop, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be digits: empty text, a sign or a trailing space all fail.
    return failure == std::errc() && stop == digits.data() + digits.size();
}

// Texts kept compactly, as a table keeps its cells.
class StringList
{
public:
    bool Add(std::string_view text)
    {
        // A string is refused when the pool would pass 32-bit offsets; the pool never exceeds
        // UINT32_MAX, so the subtraction cannot wrap.
        if (text.size() > UINT32_MAX - pool.size())
            return false;
        pool.append(text);
        ends.push_back(static_cast<uint32_t>(pool.size()));
        return true;
    }
    std::size_t Size() const { return ends.size(); }
    std::string_view At(std::size_t i) const
    {
        // As in Table::Cell, string i runs from the end of string i − 1, and string 0 from byte 0.
        const std::size_t begin = i == 0 ? 0 : ends[i - 1];
        return std::string_view(pool).substr(begin, ends[i] - begin);
    }

private:
    std::string pool;
    std::vector<uint32_t> ends;
};

// A relationships part: its targets by id, with their types.
class RelationshipsReader final : public XmlHandler
{
public:
    struct Relationship
    {
        std::string type;
        std::string target;
        bool external = false;
    };
    // Relationships are kept by Id, while order keeps the Ids as the part lists them, which
    // FindWorkbook and ReadPackage search in that order.
    std::map<std::string, Relationship> byId;
    std::vector<std::string> order;

    void Start(std::string_view name, const char** attributes) override
    {
        if (name != "Relationship")
            return;
        const char* id = Attribute(attributes, "Id");
        const char* type = Attribute(attributes, "Type");
        const char* target = Attribute(attributes, "Target");
        const char* mode = Attribute(attributes, "TargetMode");
        // An element lacking Id, Type or Target is skipped; a repeated Id replaces the earlier
        // entry while order lists it again.
        if (id == nullptr || type == nullptr || target == nullptr)
            return;
        Relationship& r = byId[id];
        r.type = type;
        r.target = target;
        // An external target points outside the package, and every caller passes such
        // relationships over.
        r.external = mode != nullptr && std::string_view(mode) == "External";
        order.push_back(id);
    }
    void End(std::string_view) override {}
    void Text(std::string_view) override {}
};

// The sheets a workbook lists, in its order.
class WorkbookReader final : public XmlHandler
{
public:
    struct Sheet
    {
        std::string relationship;
        bool hidden = false;
        std::string name;
    };
    std::vector<Sheet> sheets;

    void Start(std::string_view name, const char** attributes) override
    {
        if (name != "sheet")
            return;
        // id holds the relationship Id that links the sheet to its part through the workbook's
        // relationships.
        const char* id = Attribute(attributes, "id", false);
        const char* state = Attribute(attributes, "state");
        const char* sheetName = Attribute(attributes, "name");
        // Any state other than "visible" counts as hidden; a sheet with no id is not listed at
        // all.
        if (id != nullptr)
            sheets.push_back(Sheet{id, state != nullptr && std::string_view(state) != "visible",
                                   sheetName != nullptr ? sheetName : ""});
    }
    void End(std::string_view) override {}
    void Text(std::string_view) override {}
};

// The text of <t> elements inside a string item (shared or inline): its own and those of its
// rich-text runs, leaving out the phonetic reading (<rPh>) that Japanese Excel stores with it.
// Escapes are read within each <t>, as each is a text of its own.
class RichText
{
public:
    void Start(std::string_view name)
    {
        // phonetic counts open <rPh> elements, so a <t> inside them, however deeply nested, is not
        // read.
        if (name == "rPh")
            ++phonetic;
        else if (name == "t" && phonetic == 0)
            inText = true;
    }
    void End(std::string_view name)
    {
        if (name == "rPh" && phonetic > 0) {
            --phonetic;
        } else if (name == "t" && inText) {
            inText = false;
            text += Unescape(run);
            run.clear();
        }
    }
    void Text(std::string_view piece)
    {
        if (inText)
            run.append(piece);
    }
    // Leaves the reader empty for the next item, whatever state an unfinished item left it in.
    std::string Take()
    {
        std::string taken = std::move(text);
        text.clear();
        run.clear();
        inText = false;
        phonetic = 0;
        return taken;
    }

private:
    std::string text;
    std::string run; // of the <t> being read
    bool inText = false;
    int phonetic = 0;
};

class SharedStringsReader final : public XmlHandler
{
public:
    // limit is the most strings kept; ReadPackage passes the cell limit.
    SharedStringsReader(StringList& into, uint64_t maxStrings) : strings(into), limit(maxStrings) {}

    void Start(std::string_view name, const char**) override
    {
        // Each <si> is one string whose index is its place in the part; the elements inside it go
        // to RichText.
        if (name == "si") {
            inItem = true;
            return;
        }
        if (inItem)
            rich.Start(name);
    }
    void End(std::string_view name) override
    {
        if (!inItem)
            return;
        if (name != "si") {
            rich.End(name);
            return;
        }
        inItem = false;
        // An item beyond the limit, or one that would pass the pool's 32-bit size, sets tooMany
        // and stop; ReadPackage reports tooMany as TooManyCells.
        if (strings.Size() >= limit || !strings.Add(rich.Take())) {
            tooMany = true;
            stop = true;
        }
    }
    void Text(std::string_view text) override
    {
        if (inItem)
            rich.Text(text);
    }

    bool tooMany = false;

private:
    StringList& strings;
    uint64_t limit;
    RichText rich;
    bool inItem = false;
};

// The cells with a value of a worksheet's <sheetData>, placed by their references, gaps
// filled with empty cells and rows. Cells without a value (only a style) and rows without
// such cells add nothing, so trailing formatted but empty rows and columns are left out.
class SheetReader final : public XmlHandler
{
public:
    SheetReader(Table& into, const StringList& sharedStrings, const ReadLimits& readLimits)
        : table(into), strings(sharedStrings), limits(readLimits)
    {}

    void Start(std::string_view name, const char** attributes) override
    {
        // Before <sheetData>, only <col> widths are read, and every other element met there is
        // passed over.
        if (!inSheetData) {
            if (name == "col")
                ReadColumnWidth(attributes);
            inSheetData = name == "sheetData";
            return;
        }
        // Inside a <c>, every element goes to the cell's value handling, so a nested <row> or <c>
        // is not taken as one.
        if (inCell) {
            StartInCell(name);
            return;
        }
        if (name == "row")
            StartRow(attributes);
        else if (name == "c" && inRow)
            StartCell(attributes);
    }

    void End(std::string_view name) override
    {
        if (!inSheetData)
            return;
        if (inCell) {
            if (name == "c")
                EndCell();
            else
                EndInCell(name);
            return;
        }
        if (name == "row")
            inRow = false;
        else if (name == "sheetData")
            inSheetData = false;
    }

    void Text(std::string_view text) override
    {
        // Text outside <v> and <is>, such as a formula in <f>, is not kept.
        if (inValue)
            value.append(text);
        else if (inInline)
            rich.Text(text);
    }

    TableError error; // the kind and position; the caller names the file
    // The Japanese description of what is damaged, which ReadPackage puts into TableError::detail
    // when error.kind is XlsxDamaged.
    std::string damage;
    std::vector<double> columnWidths; // as <cols> gives them; 0 where none is given

private:
    // <col min="2" max="3" width="30.5"/>: the columns' widths, which a list written back keeps.
    // A width that does not read is no damage: the column keeps the default.
    void ReadColumnWidth(const char** attributes)
    {
        constexpr double kWidestColumn = 255;
        uint64_t first = 0;
        uint64_t last = 0;
        const char* min = Attribute(attributes, "min");
        const char* max = Attribute(attributes, "max");
        const char* width = Attribute(attributes, "width");
        // All three attributes must read, min must be at least 1 and max must not be below it;
        // otherwise the <col> is passed over.
        if (min == nullptr || max == nullptr || width == nullptr || !ParseCount(min, first) ||
            !ParseCount(max, last) || first == 0 || last < first)
            return;
        const std::string_view text(width);
        double given = 0;
        const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), given);
        // The width must read entirely as a number above 0 and at most 255; a NaN fails the
        // !(given > 0) test.
        if (failed != std::errc{} || end != text.data() + text.size() || !(given > 0) || given > kWidestColumn)
            return;
        // The file holds the width with the cell's padding (5 pixels of a 7-pixel digit), a
        // spreadsheet shows and takes it without.
        constexpr double kPadding = 5.0 / 7.0;
        // Above 1 + 5/7 the padding is subtracted, so 30.5 becomes about 29.79; narrower widths
        // are scaled down instead, so 1.0 becomes about 0.58 and the result stays above 0.
        given = given > 1 + kPadding ? given - kPadding : given / (1 + kPadding);
        // A range to the last column of a sheet sets the rest: only the columns a list may hold.
        last = std::min<uint64_t>(last, limits.columns);
        if (first > last)
            return;
        // The vector grows to the last column given, and columns that no <col> covers stay 0.
        if (columnWidths.size() < last)
            columnWidths.resize(static_cast<std::size_t>(last), 0);
        // min and max count from 1, so the elements filled are [first − 1, last).
        std::fill(columnWidths.begin() + static_cast<std::ptrdiff_t>(first - 1),
                  columnWidths.begin() + static_cast<std::ptrdiff_t>(last), given);
    }

    void StartRow(const char** attributes)
    {
        // A <row> without r is taken as the one after the last.
        uint64_t number = rowNumber + 1;
        if (const char* r = Attribute(attributes, "r"); r != nullptr && !ParseCount(r, number))
            return Damaged("行番号「" + std::string(r) + "」が数ではありません");
        // Row numbers must rise strictly, so a repeated number is damage as well.
        if (number <= rowNumber)
            return Damaged("行 " + std::to_string(number) + " が行 " + std::to_string(rowNumber) + " の後にあります");
        // The limit applies to the row's number, so a single cell far down is refused even when
        // few rows come before it.
        if (number > limits.rows) {
            error.kind = TableErrorKind::TooManyRows;
            error.limit = limits.rows;
            stop = true;
            return;
        }
        rowNumber = number;
        inRow = true;
        rowAdded = false;
        // column 0 means no cell yet, so the next <c> without r is column 1.
        column = 0;
    }

    void StartCell(const char** attributes)
    {
        // A <c> without r is taken as the column after the last.
        uint64_t number = column + 1;
        if (const char* r = Attribute(attributes, "r")) {
            uint64_t referencedRow = 0;
            if (!ParseReference(r, number, referencedRow))
                return Damaged("セル番地「" + std::string(r) + "」が読めません");
        }
        // Columns must rise strictly within a row; number is at least 1 here, since a reference
        // needs a letter.
        if (number <= column)
            return Damaged(ColumnLetters(number - 1) + std::to_string(rowNumber) + " のセルが " +
                           ColumnLetters(column - 1) + std::to_string(rowNumber) + " のセルの後にあります");
        if (number > limits.columns) {
            error.kind = TableErrorKind::TooManyColumns;
            error.row = static_cast<int64_t>(rowNumber);
            error.limit = limits.columns;
            stop = true;
            return;
        }
        const char* t = Attribute(attributes, "t");
        // A cell with no t is a number.
        type = t != nullptr ? t : "n";
        column = number;
        inCell = true;
        hasValue = false;
        value.clear();
    }

    void StartInCell(std::string_view name)
    {
        // Inside <is>, every element goes to RichText, so its <t> and <rPh> are handled there.
        if (inInline)
            rich.Start(name);
        else if (name == "v")
            inValue = true;
        else if (name == "is")
            inInline = true;
    }

    void EndInCell(std::string_view name)
    {
        if (inInline) {
            if (name == "is") {
                inInline = false;
                // The inline text is kept aside until </c>, where the cell's type decides what to
                // place.
                inlineText = rich.Take();
                hasInline = true;
            } else {
                rich.End(name);
            }
        } else if (name == "v" && inValue) {
            inValue = false;
            hasValue = true;
        }
    }

    void EndCell()
    {
        inCell = false;
        // hasInline is cleared before the return below, so it cannot carry into the next cell.
        const bool inlineValue = hasInline;
        hasInline = false;
        // A cell with neither <v> nor <is> places nothing, so it does not make its row or its
        // column exist.
        if (!hasValue && !inlineValue)
            return;
        std::string text;
        if (type == "s") {
            uint64_t index = 0;
            // A shared-string index must read as a count and be below the number of strings read.
            if (!ParseCount(value.c_str(), index) || index >= strings.Size())
                return Damaged(ColumnLetters(column - 1) + std::to_string(rowNumber) + " のセルの共有文字列「" + value +
                               "」がありません");
            text = strings.At(static_cast<std::size_t>(index));
        } else if (type == "inlineStr") {
            // An inline-string cell takes its <is> text when there is one; otherwise its <v> is
            // unescaped.
            text = inlineValue ? inlineText : Unescape(value);
        } else if (type == "str") {
            text = Unescape(value);
        } else if (type == "b") {
            // Booleans become TRUE and FALSE, and any other value is kept as written.
            text = value == "1" ? "TRUE" : value == "0" ? "FALSE" : value;
        } else if (type == "n") {
            const std::optional<double> number = detail::ParseNumber(value);
            // A number that parses is rewritten by detail::ShortestText; one that does not parse
            // stays as written.
            text = number ? detail::ShortestText(*number) : value;
        } else {
            text = value; // an error ("#N/A") or a date written as text
        }
        Place(text);
    }

    void Place(std::string_view text)
    {
        // Cells between the last placed one and this column are filled in empty. Example: with a
        // table of 2 rows and row 5's first cell at C, newRows is 3 (rows 3, 4 and 5) and gaps is
        // 2, so 3 cells are checked against the limit.
        const uint64_t gaps = column - 1 - (rowAdded ? cellsInRow : 0);
        const uint64_t newRows = rowAdded ? 0 : rowNumber - table.RowCount();
        // The empty rows added for skipped numbers hold no cells, so only the gaps and this cell
        // count toward the cell limit.
        if (table.TotalCells() + gaps + 1 > limits.cells) {
            error.kind = TableErrorKind::TooManyCells;
            error.limit = limits.cells;
            stop = true;
            return;
        }
        for (uint64_t i = 0; i < newRows; ++i)
            table.AddRow();
        if (!rowAdded) {
            rowAdded = true;
            cellsInRow = 0;
        }
        bool added = true;
        // Once an AddCell fails, the && skips the rest, and the table's text limit is reported as
        // TooLarge.
        for (; cellsInRow + 1 < column; ++cellsInRow)
            added = added && table.AddCell({});
        added = added && table.AddCell(text);
        cellsInRow = column;
        if (!added) {
            error.kind = TableErrorKind::TooLarge;
            error.limit = kMaxTableBytes;
            stop = true;
        }
    }

    void Damaged(std::string what)
    {
        error.kind = TableErrorKind::XlsxDamaged;
        damage = std::move(what);
        stop = true;
    }

    Table& table;
    const StringList& strings;
    const ReadLimits& limits;
    bool inSheetData = false;
    bool inRow = false;
    bool inCell = false;
    bool inValue = false;
    bool inInline = false;
    bool hasValue = false;
    bool hasInline = false;
    bool rowAdded = false;
    uint64_t rowNumber = 0; // of the last <row>, from 1
    uint64_t column = 0;    // of the last <c> in it, from 1
    // The cells placed in the current row, which stays below column when cells without a value
    // were skipped.
    uint64_t cellsInRow = 0;
    std::string type;
    std::string value;
    std::string inlineText;
    RichText rich;
};

// The zip, its parts read in pieces under the limits.
class Package
{
public:
    // fileName and readOptions are kept by reference, so both must outlive the Package.
    Package(const std::string& name, const ReadOptions& readOptions) : fileName(name), options(readOptions) {}
    ~Package()
    {
        // discard closes the archive without writing anything back.
        if (archive != nullptr)
            lib->discard(archive);
    }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    bool OpenDescriptor(int fd, TableError& error)
    {
        if (!LibraryLoaded(error))
            return false;
        // libzip takes the descriptor it is given and closes it with the archive, so a duplicate
        // is passed and the caller's fd stays open.
        const int own = platform::DuplicateFile(fd);
        if (own < 0) {
            error = Unreadable(errno);
            return false;
        }
        int code = 0;
        archive = lib->fdopen(own, ZIP_RDONLY | ZIP_CHECKCONS, &code);
        if (archive == nullptr) {
            // errno is saved before CloseFile can change it; after a failed open libzip has not
            // taken the duplicate, so it is closed here.
            const int systemError = errno;
            platform::CloseFile(own);
            error = FromLibzip(code, systemError, {});
            return false;
        }
        return true;
    }

    bool OpenBytes(std::string_view bytes, TableError& error)
    {
        if (!LibraryLoaded(error))
            return false;
        zip_error_t zerror;
        lib->error_init(&zerror);
        // With freep 0, libzip uses the bytes in place and never frees them, so they must stay
        // valid while the archive is open.
        zip_source_t* source = lib->source_buffer_create(bytes.data(), bytes.size(), 0, &zerror);
        if (source != nullptr)
            archive = lib->open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerror);
        if (archive == nullptr) {
            error = FromLibzip(lib->error_code_zip(&zerror), lib->error_code_system(&zerror), {});
            // open_from_source takes the source only on success, so it is freed here after a
            // failure.
            if (source != nullptr)
                lib->source_free(source);
        }
        lib->error_fini(&zerror);
        return archive != nullptr;
    }

    // The part's index, or -1 when the zip has none of that name (in any case of letters, as
    // parts are named).
    zip_int64_t Find(const std::string& part) { return lib->name_locate(archive, part.c_str(), ZIP_FL_NOCASE); }

    // Its stated unpacked size, refused over the limit of a part.
    bool StatedSize(zip_int64_t index, const std::string& part, uint64_t& size, TableError& error)
    {
        zip_stat_t st;
        lib->stat_init(&st);
        if (lib->stat_index(archive, static_cast<zip_uint64_t>(index), 0, &st) != 0) {
            error = ArchiveError(part);
            return false;
        }
        // An encrypted entry is reported as a protected workbook before its size is checked.
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && st.encryption_method != ZIP_EM_NONE) {
            error = Kind(TableErrorKind::XlsxEncrypted, part);
            return false;
        }
        // A size libzip does not state counts as 0, and Read then treats any data in the part as
        // damage.
        size = (st.valid & ZIP_STAT_SIZE) != 0 ? st.size : 0;
        if (size > options.limits.xlsxPartBytes) {
            error = TooLarge(part, size, options.limits.xlsxPartBytes);
            return false;
        }
        return true;
    }

    // Unpacks the part into the handler. progressTotal, when not 0, is what the progress
    // reports count up to, rows(): the rows read so far.
    bool Read(zip_int64_t index, const std::string& part, XmlHandler& handler, TableError& error,
              const std::function<uint64_t()>& rows = {}, uint64_t progressTotal = 0)
    {
        uint64_t stated = 0;
        if (!StatedSize(index, part, stated, error))
            return false;
        zip_file_t* file = lib->fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
        if (file == nullptr) {
            error = ArchiveError(part);
            return false;
        }
        XmlStream xml(handler, *expat);
        // One 64 KiB buffer is reused for every read of this part.
        std::string piece(kPiece, '\0');
        uint64_t unpacked = 0;
        bool ok = true;
        while (ok) {
            const zip_int64_t got = lib->fread(file, piece.data(), piece.size());
            if (got < 0) {
                zip_error_t* failure = lib->file_get_error(file);
                error = FromLibzip(lib->error_code_zip(failure), lib->error_code_system(failure), part);
                ok = false;
                break;
            }
            // libzip unpacks until the data ends, whatever size the entry states.
            unpacked += static_cast<uint64_t>(got);
            // totalUnpacked belongs to the Package, so it sums every part read so far,
            // relationships and workbook included.
            totalUnpacked += static_cast<uint64_t>(got);
            // More data than stated, or an end reached short of it, is damage; this also keeps a
            // part within the stated size that was checked against the limit.
            if (unpacked > stated || (got == 0 && unpacked != stated)) {
                error = Damaged(part, "記録された大きさと中身の大きさが違います");
                ok = false;
                break;
            }
            // The limit on all parts together is checked as the data arrives, and the error names
            // no part, so Describe words it as a total.
            if (totalUnpacked > options.limits.xlsxBytes) {
                error = TooLarge({}, totalUnpacked, options.limits.xlsxBytes);
                ok = false;
                break;
            }
            std::string failure;
            // got == 0 tells the parser that the input has ended; a false Feed with no failure
            // text leaves error untouched, so the handler's own fields must explain the stop.
            if (!xml.Feed(std::string_view(piece.data(), static_cast<std::size_t>(got)), got == 0, failure)) {
                if (!failure.empty())
                    error = Damaged(part, failure);
                ok = false;
                break;
            }
            if (got == 0)
                break;
            // progressDone is shared as well, so the shared strings and then the sheet count up to
            // one total.
            if (progressTotal != 0) {
                progressDone += static_cast<uint64_t>(got);
                // Report returning false ends the read as Cancelled.
                if (!detail::Report(options, rows ? rows() : 0, progressDone, progressTotal)) {
                    error = Kind(TableErrorKind::Cancelled, {});
                    ok = false;
                }
            }
        }
        // The entry is closed on every path out of the loop.
        lib->fclose(file);
        return ok;
    }

    TableError Kind(TableErrorKind kind, const std::string& part) const
    {
        TableError error = detail::Error(kind, fileName);
        error.entryName = part;
        return error;
    }
    TableError Damaged(const std::string& part, std::string what) const
    {
        TableError error = Kind(TableErrorKind::XlsxDamaged, part);
        error.detail = std::move(what);
        return error;
    }

private:
    bool LibraryLoaded(TableError& error) const
    {
        // Both libraries are needed, and the detail names the file of the first one missing,
        // libzip before expat.
        if (lib != nullptr && expat != nullptr)
            return true;
        error = Kind(TableErrorKind::XlsxReaderMissing, {});
        error.detail = lib == nullptr ? loaded::kLibzipFile : loaded::kExpatFile;
        return false;
    }
    TableError Unreadable(int osError) const
    {
        TableError error = Kind(TableErrorKind::FileUnreadable, {});
        error.osError = osError;
        return error;
    }
    TableError TooLarge(const std::string& part, uint64_t size, uint64_t limit) const
    {
        TableError error = Kind(TableErrorKind::XlsxTooLarge, part);
        error.size = size;
        error.limit = limit;
        return error;
    }
    TableError ArchiveError(const std::string& part) const
    {
        zip_error_t* failure = lib->get_error(archive);
        return FromLibzip(lib->error_code_zip(failure), lib->error_code_system(failure), part);
    }

    // What libzip found wrong: a failed read of the file is the file's, everything else is damage.
    TableError FromLibzip(int code, int systemError, const std::string& part) const
    {
        // Failures to read, seek, open, tell or allocate are reported as an unreadable file with
        // the OS error; the other listed codes describe the zip.
        switch (code) {
        case ZIP_ER_READ:
        case ZIP_ER_SEEK:
        case ZIP_ER_OPEN:
        case ZIP_ER_TELL:
        case ZIP_ER_MEMORY:
            return Unreadable(systemError);
        case ZIP_ER_NOZIP:
            return Damaged(part, "zip ファイルの形になっていません");
        case ZIP_ER_CRC:
            return Damaged(part, "中身が記録された CRC と合いません");
        case ZIP_ER_ZLIB:
        case ZIP_ER_COMPRESSED_DATA:
            return Damaged(part, "圧縮されたデータを元に戻せません");
        case ZIP_ER_INCONS:
        case ZIP_ER_EOF:
            return Damaged(part, "zip ファイルの中の記録が食い違っています");
        case ZIP_ER_COMPNOTSUPP:
            return Damaged(part, "対応していない圧縮方式です");
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD:
            // Any password problem counts as a protected workbook.
            return Kind(TableErrorKind::XlsxEncrypted, part);
        default:
            break;
        }
        // Any other code is reported as damage with libzip's own description of it.
        zip_error_t described;
        lib->error_init_with_code(&described, code);
        std::string text = std::string("libzip: ") + lib->error_strerror(&described);
        lib->error_fini(&described);
        return Damaged(part, std::move(text));
    }

    const std::string& fileName;
    const ReadOptions& options;
    // Looked up when the Package is made; a null pointer means the library is not loaded, which
    // LibraryLoaded checks before any use.
    const loaded::Libzip* lib = loaded::LoadLibzip();
    const loaded::Expat* expat = loaded::LoadExpat();
    zip_t* archive = nullptr;
    // Both counts run across every part read through this Package: unpacked bytes for xlsxBytes,
    // and bytes of the parts counted for progress.
    uint64_t totalUnpacked = 0;
    uint64_t progressDone = 0;
};

bool ReadRelationships(Package& package, const std::string& part, RelationshipsReader& into, TableError& error)
{
    const zip_int64_t index = package.Find(part);
    // A relationships part that the package refers to must exist, and its absence is damage.
    if (index < 0) {
        error = package.Damaged(part, "「" + part + "」がありません");
        return false;
    }
    return package.Read(index, part, into, error);
}

// The part of the workbook: the target of the package's officeDocument relationship.
bool FindWorkbook(Package& package, std::string& workbook, TableError& error)
{
    const std::string packageRelationships = "_rels/.rels";
    if (package.Find(packageRelationships) < 0) {
        // Without the package's relationships, the name every workbook writer uses.
        workbook = "xl/workbook.xml";
        if (package.Find(workbook) >= 0)
            return true;
        error = package.Damaged({}, "Excel ブックの部品（_rels/.rels と xl/workbook.xml）がありません");
        return false;
    }
    RelationshipsReader relationships;
    if (!ReadRelationships(package, packageRelationships, relationships, error))
        return false;
    // The first non-external officeDocument relationship in the part's order is taken, and its
    // target is resolved from the package root.
    for (const std::string& id : relationships.order) {
        const auto& r = relationships.byId[id];
        if (EndsWith(r.type, "/officeDocument") && !r.external) {
            workbook = ResolvePart("", r.target);
            return true;
        }
    }
    error = package.Damaged(packageRelationships, "ブック本体への参照がありません");
    return false;
}

ReadResult ReadPackage(Package& package, const ReadOptions& options)
{
    ReadResult result;
    result.format = FileFormat::Xlsx;
    TableError& error = result.error;

    std::string workbookPart;
    if (!FindWorkbook(package, workbookPart, error))
        return result;
    // The part named by the relationship must exist in the zip, matched in any letter case.
    const zip_int64_t workbookIndex = package.Find(workbookPart);
    if (workbookIndex < 0) {
        error = package.Damaged(workbookPart, "「" + workbookPart + "」がありません");
        return result;
    }
    WorkbookReader workbook;
    if (!package.Read(workbookIndex, workbookPart, workbook, error))
        return result;
    RelationshipsReader relationships;
    if (!ReadRelationships(package, RelationshipsOf(workbookPart), relationships, error))
        return result;

    // The first worksheet the user sees when the workbook opens; all hidden, the first one.
    const std::string folder = FolderOf(workbookPart);
    std::string sheetPart;
    std::string firstHidden;
    std::string firstHiddenName;
    // Sheets whose relationship is missing, not of a worksheet type, or external are passed over.
    for (const auto& sheet : workbook.sheets) {
        const auto found = relationships.byId.find(sheet.relationship);
        if (found == relationships.byId.end() || !EndsWith(found->second.type, "/worksheet") || found->second.external)
            continue;
        const std::string part = ResolvePart(folder, found->second.target);
        if (!sheet.hidden) {
            sheetPart = part;
            result.look.name = sheet.name;
            break;
        }
        if (firstHidden.empty()) {
            firstHidden = part;
            firstHiddenName = sheet.name;
        }
    }
    if (sheetPart.empty()) {
        sheetPart = firstHidden;
        result.look.name = firstHiddenName;
    }
    if (sheetPart.empty()) {
        error = package.Kind(TableErrorKind::XlsxNoSheet, workbookPart);
        return result;
    }
    const zip_int64_t sheetIndex = package.Find(sheetPart);
    if (sheetIndex < 0) {
        error = package.Damaged(sheetPart, "「" + sheetPart + "」がありません");
        return result;
    }

    std::string stringsPart;
    // The first shared-strings relationship is used; with none, strings stays empty and any cell
    // of type s is damage.
    for (const std::string& id : relationships.order) {
        const auto& r = relationships.byId[id];
        if (EndsWith(r.type, "/sharedStrings") && !r.external) {
            stringsPart = ResolvePart(folder, r.target);
            break;
        }
    }
    // A shared-strings part that is named but not in the zip is treated as absent.
    const zip_int64_t stringsIndex = stringsPart.empty() ? -1 : package.Find(stringsPart);

    uint64_t sheetSize = 0;
    uint64_t stringsSize = 0;
    // Both sizes are checked against the part limit before anything is read, and their sum is what
    // progress counts toward.
    if (!package.StatedSize(sheetIndex, sheetPart, sheetSize, error) ||
        (stringsIndex >= 0 && !package.StatedSize(stringsIndex, stringsPart, stringsSize, error)))
        return result;
    const uint64_t total = sheetSize + stringsSize;

    StringList strings;
    if (stringsIndex >= 0) {
        SharedStringsReader reader(strings, options.limits.cells);
        if (!package.Read(stringsIndex, stringsPart, reader, error, {}, total)) {
            // reader.tooMany means the handler stopped the read, and it replaces whatever error
            // Read left.
            if (reader.tooMany) {
                error = package.Kind(TableErrorKind::TooManyCells, stringsPart);
                error.limit = options.limits.cells;
            }
            return result;
        }
    }

    SheetReader sheet(result.table, strings, options.limits);
    const bool read = package.Read(
        sheetIndex, sheetPart, sheet, error, [&] { return uint64_t{result.table.RowCount()}; }, total);
    // The sheet's own error takes precedence, since a handler that stops the read leaves its
    // reason only in its own fields.
    if (sheet.error) {
        error = sheet.error;
        error.entryName = sheetPart;
        if (error.kind == TableErrorKind::XlsxDamaged)
            error.detail = sheet.damage;
    } else if (read && result.table.TextBytes() == 0) {
        error = package.Kind(TableErrorKind::Empty, {});
    }
    // Widths are kept even on error, and Finish then clears them.
    result.look.columnWidths = std::move(sheet.columnWidths);
    return result;
}

ReadResult Finish(ReadResult result, const std::string& fileName)
{
    // On any error the partly read table and look are dropped, so a caller never sees part of a
    // sheet.
    if (result.error) {
        result.error.fileName = fileName;
        result.table = Table();
        result.look = SheetLook();
    }
    // Format and encoding are set on every path, error or not.
    result.format = FileFormat::Xlsx;
    result.encoding = TextEncoding::Utf8;
    return result;
}

} // namespace

ReadResult ReadXlsxBytes(std::string_view bytes, const std::string& fileName, const ReadOptions& options)
{
    Package package(fileName, options);
    ReadResult result;
    // Empty input is reported as Empty without opening the zip.
    if (bytes.empty())
        result.error.kind = TableErrorKind::Empty;
    else if (package.OpenBytes(bytes, result.error))
        result = ReadPackage(package, options);
    return Finish(std::move(result), fileName);
}

namespace detail {

ReadResult ReadXlsxDescriptor(int fd, const std::string& fileName, const ReadOptions& options)
{
    Package package(fileName, options);
    ReadResult result;
    // The descriptor is duplicated inside the Package, so closing it stays the caller's job.
    if (package.OpenDescriptor(fd, result.error))
        result = ReadPackage(package, options);
    return Finish(std::move(result), fileName);
}

} // namespace detail

} // namespace table
