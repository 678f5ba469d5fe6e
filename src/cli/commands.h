#pragma once

#include "cli/batch.h"
#include "store/data_files.h"

#include <cstdio>
#include <string>
#include <vector>

namespace cli {

class CommandLine;

// Exit codes: the command ran; a file or the data failed it; the input was refused (where the
// window would only beep) or the command line was wrong.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitRefused = 2;

// The commands, each with its options, added to the command line.
void AddRebuildCommand(CommandLine& commandLine);
void AddNumberCommand(CommandLine& commandLine);
void AddAddressCommand(CommandLine& commandLine);
void AddLocateCommand(CommandLine& commandLine);
void AddChangesCommand(CommandLine& commandLine);
void AddConvertCommand(CommandLine& commandLine);

// Rebuilds the data files from the source files (at most two, KEN_ALL.CSV and JIGYOSYO.CSV or
// their zips, in either order; a role none fills is taken from the folder); the counts on out:
// one line of the area data, then the offices' count and the changes, each on a line of its own;
// on err what to know of the editions read. An older edition than the data's is refused unless
// allowOlder.
int RunRebuild(const store::DataFolder& folder, const std::vector<std::string>& sourcePaths, bool allowOlder,
               std::FILE* out, std::FILE* err);

// The two searches of the window; one tab-separated UTF-8 line per row found on out:
// record number, code, prefecture, city, town, with kana the readings after them. With
// orLocate, an address search that finds no row reads the text as a whole address, as the
// window does, and lists the rows of the records it belongs to.
int RunNumberSearch(const store::DataFolder& folder, const std::string& textUtf8, bool kana, std::FILE* out,
                    std::FILE* err);
int RunAddressSearch(const store::DataFolder& folder, const std::string& textUtf8, bool orLocate, bool kana,
                     std::FILE* out, std::FILE* err);

// A code on each line of the input (in its common written forms), answered with the
// prefecture, city and town of its first record in index order and the number of records that
// share it; with kana (always in JSON) the readings after them.
int RunNumberBatch(const store::DataFolder& folder, BatchFormat format, bool kana, const BatchStreams& streams);

// The postcode records a whole address belongs to, best first, one line per record as the
// searches print them; with kana the furigana of the address, read as the record, after each.
int RunLocate(const store::DataFolder& folder, const std::string& addressUtf8, bool kana, std::FILE* out,
              std::FILE* err);
// A whole address on each line of the input, answered with the code of the record it belongs
// to first; with kana (always in JSON) the furigana of the address after it.
int RunLocateBatch(const store::DataFolder& folder, BatchFormat format, bool kana, const BatchStreams& streams);

// The last update's changes (henko.dat), one line per code, as text or JSON lines.
int RunChanges(const store::DataFolder& folder, BatchFormat format, std::FILE* out, std::FILE* err);

} // namespace cli
