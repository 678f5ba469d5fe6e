#include "cli/command_line.h"
#include "cli/commands.h"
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

// Prints each row as record number, code, prefecture, city and town, tab-separated UTF-8.
class PrintedRows final : public lookup::SearchSink
{
public:
    explicit PrintedRows(std::FILE* to) : out(to) {}

    void AddSearchRow(std::string_view, const store::PostcodeRecord& record, int32_t recordNumber) override
    {
        line = std::to_string(recordNumber);
        line += '\t';
        line += text::ToUtf8(store::Text(record.code));
        line += '\t';
        line += prefecture.ToUtf8(store::Text(record.prefecture));
        line += '\t';
        line += city.ToUtf8(store::Text(record.city));
        line += '\t';
        line += text::ToUtf8(store::Text(record.town));
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), out);
    }

private:
    // Rows in a run mostly share their prefecture and city: each is decoded once.
    struct LastDecoded
    {
        const std::string& ToUtf8(std::string_view cp932)
        {
            if (cp932 != bytes) {
                bytes = cp932;
                utf8 = text::ToUtf8(cp932);
            }
            return utf8;
        }
        std::string bytes;
        std::string utf8;
    };

    std::FILE* out;
    std::string line;
    LastDecoded prefecture;
    LastDecoded city;
};

// Start-up opens every data file before it counts; a file that cannot be opened is reported
// here, not taken for an empty one.
bool CheckDataFiles(const store::DataFolder& folder, std::FILE* err)
{
    store::DataFiles files(folder);
    if (const store::Fault fault = files.OpenDataFile(store::AllFiles)) {
        std::fprintf(err, "tovane-cli: %s\n", store::Describe(fault).c_str());
        return false;
    }
    return true;
}

int Finish(const lookup::SearchResult& result, std::FILE* out, std::FILE* err)
{
    std::fflush(out);
    if (result.fault) {
        std::fprintf(err, "tovane-cli: %s\n", store::Describe(result.fault).c_str());
        return kExitFailure;
    }
    if (result.capped)
        std::fprintf(err, "tovane-cli: %.*s\n", static_cast<int>(lookup::kTooManyRowsMessage.size()),
                     lookup::kTooManyRowsMessage.data());
    return kExitOk;
}

constexpr const char* kRows = "Rows are printed as tab-separated UTF-8: record number, code, prefecture, city,\n"
                              "town; at most 1000 rows, as in the window.";

} // namespace

void AddNumberCommand(CommandLine& commandLine)
{
    struct Options
    {
        std::string folder;
        std::string text;
        BatchOptions batch;
    };
    auto options = std::make_shared<Options>();
    CLI::App& command = commandLine.Add(
        "number", "List the rows whose code begins with TEXT, or answer codes in a batch",
        std::string("Lists the postcode rows whose code begins with the digits of TEXT (half- or\n"
                    "full-width; dashes are ignored). Put -- before a TEXT that begins with a dash.\n\n") +
            kRows + "\n\n" +
            BatchHelp("Each line holds a code, as people write\n"
                      "it (1000001, 100-0001, 100 0001, 〒１０６－００３２); its answer is the\n"
                      "prefecture, city and town of its first record in index order and the number\n"
                      "of records that share the code, or empty when the line holds no code or a code\n"
                      "that is not there."));
    AddFolderOption(command, options->folder);
    CLI::Option* text = command.add_option("TEXT", options->text, "The first digits of a postcode")->type_name("");
    AddBatchOptions(command, options->batch);
    command.callback([&commandLine, options, text] {
        RequireInputOrBatch(options->batch, *text, "TEXT");
        commandLine.Choose([options] {
            const std::optional<store::DataFolder> folder = SearchedFolder(options->folder, stderr);
            if (!folder)
                return kExitFailure;
            if (options->batch.batch)
                return RunNumberBatch(*folder, options->batch.format, ProcessStreams());
            return RunNumberSearch(*folder, options->text, stdout, stderr);
        });
    });
}

void AddAddressCommand(CommandLine& commandLine)
{
    auto folder = std::make_shared<std::string>();
    auto text = std::make_shared<std::string>();
    CLI::App& command = commandLine.Add("address", "List the rows whose city and town contain TEXT",
                                        std::string("Lists the postcode rows whose city and town contain TEXT, "
                                                    "exactly as written\n(blanks at its ends are dropped).\n\n") +
                                            kRows);
    AddFolderOption(command, *folder);
    command.add_option("TEXT", *text, "Part of a city or town name")->type_name("")->required();
    command.callback([&commandLine, folder, text] {
        commandLine.Choose([folder, text] {
            const std::optional<store::DataFolder> searched = SearchedFolder(*folder, stderr);
            return searched ? RunAddressSearch(*searched, *text, stdout, stderr) : kExitFailure;
        });
    });
}

int RunNumberSearch(const store::DataFolder& folder, const std::string& textUtf8, std::FILE* out, std::FILE* err)
{
    const lookup::TypedSearch typed =
        lookup::RouteTypedText(text::Utf8ToUtf16(textUtf8), lookup::SearchAsked::NumberButton);
    const std::u16string& searchText = typed.searchText;
    if (typed.action == lookup::TypedAction::Beep) {
        std::fputs("tovane-cli: type the first digits of a postcode (dashes are ignored)\n", err);
        return kExitRefused;
    }
    if (typed.action != lookup::TypedAction::NumberSearch) {
        std::fprintf(err, "tovane-cli: a number search takes digits only, not '%s'; search other text with 'address'\n",
                     text::Utf16ToUtf8(searchText).c_str());
        return kExitRefused;
    }
    // One set of the four files for the whole command, whatever a rebuild elsewhere renames.
    const store::DataFolder pinned = folder.Pinned() ? folder : folder.Pin();
    if (!CheckDataFiles(pinned, err))
        return kExitFailure;
    PrintedRows rows(out);
    return Finish(lookup::NumberSearch(pinned, searchText, store::CountDataFiles(pinned).indexCount, rows), out, err);
}

int RunAddressSearch(const store::DataFolder& folder, const std::string& textUtf8, std::FILE* out, std::FILE* err)
{
    const lookup::TypedSearch typed =
        lookup::RouteTypedText(text::Utf8ToUtf16(textUtf8), lookup::SearchAsked::AddressButton);
    const std::u16string& searchText = typed.searchText;
    if (typed.action != lookup::TypedAction::AddressSearch) {
        std::fputs("tovane-cli: type part of a city or town name\n", err);
        return kExitRefused;
    }
    const store::DataFolder pinned = folder.Pinned() ? folder : folder.Pin();
    if (!CheckDataFiles(pinned, err))
        return kExitFailure;
    PrintedRows rows(out);
    return Finish(lookup::AddressSearch(pinned, searchText, store::CountDataFiles(pinned).postcodeCount, rows), out,
                  err);
}

} // namespace cli
