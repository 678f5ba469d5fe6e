/*
 * Adds the changes command, which lists the codes the last data update added, retired or changed.
 * Its build callback registers --folder and --format; the format check refuses any word but text
 * or json, and the option function stores the choice in Options shared with the parse callback.
 * When the command is chosen, RunChanges reads the change records from the searched folder and
 * writes one line for each, either tab-separated text built from the store's own names and
 * addresses or a compact JSON object. It flushes the output at the end, so that a failed write is
 * reported.
 */
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/messages.h"
#include "platform/console.h"
#include "store/history.h"
#include "store/office_records.h"
#include "text/codec.h"

#include <CLI/CLI.hpp>
#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace cli {
namespace {

std::string ChangesDetails()
{
    return "Lists what the last update changed, code by code, in code order, as the rebuild\n"
           "counted it: tab-separated UTF-8, one line each: code, 追加 (added), 廃止 (retired)\n"
           "or 変更 (its rows changed), 住所 (an area code) or 事業所 (a large office's own\n"
           "code), the address before the update and the address after it (prefecture, city,\n"
           "town, an office's street, then the office's name after a blank; empty for a code\n"
           "that was not there). An area code of several rows shows its first. With\n"
           "--format json, one JSON object per line: code, change (added, retired, changed),\n"
           "source (area, office), and before and after, each null or an object of\n"
           "prefecture, city, town, street, name and rows. Nothing is listed after a first\n"
           "build, which has nothing to compare with.";
}

std::string_view KindKey(char change)
{
    // Any change kind other than added or retired, an unknown one included, is reported as
    // changed.
    switch (change) {
    case store::kChangeAdded:
        return "added";
    case store::kChangeRetired:
        return "retired";
    default:
        return "changed";
    }
}

nlohmann::ordered_json AddressObject(const store::OfficeRecord& record, int32_t rows)
{
    nlohmann::ordered_json object;
    // Each field is taken through store::Text and converted with text::ToUtf8, so the JSON object
    // holds UTF-8 strings.
    object["prefecture"] = text::ToUtf8(store::Text(record.prefecture));
    object["city"] = text::ToUtf8(store::Text(record.city));
    object["town"] = text::ToUtf8(store::Text(record.town));
    object["street"] = text::ToUtf8(store::Text(record.street));
    object["name"] = text::ToUtf8(store::Text(record.name));
    object["rows"] = rows;
    return object;
}

std::string ChangeLine(const store::ChangeRecord& change, BatchFormat format)
{
    // Only an added code lacks a before side and only a retired one lacks an after side; every
    // other kind has both.
    const bool before = change.change != store::kChangeAdded;
    const bool after = change.change != store::kChangeRetired;
    const std::string code = text::ToUtf8(store::Text(change.code));
    if (format == BatchFormat::Json) {
        nlohmann::ordered_json object;
        object["code"] = code;
        object["change"] = KindKey(change.change);
        object["source"] = change.source == store::kSourceOffice ? "office" : "area";
        // A missing side is written as JSON null, not as an empty object.
        object["before"] = before ? AddressObject(change.before, change.rowsBefore) : nullptr;
        object["after"] = after ? AddressObject(change.after, change.rowsAfter) : nullptr;
        // Indent -1 gives a single line, ensure_ascii false keeps Japanese characters as they are,
        // and the replace handler writes U+FFFD for invalid UTF-8 instead of throwing.
        return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    }
    // The text line takes its kind, source and both addresses from the store's own formatters, so
    // this file decides nothing about how an absent side looks there.
    std::string line = code;
    line += '\t';
    line += store::ChangeName(change.change);
    line += '\t';
    line += store::SourceName(change.source);
    line += '\t';
    line += store::AddressBefore(change);
    line += '\t';
    line += store::AddressAfter(change);
    line += '\n';
    return line;
}

} // namespace

void AddChangesCommand(CommandLine& commandLine)
{
    commandLine.Add("changes", "List the codes the last update added, retired or changed", ChangesDetails,
                    [&commandLine](CLI::App& command) {
                        struct Options
                        {
                            std::string folder;
                            BatchFormat format = BatchFormat::Text;
                        };
                        // Options sit in a shared_ptr because the option function and the parse
                        // callback both outlive this builder lambda and must see the same values.
                        auto options = std::make_shared<Options>();
                        AddFolderOption(command, options->folder);
                        command
                            .add_option_function<std::string>(
                                "--format",
                                [options](const std::string& name) {
                                    // Any name other than json gives text; the check below refuses
                                    // every word but these two.
                                    options->format = name == "json" ? BatchFormat::Json : BatchFormat::Text;
                                },
                                "text (the default) or json")
                            ->type_name("FORMAT")
                            ->option_text("FORMAT")
                            ->check(CLI::Validator(
                                [](std::string& name) -> std::string {
                                    // An empty string accepts the value; the Japanese message is
                                    // shown as it is, since Translated keeps a non-ASCII
                                    // validation message whole.
                                    return name == "text" || name == "json"
                                               ? std::string()
                                               : "「" + name + "」ではなく text か json を指定して下さい";
                                },
                                ""));
                        // The folder is searched and its data built only when the action runs
                        // after the whole command line has parsed, not while parsing.
                        command.callback([&commandLine, options] {
                            commandLine.Choose([options] {
                                const std::optional<store::DataFolder> folder = SearchedFolder(options->folder, stderr);
                                // A folder that cannot be found or built has had its message
                                // written already, so only the failure status is returned here.
                                return folder ? RunChanges(*folder, options->format, stdout, stderr) : kExitFailure;
                            });
                        });
                    });
}

int RunChanges(const store::DataFolder& folder, BatchFormat format, std::FILE* out, std::FILE* err)
{
    std::vector<store::ChangeRecord> changes;
    // The limit passed is the largest int32_t, so the list is not cut short by it.
    if (const store::Fault fault = store::FindChanges(folder, {}, std::numeric_limits<int32_t>::max(), changes)) {
        Say(err, store::Describe(fault));
        return kExitFailure;
    }
    for (const store::ChangeRecord& change : changes) {
        const std::string line = ChangeLine(change, format);
        platform::WriteText(out, line);
    }
    // Each line goes out through platform::WriteText unchecked, and this flush is where a failed
    // write shows.
    if (std::fflush(out) != 0) {
        Say(err, "出力を書き込めませんでした");
        return kExitFailure;
    }
    // An empty list still exits with 0; the note goes to the error stream, so the output itself
    // stays empty.
    if (changes.empty())
        Say(err, "前回の更新で変わった郵便番号はありません（初めての作成では比べるものがありません）");
    return kExitOk;
}

} // namespace cli
