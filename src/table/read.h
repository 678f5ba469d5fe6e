#pragma once

#include "table/table.h"
#include "table/table_error.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Reading a list into a Table: CSV, tab-separated text and Excel workbooks (.xlsx) from files,
// and text pasted from a spreadsheet. Nothing is ever written to the file read. Cells are read
// whole however long they are (a workbook's cell holds at most 32,767 characters; a text
// file's is bounded by the file's limit alone); WriteXlsxFile refuses a cell longer than a
// workbook holds, CSV takes any.
namespace table {

// A text file (CSV, TSV) is read whole into memory before its cells are split, so it may not
// be larger than this; a larger one is refused before anything is read.
inline constexpr uint64_t kMaxTextFileBytes = uint64_t{128} << 20;
// A part of a workbook (a sheet, its shared strings) unpacked, and all parts read together:
// a zip made to unpack without end is stopped here.
inline constexpr uint64_t kMaxXlsxPartBytes = uint64_t{512} << 20;
inline constexpr uint64_t kMaxXlsxBytes = uint64_t{1} << 30;
// A worksheet's own limits, which also hold for text files.
inline constexpr uint64_t kMaxRows = 1'048'576;
inline constexpr uint64_t kMaxColumns = 16'384;
// Cells in all, gaps filled with empty cells included: 4 bytes each beside their text.
inline constexpr uint64_t kMaxCells = uint64_t{1} << 25;

struct ReadLimits
{
    uint64_t textFileBytes = kMaxTextFileBytes;
    uint64_t xlsxPartBytes = kMaxXlsxPartBytes;
    uint64_t xlsxBytes = kMaxXlsxBytes;
    uint64_t rows = kMaxRows;
    uint64_t columns = kMaxColumns;
    uint64_t cells = kMaxCells;
};

struct ReadProgress
{
    uint64_t rows = 0;       // rows read so far
    uint64_t bytesRead = 0;  // of the file's text, or of a workbook's parts unpacked
    uint64_t bytesTotal = 0; // what bytesRead will reach
};

struct ReadOptions
{
    // Called now and then on the reading thread (about every 64 KB of input).
    std::function<void(const ReadProgress&)> progress;
    // When it turns true the read stops soon after with TableErrorKind::Cancelled.
    const std::atomic<bool>* cancel = nullptr;
    ReadLimits limits;
};

enum class FileFormat
{
    Csv,
    Tsv,
    Xlsx,
};

// How a text file was written, so that a list can be given back as it came.
enum class TextEncoding
{
    Utf8,
    Utf8WithBom,
    Cp932,
};

struct ReadResult
{
    Table table;      // empty when error is set
    TableError error; // kind None on success
    FileFormat format = FileFormat::Csv;
    TextEncoding encoding = TextEncoding::Utf8; // of a text file; Utf8 for a workbook
    SheetLook look;                             // of a workbook's sheet read; empty for text
};

// The file at path: by its name's ending .csv as comma-separated, .tsv or .txt as
// tab-separated, .xlsx or .xlsm as a workbook (its first worksheet, whose name and column widths
// are kept in the result's look). A text file is UTF-8
// (with or without a byte order mark) or code page 932, told from its bytes: where it is
// valid UTF-8 throughout it is read as UTF-8. A text file that holds a workbook's zip is read
// as a workbook. On error the table is empty and the error names the file.
ReadResult ReadTableFile(const std::string& path, const ReadOptions& options = {});

// Text as a spreadsheet puts it on the clipboard: UTF-8 (taken as it is: a leading U+FEFF is
// text, not a byte order mark), rows ending in a line break (the last one may lack it), cells
// split by tabs, a cell with a tab, a line break or a quote inside quotes, its own quotes
// doubled.
ReadResult ReadPastedText(std::string_view utf8, const ReadOptions& options = {});

// Delimited text already in memory, as ReadTableFile reads a .csv (separator ',') or .tsv
// ('\t') file; fileName is what messages name.
ReadResult ReadDelimitedBytes(std::string_view bytes, char separator, const std::string& fileName,
                              const ReadOptions& options = {});

// A workbook's bytes already in memory (tests, fuzzing), read as ReadTableFile reads a .xlsx.
ReadResult ReadXlsxBytes(std::string_view bytes, const std::string& fileName, const ReadOptions& options = {});

} // namespace table
