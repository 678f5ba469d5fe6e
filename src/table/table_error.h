#pragma once

#include <cstdint>
#include <string>

namespace table {

enum class TableErrorKind
{
    None,
    // Reading
    FileMissing,       // the file does not exist
    FileUnreadable,    // there, but cannot be opened or read (osError), or is a folder
    FileChanged,       // its size changed while it was read
    Empty,             // no byte, or no cell with a value
    UnsupportedFormat, // a file name ending neither .csv, .tsv, .txt nor .xlsx (detail: the ending)
    NotText,           // a text file holding a NUL byte (line)
    Utf16,             // text in UTF-16, as "Unicode text" is saved
    BadEncoding,       // not one encoding throughout (line: where it breaks; detail: the encoding the text
                       // was taken to be in, empty when the line deciding it is in neither)
    UnterminatedQuote, // a quoted cell still open at the end of the text (line: where it opened)
    TooLarge,          // a text file over its limit (size, limit)
    TooManyRows,       // more rows than the limit
    TooManyColumns,    // a row with more cells than the limit (row)
    TooManyCells,      // more cells in all than the limit
    XlsxDamaged,       // not a workbook, or a damaged one (entryName, detail: what is wrong)
    XlsxEncrypted,     // a workbook protected by a password (an encrypted OLE file)
    OldExcel,          // an OLE file that is no encrypted workbook: an .xls of Excel 97-2003 or the like
    XlsxNoSheet,       // a workbook without a worksheet
    XlsxTooLarge,      // a part unpacks to more than its limit (entryName), or all parts to more than theirs
    XlsxReaderMissing, // libzip or expat, which read workbooks, cannot be loaded (detail: its file name)
    Cancelled,         // stopped through the cancel flag
    // Writing; the target file stays as it was
    CannotWrite,        // the new file could not be made, written, synced or put in place (osError, detail)
    NotInCp932,         // a cell with a character that code page 932 cannot write (row, column, detail: the character)
    InvalidText,        // a cell that is not UTF-8 text or holds a NUL (row, column)
    CellTooLong,        // a cell longer than a workbook's cell can hold (row, column, size: its length, limit)
    TooManyRowsForXlsx, // more rows than a worksheet holds (limit)
    TooManyColumnsForXlsx, // more columns than a worksheet holds (limit)
    XlsxWriterMissing,     // libxlsxwriter, which writes workbooks, cannot be loaded (detail: its file name)
};

struct TableError
{
    TableErrorKind kind = TableErrorKind::None;
    // The file as the user named it (its last path component); empty for pasted text.
    std::string fileName;
    std::string entryName; // the part of a workbook concerned, as the zip names it
    int64_t line = 0;      // line of a text file or pasted text, from 1; 0 when none
    int64_t row = 0;       // row of the table, from 1; 0 when none
    int64_t column = 0;    // column of the table, from 1; 0 when none
    uint64_t size = 0;     // the size or count that passed the limit
    uint64_t limit = 0;    // the limit it passed
    int osError = 0;
    std::string detail; // UTF-8; see the kinds

    explicit operator bool() const { return kind != TableErrorKind::None; }
};

// The user's message in Japanese (UTF-8): which file, where, what is wrong, what to do.
std::string Describe(const TableError& error);

} // namespace table
