#include "table/read.h"
#include "table/read_support.h"
#include "text/codec.h"
#include "text/utf8.h"

#include <algorithm>
#include <cstring>

namespace table {
namespace detail {

int64_t LineAt(std::string_view text, std::size_t offset)
{
    int64_t line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n')
            ++line;
        else if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))
            ++line;
    }
    return line;
}

} // namespace detail

namespace {

constexpr std::size_t kPiece = std::size_t{64} << 10;

// RFC 4180 cells out of UTF-8 text fed in pieces of any size. A cell that begins with a quote
// runs to the matching quote, doubled quotes inside it standing for one; text after its closing
// quote is kept as spreadsheets keep it. Line breaks end a row outside quotes; inside them they
// are kept as one LF whatever their form. An empty line is a row without cells.
class DelimitedParser
{
public:
    DelimitedParser(char cellSeparator, Table& into, const ReadLimits& readLimits)
        : separator(cellSeparator), table(into), limits(readLimits)
    {}

    // False with the error's kind and position set; the caller names the file.
    bool Feed(std::string_view text, TableError& error)
    {
        for (const char c : text) {
            if (afterCr) {
                afterCr = false;
                if (c == '\n')
                    continue;
            }
            switch (state) {
            case State::CellStart:
                if (c == '"') {
                    state = State::Quoted;
                    quoteLine = line;
                } else if (c == separator) {
                    if (!EndCell(error))
                        return false;
                } else if (c == '\r' || c == '\n') {
                    if (!EndLine(c, cellsInRow > 0, error))
                        return false;
                } else {
                    cell.push_back(c);
                    state = State::Unquoted;
                }
                break;
            case State::Unquoted:
            case State::AfterQuoted:
                if (c == separator) {
                    if (!EndCell(error))
                        return false;
                } else if (c == '\r' || c == '\n') {
                    if (!EndLine(c, true, error))
                        return false;
                } else {
                    cell.push_back(c);
                }
                break;
            case State::Quoted:
                if (c == '"') {
                    state = State::QuoteInQuoted;
                } else if (c == '\r' || c == '\n') {
                    cell.push_back('\n');
                    NewLine(c);
                } else {
                    cell.push_back(c);
                }
                break;
            case State::QuoteInQuoted:
                if (c == '"') {
                    cell.push_back('"');
                    state = State::Quoted;
                } else if (c == separator) {
                    if (!EndCell(error))
                        return false;
                } else if (c == '\r' || c == '\n') {
                    if (!EndLine(c, true, error))
                        return false;
                } else {
                    cell.push_back(c);
                    state = State::AfterQuoted;
                }
                break;
            }
        }
        return true;
    }

    bool Finish(TableError& error)
    {
        switch (state) {
        case State::Quoted:
            error.kind = TableErrorKind::UnterminatedQuote;
            error.line = quoteLine;
            return false;
        case State::CellStart:
            // A separator just before the end leaves an empty last cell.
            return cellsInRow == 0 || (EndCell(error) && EndRow());
        default:
            return EndCell(error) && EndRow();
        }
    }

    uint64_t Rows() const { return table.RowCount(); }

private:
    enum class State
    {
        CellStart,
        Unquoted,
        Quoted,
        QuoteInQuoted, // a quote inside quotes: the closing one, or the first of two
        AfterQuoted,   // text after the closing quote
    };

    void NewLine(char c)
    {
        ++line;
        afterCr = c == '\r';
    }

    bool StartRow(TableError& error)
    {
        if (table.RowCount() >= limits.rows) {
            error.kind = TableErrorKind::TooManyRows;
            error.line = line;
            error.limit = limits.rows;
            return false;
        }
        table.AddRow();
        return true;
    }

    bool EndCell(TableError& error)
    {
        if (cellsInRow == 0 && !StartRow(error))
            return false;
        if (cellsInRow >= limits.columns) {
            error.kind = TableErrorKind::TooManyColumns;
            error.line = line;
            error.row = static_cast<int64_t>(table.RowCount());
            error.limit = limits.columns;
            return false;
        }
        if (table.TotalCells() >= limits.cells) {
            error.kind = TableErrorKind::TooManyCells;
            error.line = line;
            error.limit = limits.cells;
            return false;
        }
        if (!table.AddCell(cell)) {
            error.kind = TableErrorKind::TooLarge;
            error.limit = kMaxTableBytes;
            return false;
        }
        ++cellsInRow;
        cell.clear();
        state = State::CellStart;
        return true;
    }

    bool EndRow()
    {
        cellsInRow = 0;
        state = State::CellStart;
        return true;
    }

    // A line break outside quotes; withCell when a cell (maybe empty) ends with it.
    bool EndLine(char c, bool withCell, TableError& error)
    {
        if (withCell) {
            if (!EndCell(error))
                return false;
        } else if (!StartRow(error)) {
            return false;
        }
        NewLine(c);
        return EndRow();
    }

    const char separator;
    Table& table;
    const ReadLimits& limits;
    State state = State::CellStart;
    std::string cell;
    std::size_t cellsInRow = 0;
    bool afterCr = false;
    int64_t line = 1;
    int64_t quoteLine = 0;
};

// Feeds text to the parser in pieces, reporting progress as the offset into the original bytes
// (of total) that each piece ends at.
bool FeedInPieces(DelimitedParser& parser, std::string_view text, const ReadOptions& options, uint64_t doneBefore,
                  uint64_t total, TableError& error)
{
    for (std::size_t at = 0; at < text.size(); at += kPiece) {
        const std::string_view piece = text.substr(at, kPiece);
        if (!parser.Feed(piece, error))
            return false;
        if (!detail::Report(options, parser.Rows(), doneBefore + at + piece.size(), total)) {
            error.kind = TableErrorKind::Cancelled;
            return false;
        }
    }
    return true;
}

// Code page 932 text converted to UTF-8 a piece at a time, each ending at a character boundary,
// so that the whole text is never held twice over.
bool FeedCp932(DelimitedParser& parser, std::string_view bytes, const ReadOptions& options, uint64_t doneBefore,
               uint64_t total, TableError& error)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = at;
        while (end < bytes.size() && end - at < kPiece)
            end += text::CharLength(bytes, end);
        if (!parser.Feed(text::ToUtf8(bytes.substr(at, end - at)), error))
            return false;
        if (!detail::Report(options, parser.Rows(), doneBefore + end, total)) {
            error.kind = TableErrorKind::Cancelled;
            return false;
        }
        at = end;
    }
    return true;
}

struct Decided
{
    TextEncoding encoding = TextEncoding::Utf8;
    std::string_view body; // without a byte order mark
};

enum class LineKind
{
    Ascii,
    Utf8,   // UTF-8 with characters beyond ASCII, and no code page 932 or Japanese as UTF-8
    Cp932,  // code page 932, not UTF-8
    Either, // both, and not Japanese as UTF-8: "ﾅ表" in code page 932 is "ŕ\" in UTF-8
    Neither,
};

// Whether UTF-8 text holds a character of the blocks Japanese is written in: CJK symbols,
// kana and ideographs (U+3000 to U+9FFF), full-width and half-width forms (U+FF00 on).
bool HasJapanese(std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if ((b >= 0xE3 && b <= 0xE9) ||
            (b == 0xEF && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0xBC))
            return true;
    }
    return false;
}

LineKind KindOfLine(std::string_view line, bool allowCp932)
{
    bool ascii = true;
    for (const char c : line)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return LineKind::Ascii;
    const bool utf8 = text::FindInvalidUtf8(line) == std::string_view::npos;
    const bool cp932 = allowCp932 && text::FindInvalidCp932(line) == std::string_view::npos;
    if (utf8 && cp932)
        return HasJapanese(line) ? LineKind::Utf8 : LineKind::Either;
    return utf8 ? LineKind::Utf8 : cp932 ? LineKind::Cp932 : LineKind::Neither;
}

// Which encoding the bytes are in, or why they are no text of either. Each line is looked at
// alone (a line break is never part of a character in either encoding). Japanese in code page
// 932 is hardly ever valid UTF-8, let alone UTF-8 that reads as Japanese, so a line that is
// must have been written in UTF-8. The first line that is only one of the two (or a byte order
// mark) decides what the file was meant to be; a later line of the other kind, or of neither,
// is named as where that breaks. Where no line decides, the text is UTF-8.
bool DecideEncoding(std::string_view bytes, bool file, Decided& decided, TableError& error)
{
    // Files may begin with a byte order mark; pasted text is taken as it is, in UTF-8.
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    const bool bom = file && bytes.substr(0, kBom.size()) == kBom;
    const std::string_view body = bom ? bytes.substr(kBom.size()) : bytes;
    if (body.empty()) {
        error.kind = TableErrorKind::Empty;
        return false;
    }
    // UTF-16 with its byte order mark, or without one, where ASCII shows as a byte and a NUL.
    if (file && !bom && body.size() >= 2 &&
        (body.substr(0, 2) == "\xFF\xFE" || body.substr(0, 2) == "\xFE\xFF" ||
         (body[0] != '\0') != (body[1] != '\0'))) {
        error.kind = TableErrorKind::Utf16;
        return false;
    }
    if (const void* nul = std::memchr(body.data(), '\0', body.size())) {
        error.kind = TableErrorKind::NotText;
        error.line = detail::LineAt(body, static_cast<std::size_t>(static_cast<const char*>(nul) - body.data()));
        return false;
    }
    LineKind taken = bom ? LineKind::Utf8 : LineKind::Ascii;
    int64_t line = 1;
    for (std::size_t at = 0; at < body.size(); ++line) {
        // find_first_of would look the two characters up for every byte.
        std::size_t end = at;
        while (end < body.size() && body[end] != '\n' && body[end] != '\r')
            ++end;
        const LineKind kind = KindOfLine(body.substr(at, end - at), file && !bom);
        if (kind != LineKind::Ascii && kind != LineKind::Either) {
            if (taken == LineKind::Ascii && kind != LineKind::Neither)
                taken = kind;
            if (kind != taken) {
                error.kind = TableErrorKind::BadEncoding;
                error.line = line;
                if (taken != LineKind::Ascii)
                    error.detail = taken == LineKind::Utf8 ? "UTF-8" : "シフトJIS（コードページ 932）";
                return false;
            }
        }
        at = end;
        if (at < body.size())
            at += body.compare(at, 2, "\r\n") == 0 ? std::size_t{2} : std::size_t{1};
    }
    decided.body = body;
    decided.encoding = taken == LineKind::Cp932 ? TextEncoding::Cp932
                       : bom                    ? TextEncoding::Utf8WithBom
                                                : TextEncoding::Utf8;
    return true;
}

ReadResult ReadDelimited(std::string_view bytes, char separator, bool file, const std::string& fileName,
                         const ReadOptions& options, uint64_t doneBefore, uint64_t total)
{
    ReadResult result;
    result.format = separator == ',' ? FileFormat::Csv : FileFormat::Tsv;
    TableError& error = result.error;
    Decided decided;
    if (DecideEncoding(bytes, file, decided, error)) {
        result.encoding = decided.encoding;
        DelimitedParser parser(separator, result.table, options.limits);
        const uint64_t bodyStart = doneBefore + (bytes.size() - decided.body.size());
        const bool fed = decided.encoding == TextEncoding::Cp932
                             ? FeedCp932(parser, decided.body, options, bodyStart, total, error)
                             : FeedInPieces(parser, decided.body, options, bodyStart, total, error);
        if (fed && parser.Finish(error) && result.table.TextBytes() == 0)
            error.kind = TableErrorKind::Empty;
    }
    if (error) {
        error.fileName = fileName;
        result.table = Table();
    }
    return result;
}

} // namespace

ReadResult ReadDelimitedBytes(std::string_view bytes, char separator, const std::string& fileName,
                              const ReadOptions& options)
{
    return ReadDelimited(bytes, separator, true, fileName, options, 0, bytes.size());
}

ReadResult ReadPastedText(std::string_view utf8, const ReadOptions& options)
{
    return ReadDelimited(utf8, '\t', false, {}, options, 0, utf8.size());
}

namespace detail {

ReadResult ReadDelimitedFileBytes(std::string_view bytes, char separator, const std::string& fileName,
                                  const ReadOptions& options)
{
    // The file was read already: its bytes count once read and once split.
    return ReadDelimited(bytes, separator, true, fileName, options, bytes.size(), 2 * uint64_t{bytes.size()});
}

} // namespace detail

} // namespace table
