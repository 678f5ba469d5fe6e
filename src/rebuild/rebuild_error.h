#pragma once

#include "store/data_files.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rebuild {

// Which of the post office's files a source is, or is wanted as.
enum class SourceKind
{
    Area,    // KEN_ALL.CSV (ken_all.zip): the area codes, 15 fields a row
    Office,  // JIGYOSYO.CSV (jigyosyo.zip): the large offices' codes, 13 fields a row
    Unknown, // a file the user chose, before its content tells which
};

enum class RebuildErrorKind
{
    None,
    SourceMissing,         // neither KEN_ALL.CSV nor ken_all.zip is in the data folder
    SourceFileMissing,     // the source file given by its path does not exist
    SourceUnreadable,      // there, but cannot be opened or read
    SourceEmpty,           // holds no byte
    Utf8Edition,           // the post office's UTF-8 edition instead of the code page 932 one
    InvalidBytes,          // bytes that are no code page 932 text
    EmptyLine,             // a line without any field
    FieldCount,            // a row with other than 15 fields (13 in JIGYOSYO.CSV)
    UnterminatedQuote,     // a quoted field without its closing quote on the line
    TextAfterQuote,        // something other than a comma right after a closing quote
    NotANumber,            // field 1 or 10 to 15 (11 to 13) is not a whole number in range
    FirstRowWithoutName,   // the first row has no prefecture or no city name
    TooManyRows,           // more rows than the number index can number
    LineTooLong,           // no line feed for longer than any row can be: not the post office's file
    ZipEntryMissing,       // the zip holds no KEN_ALL.CSV (JIGYOSYO.CSV; for a zip the user chose, neither)
    ZipEntryAmbiguous,     // the zip holds more than one such entry (detail: how many)
    ZipEntryEncrypted,     // the zip's entry needs a password
    ZipTooLarge,           // the zip's entry unpacks to more than any postcode file can be
    ZipHoldsBoth,          // a zip the user chose holds both KEN_ALL.CSV and JIGYOSYO.CSV
    ZipDamaged,            // the zip or its entry is damaged (detail: what is wrong)
    ZipReaderMissing,      // libzip, which reads zips, cannot be loaded (detail: its file name)
    OfficeFileAsAreaFile,  // where KEN_ALL.CSV belongs stand the offices' rows (or a zip of JIGYOSYO.CSV)
    AreaFileAsOfficeFile,  // where JIGYOSYO.CSV belongs stand area rows (or a zip of KEN_ALL.CSV)
    TwoFilesOfOneKind,     // both files the user chose are of sourceKind (detail: the other one)
    OfficeFileWithoutArea, // the user chose only an offices file, and the data folder holds no
                           // KEN_ALL.CSV or ken_all.zip (detail: the data folder)
    HistoryUnreadable,     // haishi.dat (or the history to start from) is there but cannot be read
    CannotLock,            // the data folder's lock file cannot be made
    CannotWrite,           // a new data file could not be created or written (read-only folder, disk full)
    CannotReplace,         // the new data files could not be put in place of the old ones
    OlderEdition,          // a source is an older edition than the data it would replace (olderSources)
};

// A source that the post office made before the data it would replace: an update that would go
// back in time, read only when the user asks for it (RebuildOptions::allowOlder).
struct OlderSource
{
    SourceKind kind = SourceKind::Area;
    std::string fileName; // as the user knows it, as RebuildError::fileName
    store::Date chosen{}; // the source's edition
    store::Date inUse{};  // the edition of the data it would replace
};

// Why a rebuild stopped. The old data files are as they were, except after a CannotReplace
// whose detail names old files that could not be put back.
struct RebuildError
{
    RebuildErrorKind kind = RebuildErrorKind::None;
    SourceKind sourceKind = SourceKind::Area; // the file concerned, or the one wanted
    // As the user knows it: "KEN_ALL.CSV", "ken_all.zip", "JIGYOSYO.CSV" or "jigyosyo.zip" in
    // the data folder, the path of a source given by its path, or the data file concerned.
    std::string fileName;
    std::string entryName;   // the entry of a zip that is concerned, as the zip names it; else empty
    int32_t lineNumber = 0;  // line of the source, from 1; 0 when no line is concerned
    int32_t fieldNumber = 0; // field of that line, from 1; 0 when no field is concerned
    int osError = 0;
    std::string detail;                    // UTF-8: the offending text or count, what is wrong with a zip, the
                                           // data folder a source is missing from, or for CannotReplace the old
                                           // files left under their ".old" names; empty when there is none
    std::vector<OlderSource> olderSources; // for OlderEdition: each source older than its data, area first

    explicit operator bool() const { return kind != RebuildErrorKind::None; }
};

// The user's message in Japanese (UTF-8): which file, which line, what is wrong, what to do.
std::string Describe(const RebuildError& error);

// For OlderEdition, a line for each older source, both editions named:
// "「ken_all.zip」（住所の郵便番号）は 2023-08-24 の版で、いまのデータ（2026-04-27 の版）より古いものです。\n"
std::string OlderSourceLines(const RebuildError& error);

} // namespace rebuild
