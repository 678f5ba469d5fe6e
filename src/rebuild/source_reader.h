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
inline constexpr std::string_view kOfficeSourceFileName = "JIGYOSYO.CSV";
inline constexpr int32_t kSourceFieldCount = 15;
inline constexpr int32_t kOfficeSourceFieldCount = 13;

// Where a file's fields stand (counted from 1; 0 for none) and which of them are numbers.
struct SourceLayout
{
    SourceKind kind;
    std::string_view fileName; // what messages call a file opened by its path
    int32_t fieldCount;
    int32_t codeField;
    int32_t prefectureField;
    int32_t cityField;
    int32_t townField;
    int32_t streetField;
    int32_t nameField;
    // Field 1 is a 32-bit whole number, these a run of 16-bit ones.
    int32_t firstShortNumberField;
    int32_t lastShortNumberField;
    // The half-width katakana readings.
    int32_t prefectureReadingField;
    int32_t cityReadingField;
    int32_t townReadingField;
    int32_t nameReadingField;
};

// KEN_ALL.CSV: local code, old code, code, three readings, prefecture, city, town, six flags.
inline constexpr SourceLayout kAreaLayout = {
    SourceKind::Area, kSourceFileName, kSourceFieldCount, 3, 7, 8, 9, 0, 0, 10, 15, 4, 5, 6, 0};
// JIGYOSYO.CSV: local code, name's reading, name, prefecture, city, town, street, code, old
// code, post office, kind, multiple codes, change.
inline constexpr SourceLayout kOfficeLayout = {
    SourceKind::Office, kOfficeSourceFileName, kOfficeSourceFieldCount, 8, 4, 5, 6, 7, 3, 11, 13, 0, 0, 0, 2};
static_assert(kOfficeSourceFieldCount <= kSourceFieldCount);
// The longest line the reader holds: far longer than any row, short enough that a file without
// line feeds (a disk image, a file of another program) cannot take the memory with it.
inline constexpr std::size_t kMaxSourceLineLength = std::size_t{64} << 20;

// The fields of a source row that the rebuild uses, as code page 932 bytes without their
// quotes. The views stay valid until the next call of SourceReader::Next.
struct SourceRow
{
    std::string_view code;       // KEN_ALL.CSV field 3, JIGYOSYO.CSV field 8
    std::string_view prefecture; // 7, 4
    std::string_view city;       // 8, 5
    std::string_view town;       // 9, 6
    std::string_view street;     // -, 7
    std::string_view name;       // -, 3
    // Readings, half-width katakana.
    std::string_view prefectureReading; // 4, -
    std::string_view cityReading;       // 5, -
    std::string_view townReading;       // 6, -
    std::string_view nameReading;       // -, 2
};

// Reads KEN_ALL.CSV or JIGYOSYO.CSV (as its layout says) row by row through a fixed buffer, so
// memory does not grow with the file. Every line must be a well-formed row of valid code page
// 932 text; the first one that is not stops the reading with an error naming its line. The
// bytes come from a plain file or a zip's entry (ByteSource); errors name the source as its
// origin does.
class SourceReader
{
public:
    explicit SourceReader(const SourceLayout& layout = kAreaLayout);
    ~SourceReader();
    SourceReader(const SourceReader&) = delete;
    SourceReader& operator=(const SourceReader&) = delete;

    // Opens the file and checks its start: there, readable, not empty, not the UTF-8 edition.
    // Its errors name it as the layout does.
    RebuildError Open(const std::string& path);
    // The same checks of a source already opened.
    RebuildError Open(std::unique_ptr<ByteSource> bytes);
    // The layout of the rows, when the file's start has told which it is; only before the first
    // row is read.
    void UseLayout(const SourceLayout& rowLayout) { layout = rowLayout; }
    const SourceLayout& Layout() const { return layout; }
    // Fields of the first line (as far as the opening read it), quotes respected: 15 for
    // KEN_ALL.CSV, 13 for JIGYOSYO.CSV.
    int32_t FirstLineFieldCount() const { return firstLineFields; }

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
    std::string_view Field(int32_t number) const { return fields[static_cast<std::size_t>(number - 1)]; }

    SourceLayout layout;
    std::unique_ptr<ByteSource> source;
    SourceOrigin origin;
    int32_t firstLineFields = 0;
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
