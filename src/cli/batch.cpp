/*
 * Runs a command's batch mode. A Batch takes lines from a file descriptor through LineReader and
 * decodes each with LineDecoder. It hands the text to a BatchAnswerer, and AnswerFormatter appends
 * one output line per input line to a buffer. The buffer is written at 64 KiB and whenever the
 * reader holds no further line. Progress shows the line count on its stream, with a percentage
 * when the input is a regular file. Undecodable lines are counted and reported at the end without
 * stopping the batch; a failed answer, a read error or a write error ends it with status 1.
 */
#include "cli/batch.h"

#include "cli/messages.h"
#include "cli/progress_line.h"
#include "platform/console.h"
#include "platform/error_text.h"
#include "platform/files.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <optional>

namespace cli {
namespace {

// Answers collect in the output buffer up to this many bytes; Answer flushes once the buffer
// reaches it.
constexpr std::size_t kWriteSize = 64 * 1024;

// Any name other than text or json gives nullopt, which the --format validator turns into a
// message for the user.
std::optional<BatchFormat> FormatNamed(const std::string& name)
{
    if (name == "text")
        return BatchFormat::Text;
    if (name == "json")
        return BatchFormat::Json;
    return std::nullopt;
}

// "N 行（P%）", the percentage where the input is a file.
class Progress
{
public:
    explicit Progress(const BatchStreams& streams) : line(streams.progress, streams.progressAfter), in(streams.in)
    {
        platform::FileStatus status;
        // A percentage needs a size, so the size is taken only when progress shows at all and the
        // input is a regular file; for a pipe inputSize stays 0 and only the line count shows.
        if (streams.progress != nullptr && platform::StatusOf(in, status) && status.Regular())
            inputSize = status.size;
    }

    void Update(int64_t lines)
    {
        if (!line.Due())
            return;
        std::string text = GroupThousands(lines) + " 行";
        // A negative read position drops the percentage; for example, at byte 512 of a 2048-byte
        // file, 512 * 100 / 2048 shows 25%.
        const int64_t at = inputSize > 0 ? platform::ReadPosition(in) : -1;
        if (at >= 0)
            text += "（" + std::to_string(at * 100 / inputSize) + "%）";
        line.Show(text);
    }

    void Done() { line.Done(); }

private:
    ProgressLine line;
    int in;
    int64_t inputSize = 0;
};

// Reads the lines, has each answered and writes the answers, in order.
class Batch
{
public:
    Batch(std::span<const BatchColumn> columns, BatchFormat format, BatchAnswerer& batchAnswerer,
          const BatchStreams& batchStreams)
        : formatter(columns, format), columnCount(columns.size()), answerer(batchAnswerer), streams(batchStreams),
          reader(batchStreams.in), progress(batchStreams)
    {}

    int Run()
    {
        std::string_view bytes;
        std::size_t length = 0;
        while (true) {
            // What is answered goes out before the batch waits for more input, so that a program
            // that writes a line and waits for its answer gets it.
            if (!reader.HasLine() && !Flush())
                return WriteFailed();
            if (!reader.Next(bytes, length))
                break;
            if (!Answer(bytes, length))
                return Failed();
            // Progress is offered only on every 1024th line (1024, 2048, …), which keeps the check
            // off most lines.
            if (reader.LineCount() % 1024 == 0)
                progress.Update(reader.LineCount());
        }
        // The reader has ended, so whatever is still buffered goes out before any report.
        if (!Flush())
            return WriteFailed();
        progress.Done();
        // A read error is reported only after the answers to the lines read so far have been
        // written.
        if (reader.Error() != 0) {
            Say(streams.err, std::string("入力を読めません（") + platform::ErrorText(reader.Error()) + "）。");
            return 1;
        }
        if (refused > 0)
            Say(streams.err, GroupThousands(reader.LineCount()) + " 行のうち " + GroupThousands(refused) +
                                 " 行は文字として読めないので、空の答えにしました（UTF-8 でもシフトJIS（コードページ "
                                 "932）でもない、NUL がある、または " +
                                 std::to_string(kMaxBatchLineBytes) + " バイトを超える行）。最初は " +
                                 GroupThousands(firstRefused) + " 行目です。");
        return 0;
    }

private:
    // Answers one line; false when the batch must end.
    bool Answer(std::string_view bytes, std::size_t length)
    {
        std::string_view text;
        const Refusal refusal = decoder.Decode(bytes, length, text);
        bool answered = false;
        values.clear();
        if (refusal == Refusal::None) {
            const BatchOutcome outcome = answerer.Answer(text, values, failure);
            if (outcome == BatchOutcome::Failed)
                return false;
            // An answer with a different number of values than there are columns is written as an
            // empty answer, the same as NoAnswer.
            answered = outcome == BatchOutcome::Answered && values.size() == columnCount;
        } else {
            // The line still gets an output line below, with the decoder's text shown as the
            // input; LineCount already includes this line, so firstRefused is a 1-based line
            // number, and 0 means none yet.
            ++refused;
            if (firstRefused == 0)
                firstRefused = reader.LineCount();
        }
        formatter.Append(out, answered ? &values : nullptr, text, refusal);
        // Returns false only when the buffer was full and writing it failed.
        return out.size() < kWriteSize || Flush();
    }

    bool Flush()
    {
        // writeFailed never resets, so after one failed write every later Flush also reports
        // failure; the buffer is dropped either way.
        if (!out.empty() && !platform::WriteText(streams.out, out))
            writeFailed = true;
        out.clear();
        if (std::fflush(streams.out) != 0)
            writeFailed = true;
        return !writeFailed;
    }

    int WriteFailed()
    {
        // errno is read first, because progress.Done and Say may change it.
        const int error = errno;
        progress.Done();
        Say(streams.err, std::string("答えを書き出せません（") + platform::ErrorText(error) + "）。");
        return 1;
    }

    int Failed()
    {
        // After an earlier write failed, that failure is reported instead of the answerer's
        // message; otherwise the answers so far are written before the message.
        if (writeFailed)
            return WriteFailed();
        Flush();
        progress.Done();
        Say(streams.err, failure);
        return 1;
    }

    AnswerFormatter formatter;
    std::size_t columnCount;
    BatchAnswerer& answerer;
    const BatchStreams& streams;
    LineReader reader;
    LineDecoder decoder;
    Progress progress;

    int64_t refused = 0;
    int64_t firstRefused = 0;
    std::vector<std::string> values;
    std::string failure;
    std::string out;
    bool writeFailed = false;
};

} // namespace

BatchStreams ProcessStreams()
{
    BatchStreams streams;
    streams.in = fileno(stdin);
    // Progress shows only when standard error is a terminal, so it never mixes into redirected
    // error output.
    streams.progress = platform::IsTerminal(stderr) ? stderr : nullptr;
    return streams;
}

int RunBatch(std::span<const BatchColumn> columns, BatchFormat format, BatchAnswerer& answerer,
             const BatchStreams& streams)
{
    return Batch(columns, format, answerer, streams).Run();
}

void AddBatchOptions(CLI::App& command, BatchOptions& options)
{
    CLI::Option* batch = command.add_flag("--batch", options.batch, "Answer each line of standard input");
    // --format is accepted only together with --batch; value_or keeps Text for any name that
    // reaches the function without a match.
    command
        .add_option_function<std::string>(
            "--format",
            [&options](const std::string& name) { options.format = FormatNamed(name).value_or(BatchFormat::Text); },
            "With --batch: text (the default) or json")
        ->type_name("FORMAT")
        ->option_text("FORMAT")
        ->check(CLI::Validator(
            [](std::string& name) -> std::string {
                return FormatNamed(name) ? std::string() : "「" + name + "」ではなく text か json を指定して下さい";
            },
            ""))
        ->needs(batch);
}

void RequireInputOrBatch(const BatchOptions& options, const CLI::Option& input, const char* inputName)
{
    // Exactly one of the input option and --batch must be given: neither throws RequiredError,
    // both throw ValidationError.
    if (!options.batch && input.count() == 0)
        throw CLI::RequiredError(inputName);
    if (options.batch && input.count() > 0)
        throw CLI::ValidationError(std::string("--batch は標準入力から行を読むので、") + inputName +
                                   " と一緒には使えません");
}

std::string BatchHelp(std::string_view answer)
{
    return "With --batch, reads one line per entry from standard input (UTF-8 or code page\n"
           "932, told apart line by line; lines ending in LF or CR LF) and writes one line\n"
           "per line read, in order: the answer's fields, then the line as read (in UTF-8),\n"
           "all tab-separated. " +
           std::string(answer) +
           "\n"
           "With --format json, writes one JSON object per line instead: the fields by name\n"
           "(null for an empty answer), \"input\" for the line, and \"refused\" for a line\n"
           "that was not read.\n"
           "A line that is neither UTF-8 nor code page 932, has a NUL or is longer than 4096\n"
           "bytes is not read: it gets an empty answer, and its input shows U+FFFD in place\n"
           "of each bad byte and NUL; of a long line, only its first 4096 bytes and \"…\".\n"
           "Such lines are counted on standard error at the end; they never stop the batch.\n"
           "On a terminal, a batch that runs longer than a second shows its progress there.";
}

} // namespace cli
