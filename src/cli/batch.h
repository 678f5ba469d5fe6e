#pragma once

#include "cli/batch_answers.h"
#include "cli/batch_lines.h"

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
class Option;
} // namespace CLI

// Batch mode: one line in, one line out, in order. A line that cannot be read as text gets an
// empty answer and never stops the batch.
namespace cli {

enum class BatchOutcome
{
    Answered,
    NoAnswer,
    Failed, // a data file failed: the batch ends
};

class BatchAnswerer
{
public:
    virtual ~BatchAnswerer() = default;
    // Answers one line: valid UTF-8 without NUL and without its line ending, read from at most
    // kMaxBatchLineBytes bytes. Answered fills values, one per column; Failed sets failure (a
    // message for the user).
    virtual BatchOutcome Answer(std::string_view line, std::vector<std::string>& values, std::string& failure) = 0;
};

struct BatchStreams
{
    int in = 0; // a file descriptor
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    std::FILE* progress = nullptr; // where the progress shows, once the batch has run progressAfter
    std::chrono::milliseconds progressAfter{1000};
};

// The process's own: standard input and output; progress on standard error when it is a terminal.
BatchStreams ProcessStreams();

// Answers every line of streams.in; returns the exit status: 0 once every line is answered,
// also when some could not be read (they are counted on err), 1 when a data file failed, the
// input could not be read or the answers could not be written.
int RunBatch(std::span<const BatchColumn> columns, BatchFormat format, BatchAnswerer& answerer,
             const BatchStreams& streams);

// The options --batch and --format of a command that has a batch mode, and the help text
// that says what a batch reads and writes.
struct BatchOptions
{
    bool batch = false;
    BatchFormat format = BatchFormat::Text;
};
void AddBatchOptions(CLI::App& command, BatchOptions& options);
// A command with a batch mode takes its input one way: input (the option named inputName) or
// --batch, never both, never neither. Throws CLI11's error for the misuse.
void RequireInputOrBatch(const BatchOptions& options, const CLI::Option& input, const char* inputName);
std::string BatchHelp(std::string_view answer);

} // namespace cli
