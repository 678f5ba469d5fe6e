/*
 * Registers the locate command, which answers one whole address or a batch of them. For a single
 * ADDRESS, RunLocate asks an AddressResolver for matching records and prints each as a row,
 * optionally with furigana. In batch mode, RunLocateBatch opens a LocateAnswers, a BatchAnswerer
 * over a Converter opened in the ToCode direction, and lets RunBatch feed it one line at a time.
 * JSON batches always carry the kana column. An address that finds nothing is a refusal, not a
 * failure.
 */
#include "cli/batch.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/messages.h"
#include "cli/rows.h"
#include "convert/converter.h"
#include "locate/address_resolver.h"
#include "store/data_files.h"
#include "text/codec.h"

#include <CLI/CLI.hpp>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {
namespace {

// The batch part is appended through BatchHelp so that its wording about lines and formats is
// shared with the other batch commands.
std::string LocateDetails()
{
    return std::string("Lists the postcode rows that a whole address belongs to, best first, as the\n"
                       "searches print them (record number, code, prefecture, city, town), then how\n"
                       "they were found, tab-separated UTF-8: 町域・番地まで一致 (the town, and the row\n"
                       "of it that its numbers, sub-area or floor belong to), 町域のみ一致 (the town,\n"
                       "but not which of its rows, whose codes differ), 市区町村のみ (the city's own\n"
                       "row: no town of the city fits what is written, or the city has one row for all\n"
                       "of it or for a number after its name), 候補が複数 (the rows that fit best hold\n"
                       "several codes), 事業所名で一致 (a large office named by the text, alone or\n"
                       "before or after its address: its own code first, its row as number prints it,\n"
                       "this field before its street and name). The address is read the way people\n"
                       "write it: with or without the prefecture (also without 都, 府 or 県) and the\n"
                       "county, a ward without its city, digits in either width or in kanji, the usual\n"
                       "dashes, 大字 or 字 before or inside a town's name, variant kanji such as 髙 and\n"
                       "﨑, a building, floor or room after the numbers, blanks anywhere. Where the\n"
                       "address leaves the choice open (no number where the post office splits a town\n"
                       "by number, a city name two prefectures share), every candidate is listed. Put\n"
                       "-- before an ADDRESS that begins with a dash. Unlike the searches, locate exits\n"
                       "with status 2 when it finds nothing.") +
           "\n\n" +
           "\n\nWith --kana, each row ends in the furigana of ADDRESS read as that row: the\n"
           "readings of the prefecture, city and town where the address writes them, and what\n"
           "stands between and after them as written, each part after a blank, in full-width\n"
           "katakana (東京都港区六本木3-7-1: トウキョウト ミナトク ロッポンギ 3-7-1).\n\n" +
           BatchHelp("Each line holds a whole address; its\n"
                     "answer is the code of the record it belongs to first and how it was found (as\n"
                     "above; in JSON \"reached\"), or empty when nothing is found; with --kana, and\n"
                     "always in JSON (\"kana\"), the furigana of the address follows.");
}

// The order of these columns matters: kana is last, so a batch without furigana simply takes the
// first kLocatedColumnsWithoutKana of them.
constexpr std::array<BatchColumn, 3> kLocatedColumns = {BatchColumn{"code"}, BatchColumn{"reached"},
                                                        BatchColumn{"kana"}};
constexpr std::size_t kLocatedColumnsWithoutKana = 2;

// The address on each line, answered with the code of the record it belongs to first, as a
// list's address gets its code. One resolver serves the whole batch, so each city's towns are
// read once.
class LocateAnswers final : public BatchAnswerer
{
public:
    // Dropped-zero restoring and candidate lists are turned off for a single line, and address
    // furigana is produced only when the kana column is wanted.
    LocateAnswers(const store::DataFolder& folder, bool withKana)
        : converter(folder, convert::ConvertOptions{.restoreDroppedZeros = false,
                                                    .keepCandidates = false,
                                                    .addressFurigana = withKana}),
          kana(withKana)
    {}

    // Must succeed before Answer is used; RunLocateBatch checks its fault first.
    store::Fault Open() { return converter.Open(convert::Direction::ToCode); }

    BatchOutcome Answer(std::string_view line, std::vector<std::string>& values, std::string& failure) override
    {
        // A data fault ends with the described message in failure; it is not treated as an address
        // without an answer.
        if (const store::Fault fault = converter.AnswerAddress(line, answer)) {
            failure = store::Describe(fault);
            return BatchOutcome::Failed;
        }
        // NotFound becomes NoAnswer, which the help describes as an empty answer. Every other
        // status is answered with the first record's code.
        if (answer.status == convert::Status::NotFound)
            return BatchOutcome::NoAnswer;
        values.push_back(answer.place.code);
        values.emplace_back(store::Describe(answer.reached));
        // The number of values pushed matches the column span RunLocateBatch chose: two, or three
        // with kana.
        if (kana)
            values.push_back(answer.place.furigana);
        return BatchOutcome::Answered;
    }

private:
    convert::Converter converter;
    // Held as a member and handed to each call rather than created per line.
    convert::RowAnswer answer;
    bool kana;
};

} // namespace

// Registers locate. The run, including the search for the data folder, is deferred through Choose
// until the command line has parsed.
void AddLocateCommand(CommandLine& commandLine)
{
    commandLine.Add("locate", "List the postcode rows a whole address belongs to, or find codes in a batch",
                    LocateDetails, [&commandLine](CLI::App& command) {
                        struct Options
                        {
                            std::string folder;
                            std::string address;
                            BatchOptions batch;
                            bool kana = false;
                        };
                        auto options = std::make_shared<Options>();
                        AddFolderOption(command, options->folder);
                        CLI::Option* address =
                            command
                                .add_option("ADDRESS", options->address, "A whole address, e.g. 東京都港区六本木3-7-1")
                                ->type_name("");
                        AddBatchOptions(command, options->batch);
                        AddKanaOption(command, options->kana, "Add the furigana of the address after each row");
                        command.callback([&commandLine, options, address] {
                            // Checked inside the callback, after parsing, so that ADDRESS and the
                            // batch options can be judged together.
                            RequireInputOrBatch(options->batch, *address, "ADDRESS");
                            commandLine.Choose([options] {
                                const std::optional<store::DataFolder> folder = SearchedFolder(options->folder, stderr);
                                if (!folder)
                                    return kExitFailure;
                                if (options->batch.batch)
                                    return RunLocateBatch(*folder, options->batch.format, options->kana,
                                                          ProcessStreams());
                                return RunLocate(*folder, options->address, options->kana, stdout, stderr);
                            });
                        });
                    });
}

int RunLocate(const store::DataFolder& folder, const std::string& addressUtf8, bool kana, std::FILE* out,
              std::FILE* err)
{
    locate::AddressResolver resolver(folder);
    // The resolver works on UTF-16, and the length limit below is therefore counted in UTF-16 code
    // units, not bytes.
    const std::u16string address = text::Utf8ToUtf16(addressUtf8);
    const locate::LocateResult result = resolver.Locate(address);
    if (result.fault) {
        Say(err, store::Describe(result.fault));
        return kExitFailure;
    }
    // A refused address is one of two cases: too long, or not accepted as a whole address. The
    // text's length alone decides which message is printed.
    if (result.refused) {
        if (address.size() > locate::kMaxAddressLength)
            Say(err, "住所は " + std::to_string(locate::kMaxAddressLength) + " 文字までです");
        else
            Say(err, "住所を丸ごと入力して下さい（例: 東京都港区六本木3-7-1）");
        return kExitRefused;
    }
    // Finding nothing is reported as a refusal, so scripts can tell it apart from a data fault.
    if (result.records.empty()) {
        Say(err, "「" + addressUtf8 + "」の郵便番号は見つかりませんでした。市区町村名を確かめて下さい");
        return kExitRefused;
    }
    RowPrinter rows(out);
    for (std::size_t i = 0; i < result.records.size(); ++i) {
        // Furigana depends on the record, because the same text is read as that record's
        // prefecture, city and town. It is computed per row, and only with --kana.
        const std::string furigana = kana ? resolver.Furigana(address, result.records, i) : std::string();
        // A null pointer tells RowPrinter to print the row without a kana field.
        rows.Print(result.records[i], store::Describe(result.reached), kana ? &furigana : nullptr);
    }
    // Flushed so every row is out before the exit status is returned.
    std::fflush(out);
    return kExitOk;
}

int RunLocateBatch(const store::DataFolder& folder, BatchFormat format, bool kana, const BatchStreams& streams)
{
    // JSON answers always include the furigana, whatever --kana says.
    kana = kana || format == BatchFormat::Json;
    LocateAnswers answers(folder, kana);
    if (const store::Fault fault = answers.Open()) {
        Say(streams.err, store::Describe(fault));
        return kExitFailure;
    }
    return RunBatch(std::span(kLocatedColumns).first(kana ? kLocatedColumns.size() : kLocatedColumnsWithoutKana), format,
                    answers, streams);
}

} // namespace cli
