/*
 * Tests cli::RunBatch by feeding it input through a file or a pipe and an answerer that echoes
 * each line, then comparing what lands on the output, error and progress streams. The cases cover
 * line endings, empty and unanswered lines, UTF-8 and code page 932 input, refused bytes, lines
 * cut at the length limit, reads that split a line, a failing answer and the delayed progress
 * line.
 */
#include "cli/batch.h"

#include "platform/files.h"
#include "support/gtest_names.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

using namespace testsupport;
using namespace std::string_literals;

// The length column is the one marked true, and the JSON test shows its values as bare numbers,
// not strings.
constexpr cli::BatchColumn kColumns[] = {{"text"}, {"length", true}};

// Answers a line with itself and its length in bytes; nothing for an empty line or one that
// begins with "-"; the line "FAIL" fails the batch.
class EchoAnswers final : public cli::BatchAnswerer
{
public:
    cli::BatchOutcome Answer(std::string_view line, std::vector<std::string>& values, std::string& failure) override
    {
        // Every line that reaches the answerer is kept, so a test can check that refused lines
        // never do.
        seen.emplace_back(line);
        if (line == "FAIL") {
            failure = "the data failed";
            return cli::BatchOutcome::Failed;
        }
        if (line.empty() || line[0] == '-')
            return cli::BatchOutcome::NoAnswer;
        values = {std::string(line), std::to_string(line.size())};
        return cli::BatchOutcome::Answered;
    }
    std::vector<std::string> seen;
};

std::string ReadAll(std::FILE* file)
{
    std::rewind(file);
    std::string all;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        all.append(buffer, n);
    return all;
}

struct BatchRun
{
    int status = -1;
    std::string out;
    std::string err;
    std::string progress;
    std::vector<std::string> seen; // what the answerer was asked
};

// Runs a batch over input, given as a file (or written into a pipe by another thread, for
// input too large for a file in the test's folder).
BatchRun RunBatch(const std::string& input, cli::BatchFormat format = cli::BatchFormat::Text, bool throughPipe = false,
                  std::chrono::milliseconds progressAfter = std::chrono::hours(1))
{
    TempFolder folder;
    int fds[2] = {-1, -1};
    std::thread writer;
    // The writer thread feeds the pipe while RunBatch reads, because writing everything before the
    // batch reads would block once the pipe is full; it writes at most 1 MiB at a time and stops
    // at a write returning zero or less.
    if (throughPipe) {
#ifdef _WIN32
        EXPECT_EQ(::_pipe(fds, 1 << 16, _O_BINARY), 0);
#else
        EXPECT_EQ(::pipe(fds), 0);
#endif
        writer = std::thread([&] {
            for (std::size_t done = 0; done < input.size();) {
                const int64_t n = platform::WriteSome(fds[1], input.data() + done,
                                                      std::min<std::size_t>(input.size() - done, 1 << 20));
                if (n <= 0)
                    break;
                done += static_cast<std::size_t>(n);
            }
            // Closing the write end gives the reader its end of file.
            platform::CloseFile(fds[1]);
        });
    } else {
        WriteFile(folder.PathOf("in"), input);
        fds[0] = platform::OpenFile(folder.PathOf("in"), platform::OpenFor::Reading);
    }
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::FILE* progress = std::tmpfile();
    EchoAnswers answers;
    cli::BatchStreams streams{fds[0], out, err, progress, progressAfter};
    BatchRun run;
    run.status = cli::RunBatch(kColumns, format, answers, streams);
    if (writer.joinable())
        writer.join();
    platform::CloseFile(fds[0]);
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    run.progress = ReadAll(progress);
    run.seen = answers.seen;
    std::fclose(out);
    std::fclose(err);
    std::fclose(progress);
    return run;
}

// UTF-8 for U+FFFD, shown in the echo in place of bytes the batch could not read.
const std::string kFffd = "\xEF\xBF\xBD";

// The part of the count of unread lines on the error stream that names how many there were.
std::string RefusedCount(int refused)
{
    // Matches the part of the error stream's summary that gives the refused count, the "のうち N 行は"
    // piece.
    return "のうち " + std::to_string(refused) + " 行は";
}

struct BatchCase
{
    const char* name;
    std::string input;
    std::string out;
    int refused; // lines counted on the error stream
};

class BatchTest : public ::testing::TestWithParam<BatchCase>
{
};

TEST_P(BatchTest, WritesOneLinePerLineInOrder)
{
    const BatchCase& c = GetParam();
    const BatchRun run = RunBatch(c.input);
    // A refused line never fails the batch: every case must end with status 0.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.out);
    if (c.refused == 0)
        EXPECT_EQ(run.err, "");
    else
        EXPECT_NE(run.err.find(RefusedCount(c.refused)), std::string::npos) << run.err;
}

// A line of exactly the limit; the LineOfTheLimit case shows its length echoed as 4096.
const std::string kLimit(cli::kMaxBatchLineBytes, 'a');

// あ in code page 932, and a line of them just over the limit.
const std::string kCp932A = "\x82\xA0";
std::string Repeated(const std::string& part, std::size_t times)
{
    std::string all;
    for (std::size_t i = 0; i < times; ++i)
        all += part;
    return all;
}

// A lone CR at the end still ends a line, and an empty line gets empty values, not a refusal. Only
// a byte order mark at the very start is dropped; a later one stays and counts in the length, 3 +
// 1 = 4. 2049 pairs make 4098 bytes, so 2048 characters (4096 bytes) are echoed; with a leading
// "a" the cut at 4096 splits a pair, which is dropped, leaving 1 + 2047 × 2 = 4095 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchTest,
    ::testing::Values(
        BatchCase{"EmptyInput", "", "", 0}, BatchCase{"NoFinalLineFeed", "ab\ncd", "ab\t2\tab\ncd\t2\tcd\n", 0},
        BatchCase{"CrLf", "ab\r\ncd\r\n", "ab\t2\tab\ncd\t2\tcd\n", 0},
        BatchCase{"CrLfWithoutTheLastLf", "ab\r\ncd\r", "ab\t2\tab\ncd\t2\tcd\n", 0},
        BatchCase{"EmptyLinesGetAnEmptyAnswer", "\n\r\n\n", "\t\t\n\t\t\n\t\t\n", 0},
        BatchCase{"NoAnswer", "-x\nab\n", "\t\t-x\nab\t2\tab\n", 0},
        BatchCase{"TabsInTheLineStayInItsEcho", "a\tb\n", "a b\t3\ta\tb\n", 0},
        BatchCase{"Utf8", "東京 ü 😀\n", "東京 ü 😀\t14\t東京 ü 😀\n", 0},
        BatchCase{"InvalidByte",
                  "a\xFF"
                  "b\nok\n",
                  "\t\ta" + kFffd + "b\nok\t2\tok\n", 1},
        BatchCase{"LoneContinuationByte", "\x80\n", "\t\t" + kFffd + "\n", 1},
        BatchCase{"Surrogate", "\xED\xA0\x80\n", "\t\t" + kFffd + kFffd + kFffd + "\n", 1},
        BatchCase{"AboveTheLastCodePoint", "\xF4\x90\x80\x80\n", "\t\t" + kFffd + kFffd + kFffd + kFffd + "\n", 1},
        BatchCase{"SequenceCutByTheLineEndAndNoCp932Pair", "\xEF\xBF\nz\n", "\t\t" + kFffd + kFffd + "\nz\t1\tz\n", 1},
        BatchCase{"Nul", "a\0b\n\0\n"s, "\t\ta" + kFffd + "b\n\t\t" + kFffd + "\n", 2},
        BatchCase{"Cp932Line", "\x93\x8C\x8B\x9E\n", "東京\t6\t東京\n", 0},
        BatchCase{"Cp932HalfWidthKatakanaThatLookLikeAnOverlongSlash", "\xC0\xAF\n", "ﾀｯ\t6\tﾀｯ\n", 0},
        BatchCase{"Utf8AndCp932LinesMixed", "東京\r\n\x93\x8C\x8B\x9E\r\nok\n\x82\xA0\xFF\n",
                  "東京\t6\t東京\n東京\t6\t東京\nok\t2\tok\n\t\t" + kFffd + kFffd + kFffd + "\n", 1},
        BatchCase{"Cp932WithNul", "\x93\x8C\0\n"s, "\t\t東" + kFffd + "\n", 1},
        BatchCase{"LongCp932LineShowsItsStartDecoded", Repeated(kCp932A, 2049) + "\n",
                  "\t\t" + Repeated("あ", 2048) + "…\n", 1},
        BatchCase{"LongCp932LineCutInsideACharacter", "a" + Repeated(kCp932A, 2048) + "\n",
                  "\t\ta" + Repeated("あ", 2047) + "…\n", 1},
        BatchCase{"ByteOrderMarkOfTheInput",
                  "\xEF\xBB\xBF"
                  "ab\n\xEF\xBB\xBF"
                  "c\n",
                  "ab\t2\tab\n\xEF\xBB\xBF"
                  "c\t4\t\xEF\xBB\xBF"
                  "c\n",
                  0},
        BatchCase{"LineOfTheLimit", kLimit + "\r\n", kLimit + "\t4096\t" + kLimit + "\n", 0},
        BatchCase{"LineOverTheLimit", kLimit + "b\nok\n", "\t\t" + kLimit + "…\nok\t2\tok\n", 1},
        BatchCase{"LongLineCutInsideACharacter", kLimit.substr(1) + "東\n", "\t\t" + kLimit.substr(1) + "…\n", 1}),
    testsupport::CaseName());

TEST(BatchTest, JsonNamesTheFieldsAndTheRefusal)
{
    // An answered line gives its values under the column names and then its input; an unanswered
    // one gives nulls; a refused one adds the reason under "refused".
    const BatchRun run = RunBatch("ab\n-x\n\xFF\n", cli::BatchFormat::Json);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "{\"text\":\"ab\",\"length\":2,\"input\":\"ab\"}\n"
                       "{\"text\":null,\"length\":null,\"input\":\"-x\"}\n"
                       "{\"text\":null,\"length\":null,\"input\":\"" +
                           kFffd + "\",\"refused\":\"neither UTF-8 nor code page 932\"}\n");
}

TEST(BatchTest, LinesAcrossReadBoundariesComeOutWhole)
{
    // Lines of every length up to past the limit, so that some end, begin or cross the limit
    // at the edge of each 64 KB read.
    std::mt19937 random(5);
    std::string input;
    std::vector<std::string> lines;
    while (input.size() < 600000) {
        // One line in five is up to 5000 bytes long, past the 4096-byte limit; the rest are under
        // 40.
        const std::size_t length = random() % 5 == 0 ? random() % 5000 : random() % 40;
        std::string line(length, 'x');
        line[0] = 'a';
        lines.push_back(line.empty() ? "" : line);
        // Line feeds and CR LF pairs are mixed at random.
        input += line + (random() % 2 ? "\n" : "\r\n");
    }
    for (const bool throughPipe : {false, true}) {
        const BatchRun run = RunBatch(input, cli::BatchFormat::Text, throughPipe);
        EXPECT_EQ(run.status, 0);
        std::string expected;
        int refused = 0;
        for (const std::string& line : lines) {
            if (line.size() > cli::kMaxBatchLineBytes) {
                // A refused long line echoes its first kMaxBatchLineBytes bytes and an ellipsis,
                // with empty values.
                expected += "\t\t" + line.substr(0, cli::kMaxBatchLineBytes) + "…\n";
                ++refused;
            } else if (line.empty()) {
                expected += "\t\t\n";
            } else {
                expected += line + "\t" + std::to_string(line.size()) + "\t" + line + "\n";
            }
        }
        // The two bounds check that the random input holds a fair number of long lines.
        ASSERT_GT(refused, 10);
        EXPECT_TRUE(run.out == expected) << "through a pipe: " << throughPipe;
        ASSERT_LT(refused, 1000);
        EXPECT_NE(run.err.find(RefusedCount(refused)), std::string::npos) << run.err;
    }
}

TEST(BatchTest, LineOfTheLimitEndingInCrLfAcrossAReadBoundaryIsRead)
{
    // 21,812 lines of 3 bytes end 100 bytes before the first 64 KB read does.
    std::string input, expected;
    // 21,812 × 3 = 65,436 bytes, 100 short of 65,536, so the limit line starts 100 bytes before
    // the first read ends and its CR LF falls in a later read.
    for (int i = 0; i < 21812; ++i) {
        input += "ok\n";
        expected += "ok\t2\tok\n";
    }
    input += kLimit + "\r\n" + kLimit + "b\r\n";
    expected += kLimit + "\t4096\t" + kLimit + "\n\t\t" + kLimit + "…\n";
    const BatchRun run = RunBatch(input);
    EXPECT_TRUE(run.out == expected);
    // The 21,812 short lines plus the two long ones make 21,814 lines, and only the one over the
    // limit is refused.
    EXPECT_NE(run.err.find("21,814 行のうち 1 行"), std::string::npos) << run.err;
}

TEST(BatchTest, HundredMegabyteLineIsNeitherHeldNorWrittenBackWhole)
{
    std::string input(100'000'000, 'x');
    // The last line has no final line feed and is still answered.
    input += "\nok\n\xFF\nend";
    const BatchRun run = RunBatch(input, cli::BatchFormat::Text, true);
    input = {};
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "\t\t" + std::string(cli::kMaxBatchLineBytes, 'x') + "…\nok\t2\tok\n\t\t" + kFffd + "\nend\t3\tend\n");
    // The answerer never saw the refused lines.
    EXPECT_EQ(run.seen, (std::vector<std::string>{"ok", "end"}));
    EXPECT_NE(run.err.find("4 行のうち 2 行"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("最初は 1 行目"), std::string::npos) << run.err;
}

TEST(BatchTest, FailureEndsTheBatchAfterTheLinesBefore)
{
    const BatchRun run = RunBatch("ab\nFAIL\ncd\n");
    EXPECT_EQ(run.status, 1);
    // The line before the failure is written; the failing line and the lines after it give no
    // output.
    EXPECT_EQ(run.out, "ab\t2\tab\n");
    // The failure text goes to the error stream after the program's prefix, with no refused-line
    // summary.
    EXPECT_EQ(run.err, "tovane-cli: the data failed\n");
}

TEST(BatchTest, ProgressShowsOnlyOnceTheBatchTakesLongerThanItsDelay)
{
    std::string input;
    for (int i = 0; i < 5000; ++i)
        input += "line\n";
    const BatchRun quick = RunBatch(input);
    // With the default one-hour delay, no progress is written.
    EXPECT_EQ(quick.progress, "");
    const BatchRun slow = RunBatch(input, cli::BatchFormat::Text, false, std::chrono::milliseconds(0));
    EXPECT_EQ(slow.status, 0);
    // With no delay, the progress line starts with a carriage return and the count 1,024, the
    // first count shown.
    EXPECT_EQ(slow.progress.rfind("\r1,024 行", 0), 0u) << slow.progress;
    // The line is cleared at the end, so the counts that follow start on a clean one.
    EXPECT_EQ(slow.progress.substr(slow.progress.size() - 4), "\r\x1B[K");
    // Writing progress does not change the output: all 5,000 lines still come out.
    EXPECT_EQ(std::count(slow.out.begin(), slow.out.end(), '\n'), 5000);
}

} // namespace
