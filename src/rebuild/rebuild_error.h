#pragma once

#include <cstdint>
#include <string>

namespace rebuild {

enum class RebuildErrorKind
{
    None,
    SourceMissing,       // neither KEN_ALL.CSV nor ken_all.zip is in the data folder
    SourceFileMissing,   // the source file given by its path does not exist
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
    ZipEntryMissing,     // the zip holds no KEN_ALL.CSV
    ZipEntryAmbiguous,   // the zip holds more than one KEN_ALL.CSV (detail: how many)
    ZipEntryEncrypted,   // the zip's KEN_ALL.CSV needs a password
    ZipTooLarge,         // the zip's KEN_ALL.CSV unpacks to more than any postcode file can be
    ZipDamaged,          // the zip or its entry is damaged (detail: what is wrong)
    ZipReaderMissing,    // libzip, which reads zips, cannot be loaded (detail: its file name)
    CannotLock,          // the data folder's lock file cannot be made
    CannotWrite,         // a new data file could not be created or written (read-only folder, disk full)
    CannotReplace,       // the new data files could not be put in place of the old ones
};

// Why a rebuild stopped. The old data files are as they were, except after a CannotReplace
// whose detail names old files that could not be put back.
struct RebuildError
{
    RebuildErrorKind kind = RebuildErrorKind::None;
    // As the user knows it: "KEN_ALL.CSV" or "ken_all.zip" in the data folder, the path of a
    // source given by its path, or the data file concerned.
    std::string fileName;
    std::string entryName;   // the entry of a zip that is concerned, as the zip names it; else empty
    int32_t lineNumber = 0;  // line of the source, from 1; 0 when no line is concerned
    int32_t fieldNumber = 0; // field of that line, from 1; 0 when no field is concerned
    int osError = 0;
    std::string detail; // UTF-8: the offending text or count, what is wrong with a zip, the
                        // data folder a source is missing from, or for CannotReplace the old
                        // files left under their ".old" names; empty when there is none

    explicit operator bool() const { return kind != RebuildErrorKind::None; }
};

// The user's message in Japanese (UTF-8): which file, which line, what is wrong, what to do.
std::string Describe(const RebuildError& error);

} // namespace rebuild
