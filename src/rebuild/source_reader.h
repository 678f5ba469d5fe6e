#pragma once

#include "rebuild/byte_source.h"
#include "rebuild/rebuild_error.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace rebuild {

inline constexpr std::string_view kSourceFileName = "KEN_ALL.CSV";
inline constexpr int32_t kSourceFieldCount = 15;
// The longest line the reader holds: far longer than any row, short enough that a file without
// line feeds (a disk image, a file of another program) cannot take the memory with it.
inline constexpr std::size_t kMaxSourceLineLength = std::size_t{64} << 20;

// The fields of a source row that the rebuild uses, as code page 932 bytes without their
// quotes. The views stay valid until the next call of SourceReader::Next.
struct SourceRow
{
    std::string_view code;       // field 3
    std::string_view prefecture; // field 7
    std::string_view city;       // field 8
    std::string_view town;       // field 9
};

// Reads KEN_ALL.CSV row by row through a fixed buffer, so memory does not grow with the file.
// Every line must be a well-formed row of valid code page 932 text; the first one that is not
// stops the reading with an error naming its line. The bytes come from a plain file or a zip's
// entry (ByteSource); errors name the source as its origin does.
class SourceReader
{
public:
    SourceReader();
    ~SourceReader();
    SourceReader(const SourceReader&) = delete;
    SourceReader& operator=(const SourceReader&) = delete;

    // Opens the file and checks its start: there, readable, not empty, not the UTF-8 edition.
    // Its errors name it KEN_ALL.CSV.
    RebuildError Open(const std::string& path);
    // The same checks of a source already opened.
    RebuildError Open(std::unique_ptr<ByteSource> bytes);

    // True with the next row; false at the end of the file or on an error (see Error()).
    bool Next(SourceRow& row);

    const RebuildError& Error() const { return error; }
    // The error to report for a row refused: when the rest of a zip's entry turns out damaged
    // (read to its end to see), that damage, which has most likely garbled the row; else the
    // row's own error.
    RebuildError DamageBehind(RebuildError rowError);
    const SourceOrigin& Origin() const { return origin; }
    // Lines read so far; the line of the row Next returned last.
    int32_t LineNumber() const { return lineNumber; }

private:
    using Fields = std::array<std::string_view, kSourceFieldCount>;

    bool Refill();
    bool Fail(RebuildErrorKind kind, int32_t field = 0, std::string detail = {}, int osError = 0);
    // Splits a line that the single pass refused and names what is wrong with it.
    bool SplitCarefully(std::string_view line);
    bool FinishRow(SourceRow& row);

    std::unique_ptr<ByteSource> source;
    SourceOrigin origin;
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
    std::size_t begin = 0; // first byte not yet parsed
    std::size_t end = 0;   // one past the last byte read
    bool atEof = false;
    int32_t lineNumber = 0;
    Fields fields; // of the current line; kept here so no line pays for clearing them
    RebuildError error;
};

} // namespace rebuild
