#include "cli/batch.h"

#include "text/utf8.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {
namespace {

constexpr std::size_t kReadSize = 64 * 1024;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD
constexpr std::string_view kCut = "\xE2\x80\xA6";         // …
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

enum class Refusal
{
    None,
    InvalidUtf8,
    Nul,
    TooLong,
};

std::string_view RefusalName(Refusal refusal)
{
    switch (refusal) {
    case Refusal::InvalidUtf8:
        return "invalid UTF-8";
    case Refusal::Nul:
        return "NUL";
    case Refusal::TooLong:
        return "longer than 4096 bytes";
    case Refusal::None:
        break;
    }
    return {};
}

Refusal Check(std::string_view line)
{
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t n = line.size();
    Refusal refusal = Refusal::None;
    for (std::size_t i = 0; i < n;) {
        if (p[i] >= 0x80) {
            const std::size_t length = text::Utf8SequenceLength(line, i);
            if (length == 0)
                return Refusal::InvalidUtf8;
            i += length;
            continue;
        }
        if (p[i] == 0)
            refusal = Refusal::Nul;
        ++i;
    }
    return refusal;
}

// What a refused line shows of itself: its text with U+FFFD for each byte that is not part of a
// character and for each NUL; of a line that was too long, its first kMaxBatchLineBytes bytes
// without the character they cut, and "…".
std::string Echo(std::string_view held, bool cut)
{
    const auto* p = reinterpret_cast<const unsigned char*>(held.data());
    std::size_t n = held.size();
    if (cut) {
        // Drop a character whose first bytes end the held part.
        for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
            const unsigned char b = p[n - back];
            if ((b & 0xC0) == 0x80)
                continue;
            const std::size_t want = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            if (want > back)
                n -= back;
            break;
        }
    }
    const std::string_view kept(held.data(), n);
    std::string echo;
    echo.reserve(n + 8);
    for (std::size_t i = 0; i < n;) {
        const std::size_t length = text::Utf8SequenceLength(kept, i);
        if (length == 0 || p[i] == 0) {
            echo += kReplacement;
            ++i;
            continue;
        }
        echo.append(held.data() + i, length);
        i += length;
    }
    if (cut)
        echo += kCut;
    return echo;
}

// An answer field holds no tab or line break, so the columns stay where they are.
void AppendField(std::string& out, std::string_view value)
{
    for (char c : value)
        out += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
}

std::string FormatCount(int64_t n)
{
    std::string digits = std::to_string(n);
    for (auto i = static_cast<std::ptrdiff_t>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
}

// "N lines (P%)" on a terminal, rewritten in place at most five times a second.
class Progress
{
public:
    explicit Progress(const BatchStreams& streams) : to(streams.progress), after(streams.progressAfter), in(streams.in)
    {
        struct stat st
        {
        };
        if (to != nullptr && ::fstat(in, &st) == 0 && S_ISREG(st.st_mode))
            inputSize = static_cast<int64_t>(st.st_size);
    }

    void Update(int64_t lines)
    {
        if (to == nullptr)
            return;
        const auto now = Clock::now();
        if (now - start < after || (shown && now - last < std::chrono::milliseconds(200)))
            return;
        last = now;
        shown = true;
        std::string text = "\r" + FormatCount(lines) + " lines";
        const off_t at = inputSize > 0 ? ::lseek(in, 0, SEEK_CUR) : -1;
        if (at >= 0)
            text += " (" + std::to_string(static_cast<int64_t>(at) * 100 / inputSize) + "%)";
        std::fputs(text.c_str(), to);
        std::fflush(to);
    }

    // Clears the line it wrote, so that what follows starts on a clean one.
    void Done()
    {
        if (shown) {
            std::fputs("\r\x1B[K", to);
            std::fflush(to);
        }
    }

private:
    using Clock = std::chrono::steady_clock;
    std::FILE* to;
    std::chrono::milliseconds after;
    int in;
    int64_t inputSize = 0;
    Clock::time_point start = Clock::now();
    Clock::time_point last;
    bool shown = false;
};

class Batch
{
public:
    Batch(std::span<const BatchColumn> batchColumns, BatchFormat batchFormat, BatchAnswerer& batchAnswerer,
          const BatchStreams& batchStreams)
        : columns(batchColumns), format(batchFormat), answerer(batchAnswerer), streams(batchStreams),
          progress(batchStreams)
    {}

    int Run()
    {
        std::vector<char> buffer(kReadSize);
        bool ended = false;
        while (!ended) {
            if (!Flush())
                return WriteFailed();
            ssize_t n = ::read(streams.in, buffer.data(), buffer.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                const int error = errno;
                Flush();
                progress.Done();
                std::fprintf(streams.err, "tovane-cli: cannot read the input: %s\n", std::strerror(error));
                return 1;
            }
            ended = n == 0;
            const std::string_view chunk(buffer.data(), static_cast<std::size_t>(n));
            std::size_t from = 0;
            while (true) {
                const std::size_t lf = chunk.find('\n', from);
                if (lf == std::string_view::npos) {
                    Take(chunk.substr(from));
                    break;
                }
                if (!EndLine(chunk.substr(from, lf - from)))
                    return Failed();
                from = lf + 1;
            }
            if (ended && pendingLength > 0 && !EndLine({}))
                return Failed();
        }
        if (!Flush())
            return WriteFailed();
        progress.Done();
        if (refused > 0)
            std::fprintf(streams.err,
                         "tovane-cli: %s of %s lines could not be read as text (invalid UTF-8, a NUL, or longer than "
                         "%zu bytes) and got an empty answer; the first is line %s\n",
                         FormatCount(refused).c_str(), FormatCount(lines).c_str(), kMaxBatchLineBytes,
                         FormatCount(firstRefused).c_str());
        return 0;
    }

private:
    // Keeps the start of a line that goes on in the next chunk; of a long line only what shows.
    void Take(std::string_view part)
    {
        const std::size_t room = kMaxBatchLineBytes + 1 - std::min(pending.size(), kMaxBatchLineBytes + 1);
        pending.append(part.substr(0, std::min(room, part.size())));
        pendingLength += part.size();
    }

    // Answers one line, whose last part is tail; false when the batch must end.
    bool EndLine(std::string_view tail)
    {
        std::string_view line = tail;
        std::size_t length = tail.size();
        if (pendingLength > 0) {
            Take(tail);
            line = pending;
            length = pendingLength;
        }
        // A line ending in CR LF: the CR belongs to the ending. (Of a line kept only in part,
        // the CR is not kept; the line is too long either way.)
        if (!line.empty() && length == line.size() && line.back() == '\r') {
            line.remove_suffix(1);
            --length;
        }
        if (lines == 0 && line.starts_with(kByteOrderMark)) {
            line.remove_prefix(kByteOrderMark.size());
            length -= kByteOrderMark.size();
        }
        ++lines;
        const bool ok = Answer(line, length);
        pending.clear();
        pendingLength = 0;
        if (lines % 1024 == 0)
            progress.Update(lines);
        return ok;
    }

    bool Answer(std::string_view line, std::size_t length)
    {
        Refusal refusal = length > kMaxBatchLineBytes ? Refusal::TooLong : Check(line);
        BatchOutcome outcome = BatchOutcome::NoAnswer;
        values.clear();
        if (refusal == Refusal::None) {
            outcome = answerer.Answer(line, values, failure);
            if (outcome == BatchOutcome::Failed)
                return false;
            if (outcome == BatchOutcome::Answered && values.size() != columns.size())
                outcome = BatchOutcome::NoAnswer;
        } else {
            ++refused;
            if (firstRefused == 0)
                firstRefused = lines;
        }
        const bool answered = outcome == BatchOutcome::Answered;
        const std::string echo = refusal == Refusal::None      ? std::string()
                                 : refusal == Refusal::TooLong ? Echo(line.substr(0, kMaxBatchLineBytes), true)
                                                               : Echo(line, false);
        const std::string_view input = refusal == Refusal::None ? line : std::string_view(echo);
        if (format == BatchFormat::Text) {
            for (std::size_t i = 0; i < columns.size(); ++i) {
                if (answered)
                    AppendField(out, values[i]);
                out += '\t';
            }
            out += input;
            out += '\n';
        } else {
            nlohmann::ordered_json object;
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const std::string key(columns[i].name);
                if (!answered) {
                    object[key] = nullptr;
                    continue;
                }
                int64_t number = 0;
                const std::string& value = values[i];
                const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
                if (columns[i].number && error == std::errc() && end == value.data() + value.size())
                    object[key] = number;
                else
                    object[key] = value;
            }
            object["input"] = input;
            if (refusal != Refusal::None)
                object["refused"] = RefusalName(refusal);
            out += object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            out += '\n';
        }
        if (out.size() >= kReadSize && !Flush())
            return false;
        return true;
    }

    bool Flush()
    {
        if (!out.empty() && std::fwrite(out.data(), 1, out.size(), streams.out) != out.size())
            writeFailed = true;
        out.clear();
        if (std::fflush(streams.out) != 0)
            writeFailed = true;
        return !writeFailed;
    }

    int WriteFailed()
    {
        const int error = errno;
        progress.Done();
        std::fprintf(streams.err, "tovane-cli: cannot write the answers: %s\n", std::strerror(error));
        return 1;
    }

    int Failed()
    {
        if (writeFailed)
            return WriteFailed();
        Flush();
        progress.Done();
        std::fprintf(streams.err, "tovane-cli: %s\n", failure.c_str());
        return 1;
    }

    std::span<const BatchColumn> columns;
    BatchFormat format;
    BatchAnswerer& answerer;
    const BatchStreams& streams;
    Progress progress;

    std::string pending;           // the first bytes of a line that began in an earlier chunk
    std::size_t pendingLength = 0; // its whole length so far
    int64_t lines = 0;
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
    streams.in = STDIN_FILENO;
    streams.progress = ::isatty(STDERR_FILENO) == 1 ? stderr : nullptr;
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
    const std::map<std::string, BatchFormat> formats = {{"text", BatchFormat::Text}, {"json", BatchFormat::Json}};
    command.add_option("--format", options.format, "With --batch: text (the default) or json")
        ->type_name("FORMAT")
        ->option_text("FORMAT")
        ->transform(CLI::CheckedTransformer(formats))
        ->needs(batch);
}

void RequireInputOrBatch(const BatchOptions& options, const CLI::Option& input, const char* inputName)
{
    if (!options.batch && input.count() == 0)
        throw CLI::RequiredError(inputName);
    if (options.batch && input.count() > 0)
        throw CLI::ValidationError(std::string("--batch reads the lines from standard input, not ") + inputName);
}

std::string BatchHelp(std::string_view answer)
{
    return "With --batch, reads one line per entry from standard input (UTF-8, lines ending in\n"
           "LF or CR LF) and writes one line per line read, in order: the answer's fields,\n"
           "then the line as read, all tab-separated. " +
           std::string(answer) +
           "\n"
           "With --format json, writes one JSON object per line instead: the fields by name\n"
           "(null for an empty answer), \"input\" for the line, and \"refused\" for a line\n"
           "that was not read.\n"
           "A line with invalid UTF-8 or a NUL, or longer than 4096 bytes, is not read: it\n"
           "gets an empty answer, and its input shows U+FFFD in place of each bad byte and\n"
           "NUL; of a long line, only its first 4096 bytes and \"…\". Such lines are counted\n"
           "on standard error at the end; they never stop the batch. On a terminal, a batch\n"
           "that runs longer than a second shows its progress there.";
}

} // namespace cli
