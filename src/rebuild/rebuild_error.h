#pragma once

#include <cstdint>
#include <string>

namespace rebuild {

enum class RebuildErrorKind
{
    None,
    SourceMissing,       // KEN_ALL.CSV is not in the program folder
    SourceUnreadable,    // there, but cannot be opened or read
    SourceEmpty,         // holds no byte
    Utf8Edition,         // the post office's UTF-8 edition instead of the code page 932 one
    InvalidBytes,        // bytes that are no code page 932 text
    EmptyLine,           // a line without any field
    FieldCount,          // a row with other than 15 fields
    UnterminatedQuote,   // a quoted field without its closing quote on the line
    TextAfterQuote,      // something other than a comma right after a closing quote
    NotANumber,          // field 1 or 10 to 15 is not a whole number in range
    FirstRowWithoutName, // the first row has no prefecture or no city name
    TooManyRows,         // more rows than the number index can number
    LineTooLong,         // no line feed for longer than any row can be: not the post office's file
    CannotWrite,         // a new data file could not be created or written (read-only folder, disk full)
    CannotReplace,       // the new data files could not be put in place of the old ones
};

// Why a rebuild stopped. The old data files are as they were, except after a CannotReplace
// whose detail names old files that could not be put back.
struct RebuildError
{
    RebuildErrorKind kind = RebuildErrorKind::None;
    std::string fileName;    // bare name: "KEN_ALL.CSV" or the data file concerned
    int32_t lineNumber = 0;  // line of the source, from 1; 0 when no line is concerned
    int32_t fieldNumber = 0; // field of that line, from 1; 0 when no field is concerned
    int osError = 0;
    std::string detail; // UTF-8: the offending text or count, or for CannotReplace the old
                        // files left under their ".old" names; empty when there is none

    explicit operator bool() const { return kind != RebuildErrorKind::None; }
};

// The user's message in Japanese (UTF-8): which file, which line, what is wrong, what to do.
std::string Describe(const RebuildError& error);

} // namespace rebuild
