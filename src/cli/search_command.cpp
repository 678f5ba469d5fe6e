#include "cli/command_line.h"
#include "cli/commands.h"
#include "lookup/search.h"
#include "store/data_files.h"
#include "text/codec.h"

#include <CLI/CLI.hpp>
#include <memory>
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
        for (std::string_view field : {store::Text(record.code), store::Text(record.prefecture),
                                       store::Text(record.city), store::Text(record.town)}) {
            line += '\t';
            line += text::ToUtf8(field);
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), out);
    }

private:
    std::FILE* out;
    std::string line;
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

struct SearchOptions
{
    std::string folder;
    std::string text;
};

// Adds a search command that takes one TEXT; run gets the pinned folder and the text.
constexpr const char* kRows = "Rows are printed as tab-separated UTF-8: record number, code, prefecture, city,\n"
                              "town; at most 1000 rows, as in the window.";

template <typename Run>
void AddSearchCommand(CommandLine& commandLine, const std::string& name, const std::string& description,
                      const std::string& details, const std::string& textHelp, Run run)
{
    auto options = std::make_shared<SearchOptions>();
    CLI::App& command = commandLine.Add(name, description, details + "\n\n" + kRows);
    AddFolderOption(command, options->folder);
    command.add_option("TEXT", options->text, textHelp)->type_name("")->required();
    command.callback([&commandLine, options, run] {
        commandLine.Choose([options, run] { return run(ChosenFolder(options->folder).Pin(), options->text); });
    });
}

} // namespace

void AddNumberCommand(CommandLine& commandLine)
{
    AddSearchCommand(commandLine, "number", "List the rows whose code begins with TEXT",
                     "Lists the postcode rows whose code begins with the digits of TEXT (half- or\n"
                     "full-width; dashes are ignored). Put -- before a TEXT that begins with a dash.",
                     "The first digits of a postcode", [](const store::DataFolder& folder, const std::string& text) {
                         return RunNumberSearch(folder, text, stdout, stderr);
                     });
}

void AddAddressCommand(CommandLine& commandLine)
{
    AddSearchCommand(commandLine, "address", "List the rows whose city and town contain TEXT",
                     "Lists the postcode rows whose city and town contain TEXT, exactly as written\n"
                     "(blanks at its ends are dropped).",
                     "Part of a city or town name", [](const store::DataFolder& folder, const std::string& text) {
                         return RunAddressSearch(folder, text, stdout, stderr);
                     });
}

int RunNumberSearch(const store::DataFolder& folder, const std::string& textUtf8, std::FILE* out, std::FILE* err)
{
    const std::u16string searchText = lookup::CleanNumberText(text::Utf8ToUtf16(textUtf8));
    if (searchText.empty()) {
        std::fputs("tovane-cli: type the first digits of a postcode (dashes are ignored)\n", err);
        return kExitRefused;
    }
    if (lookup::HasNonDigit(searchText)) {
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
    const std::u16string decoded = text::Utf8ToUtf16(textUtf8);
    const std::u16string_view searchText = lookup::CleanAddressText(decoded);
    if (searchText.empty()) {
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
