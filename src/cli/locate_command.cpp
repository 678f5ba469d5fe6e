#include "cli/batch.h"
#include "cli/command_line.h"
#include "cli/commands.h"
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

constexpr const char* kDetails = "Lists the postcode rows that a whole address belongs to, best first, as the\n"
                                 "searches print them (record number, code, prefecture, city, town), then how\n"
                                 "they were found, tab-separated UTF-8: 町域・番地まで一致 (the town, and the row\n"
                                 "of it that its numbers, sub-area or floor belong to), 町域のみ一致 (the town,\n"
                                 "but not which of its rows, whose codes differ), 市区町村のみ (the city's own\n"
                                 "row: no town of the city fits what is written, or the city has one row for all\n"
                                 "of it or for a number after its name), 候補が複数 (the rows that fit best hold\n"
                                 "several codes). The address is read the way people write it: with or without\n"
                                 "the prefecture (also without 都, 府 or 県) and the county, a ward without its\n"
                                 "city, digits in either width or in kanji, the usual dashes, 大字 or 字 before or\n"
                                 "inside a town's name, variant kanji such as 髙 and 﨑, a building, floor or room\n"
                                 "after the numbers, blanks anywhere. Where the address leaves the choice open (no\n"
                                 "number where the post office splits a town by number, a city name two\n"
                                 "prefectures share), every candidate is listed. Put -- before an ADDRESS that\n"
                                 "begins with a dash. Unlike the searches, locate exits with status 2 when it\n"
                                 "finds nothing.";

void PrintRow(const locate::LocatedRecord& found, locate::Reached reached, std::FILE* out)
{
    std::string line = std::to_string(found.recordNumber);
    for (std::string_view field : {store::Text(found.record.code), store::Text(found.record.prefecture),
                                   store::Text(found.record.city), store::Text(found.record.town)}) {
        line += '\t';
        line += text::ToUtf8(field);
    }
    line += '\t';
    line += locate::Describe(reached);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out);
}

constexpr std::array<BatchColumn, 2> kColumns = {BatchColumn{"code"}, BatchColumn{"reached"}};

// The address on each line, answered with the code of the record it belongs to first. One
// resolver serves the whole batch, so each city's towns are read once.
class LocateAnswers final : public BatchAnswerer
{
public:
    explicit LocateAnswers(const store::DataFolder& folder) : resolver(folder) {}

    store::Fault Open() { return resolver.Open(); }

    BatchOutcome Answer(std::string_view line, std::vector<std::string>& values, std::string& failure) override
    {
        const locate::LocateResult result = resolver.Locate(text::Utf8ToUtf16(line));
        if (result.fault) {
            failure = store::Describe(result.fault);
            return BatchOutcome::Failed;
        }
        if (result.records.empty())
            return BatchOutcome::NoAnswer;
        values.push_back(text::ToUtf8(store::Text(result.records.front().record.code)));
        values.emplace_back(locate::Describe(result.reached));
        return BatchOutcome::Answered;
    }

private:
    locate::AddressResolver resolver;
};

} // namespace

void AddLocateCommand(CommandLine& commandLine)
{
    struct Options
    {
        std::string folder;
        std::string address;
        BatchOptions batch;
    };
    auto options = std::make_shared<Options>();
    CLI::App& command =
        commandLine.Add("locate", "List the postcode rows a whole address belongs to, or find codes in a batch",
                        std::string(kDetails) + "\n\n" +
                            BatchHelp("Each line holds a whole address; its\n"
                                      "answer is the code of the record it belongs to first and how it was found (as\n"
                                      "above; in JSON \"reached\"), or empty when nothing is found."));
    AddFolderOption(command, options->folder);
    CLI::Option* address =
        command.add_option("ADDRESS", options->address, "A whole address, e.g. 東京都港区六本木3-7-1")->type_name("");
    AddBatchOptions(command, options->batch);
    command.callback([&commandLine, options, address] {
        RequireInputOrBatch(options->batch, *address, "ADDRESS");
        commandLine.Choose([options] {
            const std::optional<store::DataFolder> folder = SearchedFolder(options->folder, stderr);
            if (!folder)
                return kExitFailure;
            if (options->batch.batch)
                return RunLocateBatch(*folder, options->batch.format, ProcessStreams());
            return RunLocate(*folder, options->address, stdout, stderr);
        });
    });
}

int RunLocate(const store::DataFolder& folder, const std::string& addressUtf8, std::FILE* out, std::FILE* err)
{
    locate::AddressResolver resolver(folder);
    const std::u16string address = text::Utf8ToUtf16(addressUtf8);
    const locate::LocateResult result = resolver.Locate(address);
    if (result.fault) {
        std::fprintf(err, "tovane-cli: %s\n", store::Describe(result.fault).c_str());
        return kExitFailure;
    }
    if (result.refused) {
        if (address.size() > locate::kMaxAddressLength)
            std::fprintf(err, "tovane-cli: an address is at most %zu characters long\n", locate::kMaxAddressLength);
        else
            std::fputs("tovane-cli: type a whole address, e.g. 東京都港区六本木3-7-1\n", err);
        return kExitRefused;
    }
    if (result.records.empty()) {
        std::fprintf(err, "tovane-cli: no postcode found for '%s'; check the city's name\n", addressUtf8.c_str());
        return kExitRefused;
    }
    for (const locate::LocatedRecord& found : result.records)
        PrintRow(found, result.reached, out);
    std::fflush(out);
    return kExitOk;
}

int RunLocateBatch(const store::DataFolder& folder, BatchFormat format, const BatchStreams& streams)
{
    LocateAnswers answers(folder);
    if (const store::Fault fault = answers.Open()) {
        std::fprintf(streams.err, "tovane-cli: %s\n", store::Describe(fault).c_str());
        return kExitFailure;
    }
    return RunBatch(kColumns, format, answers, streams);
}

} // namespace cli
