/*
 * Registers the number and address subcommands and runs their searches. Each setup lambda binds
 * options into a shared struct, and its callback hands commandLine.Choose a lambda that resolves
 * the folder with SearchedFolder and calls a Run function. RunNumberSearch and RunAddressSearch
 * route the UTF-8 text through lookup::RouteTypedText as the matching window button would, and
 * refuse text routed elsewhere with kExitRefused. They then pin the folder, check that every data
 * file opens and run the lookup into a RowPrinter on out. Finish turns the result into messages on
 * err and an exit code.
 */
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/messages.h"
#include "cli/rows.h"
#include "locate/address_resolver.h"
#include "lookup/located_rows.h"
#include "lookup/search.h"
#include "lookup/typed_text.h"
#include "store/data_files.h"
#include "text/codec.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace cli {
namespace {

// Start-up opens every data file before it counts; a file that cannot be opened is reported
// here, not taken for an empty one.
bool CheckDataFiles(const store::DataFolder& folder, std::FILE* err)
{
    // The if-initializer keeps the Fault only for the test: any fault is described on err and the
    // search does not start.
    store::DataFiles files(folder);
    if (const store::Fault fault = files.OpenDataFile(store::AllFiles)) {
        Say(err, store::Describe(fault));
        return false;
    }
    return true;
}

// Flushes out first so every row already printed reaches its stream before any message on err. A
// fault fails the run even if rows were printed. Otherwise the located, retired and capped notes
// are independent, so one result can print all three and still exit with kExitOk.
int Finish(const lookup::SearchResult& result, std::FILE* out, std::FILE* err)
{
    std::fflush(out);
    if (result.fault) {
        Say(err, store::Describe(result.fault));
        return kExitFailure;
    }
    if (result.located)
        Say(err, lookup::LocatedMessage(result.reached));
    if (result.retired)
        Say(err, "この郵便番号は廃止されました（最後の住所を示します）");
    if (result.capped)
        Say(err, lookup::kTooManyRowsMessage);
    return kExitOk;
}

// Shared tail of the help for both commands: NumberDetails and AddressDetails append it after
// their own text.
constexpr const char* kRows = "Rows are printed as tab-separated UTF-8: record number, code, prefecture, city,\n"
                              "town; at most 1000 rows, as in the window. A large office's own code (from\n"
                              "JIGYOSYO.CSV, where the folder holds it) prints J and its record number first,\n"
                              "and its street and name after the town. A whole code that the data no longer has\n"
                              "prints one row: R, the code, its last address as an office's, 廃止 and the date\n"
                              "of the first edition without it. With --kana, each row ends in the readings of\n"
                              "its prefecture, city and town (an office's name's after them) in full-width\n"
                              "katakana, as the post office's UTF-8 edition writes them: the town's own reading,\n"
                              "without that of a note in parentheses; empty where the data has none.";

constexpr const char* kKanaOption = "Add the readings of the names after each row";

std::string NumberDetails()
{
    // The help joins three parts: the command's own text, kRows, and the batch description passed
    // through BatchHelp.
    return std::string("Lists the postcode rows and the large offices whose code begins with the digits\n"
                       "of TEXT (of one code, the area rows first), read as the\n"
                       "window reads them: half- or full-width digits, dashes ignored, and a whole code\n"
                       "as people write it (〒100-0001, 100 0001). Put -- before a TEXT that begins with\n"
                       "a dash.\n\n") +
           kRows + "\n\n" +
           BatchHelp("Each line holds a code, in any form\n"
                     "that TEXT takes (1000001, 100-0001, 100 0001, 〒１０６－００３２); its answer\n"
                     "is the prefecture, city and town of its first record in index order, the number\n"
                     "of records that share the code, a large office's name (its street follows the\n"
                     "town) and, for a code the data no longer has, the date of the first edition\n"
                     "without it (its last address is given); empty when the line holds no whole\n"
                     "code or a code that is not there. In JSON: office and retired, null for none.\n"
                     "With --kana, and always in JSON (as the object \"kana\"), the readings of the\n"
                     "prefecture, city and town and of an office's name follow (office: null for an\n"
                     "area code); a town whose rows of the code read it two ways gets both, after a\n"
                     "slash (カニガサカ／ワサカ).");
}

// The address help has no batch part: its own text is followed directly by kRows.
std::string AddressDetails()
{
    return std::string("Lists the postcode rows whose city and town contain TEXT, exactly as written\n"
                       "(blanks at its ends are dropped), then the large offices whose name, or whose\n"
                       "town and street, contain it. TEXT made of kana (hiragana, or katakana of either\n"
                       "width, the voiced marks joined or apart) is a reading: it lists the rows whose\n"
                       "prefecture's, city's or town's reading contains it (or that begins with the\n"
                       "whole reading of one and goes on into the next: みなとくろっぽんぎ), then the\n"
                       "offices whose name's reading does; small and large kana and the long-vowel\n"
                       "marks count as one. With --or-locate, when no row contains it,\n"
                       "TEXT is read as a whole address, as the window does, and the rows of the records\n"
                       "it belongs to are listed instead, best first; standard error then says so.\n\n") +
           kRows;
}

} // namespace

void AddNumberCommand(CommandLine& commandLine)
{
    commandLine.Add("number", "List the rows whose code begins with TEXT, or answer codes in a batch", NumberDetails,
                    [&commandLine](CLI::App& command) {
                        // Lives in a shared_ptr because CLI11 writes into its fields during
                        // parsing and the callback reads them later.
                        struct Options
                        {
                            std::string folder;
                            std::string text;
                            BatchOptions batch;
                            bool kana = false;
                        };
                        auto options = std::make_shared<Options>();
                        AddFolderOption(command, options->folder);
                        // TEXT is not marked required, and the option pointer is captured so the
                        // callback can pass it to RequireInputOrBatch together with the batch
                        // options.
                        CLI::Option* text =
                            command.add_option("TEXT", options->text, "The first digits of a postcode")->type_name("");
                        AddBatchOptions(command, options->batch);
                        AddKanaOption(command, options->kana, kKanaOption);
                        command.callback([&commandLine, options, text] {
                            RequireInputOrBatch(options->batch, *text, "TEXT");
                            commandLine.Choose([options] {
                                const std::optional<store::DataFolder> folder = SearchedFolder(options->folder, stderr);
                                if (!folder)
                                    return kExitFailure;
                                // Batch mode ignores TEXT and runs RunNumberBatch on
                                // ProcessStreams with the chosen format.
                                if (options->batch.batch)
                                    return RunNumberBatch(*folder, options->batch.format, options->kana,
                                                          ProcessStreams());
                                // Without batch mode, the single TEXT goes to RunNumberSearch with
                                // stdout and stderr.
                                return RunNumberSearch(*folder, options->text, options->kana, stdout, stderr);
                            });
                        });
                    });
}

void AddAddressCommand(CommandLine& commandLine)
{
    commandLine.Add(
        "address", "List the rows whose city and town contain TEXT", AddressDetails, [&commandLine](CLI::App& command) {
            struct Options
            {
                std::string folder;
                std::string text;
                bool orLocate = false;
                bool kana = false;
            };
            auto options = std::make_shared<Options>();
            AddFolderOption(command, options->folder);
            command.add_flag("--or-locate", options->orLocate, "When no row contains TEXT, read it as a whole address");
            AddKanaOption(command, options->kana, kKanaOption);
            // Unlike number, TEXT is required here, and this command has no batch options.
            command.add_option("TEXT", options->text, "Part of a city or town name")->type_name("")->required();
            command.callback([&commandLine, options] {
                commandLine.Choose([options] {
                    const std::optional<store::DataFolder> folder = SearchedFolder(options->folder, stderr);
                    return folder ? RunAddressSearch(*folder, options->text, options->orLocate, options->kana, stdout,
                                                     stderr)
                                  : kExitFailure;
                });
            });
        });
}

int RunNumberSearch(const store::DataFolder& folder, const std::string& textUtf8, bool kana, std::FILE* out,
                    std::FILE* err)
{
    const lookup::TypedSearch typed =
        lookup::RouteTypedText(text::Utf8ToUtf16(textUtf8), lookup::SearchAsked::NumberButton);
    const std::u16string& searchText = typed.searchText;
    // A Beep from the router is refused with a prompt for digits and kExitRefused.
    if (typed.action == lookup::TypedAction::Beep) {
        Say(err, "郵便番号の先頭の数字を入力して下さい（－は無視されます）");
        return kExitRefused;
    }
    // Any other action, such as text routed to an address search, is refused with the converted
    // text quoted and a pointer to the address command.
    if (typed.action != lookup::TypedAction::NumberSearch) {
        Say(err, "番号検索は数字だけで行います。「" + text::Utf16ToUtf8(searchText) +
                     "」のような文字は address で検索して下さい");
        return kExitRefused;
    }
    // One set of the four files for the whole command, whatever a rebuild elsewhere renames.
    const store::DataFolder pinned = folder.Pinned() ? folder : folder.Pin();
    // The files are checked on the pinned set, the same set that the count and the search then
    // read.
    if (!CheckDataFiles(pinned, err))
        return kExitFailure;
    RowPrinter rows(out, kana);
    // The pinned files' index count is passed to the number search; the address search passes
    // postcodeCount instead.
    return Finish(lookup::NumberSearch(pinned, searchText, store::CountDataFiles(pinned).indexCount, rows), out, err);
}

int RunAddressSearch(const store::DataFolder& folder, const std::string& textUtf8, bool orLocate, bool kana,
                     std::FILE* out, std::FILE* err)
{
    const lookup::TypedSearch typed =
        lookup::RouteTypedText(text::Utf8ToUtf16(textUtf8), lookup::SearchAsked::AddressButton);
    const std::u16string& searchText = typed.searchText;
    // Every action except AddressSearch, a Beep included, gets the same prompt and kExitRefused.
    if (typed.action != lookup::TypedAction::AddressSearch) {
        Say(err, "市区町村名か町域名の一部を入力して下さい");
        return kExitRefused;
    }
    // Pinned as in RunNumberSearch, so checking, counting and searching all see one set of files.
    const store::DataFolder pinned = folder.Pinned() ? folder : folder.Pin();
    if (!CheckDataFiles(pinned, err))
        return kExitFailure;
    const int32_t postcodeCount = store::CountDataFiles(pinned).postcodeCount;
    RowPrinter rows(out, kana);
    // Without --or-locate, only the plain address search runs.
    if (!orLocate)
        return Finish(lookup::AddressSearch(pinned, searchText, postcodeCount, rows), out, err);
    // Starts empty and lives only for this call; AddressSearchOrLocate receives it along with the
    // printer.
    std::unique_ptr<locate::AddressResolver> resolver;
    return Finish(lookup::AddressSearchOrLocate(pinned, searchText, postcodeCount, rows, resolver), out, err);
}

} // namespace cli
