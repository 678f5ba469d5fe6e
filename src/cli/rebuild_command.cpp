/*
 * Registers the rebuild subcommand and runs it. The setup lambda binds the folder, --source and
 * --allow-older into a shared RebuildOptions. Its callback caps --source at two, then hands
 * commandLine.Choose a lambda that picks the folder and calls RunRebuild. RunRebuild maps the
 * paths into rebuild::RebuildOptions and calls rebuild::RebuildDataFiles with a desktop trash. On
 * success it writes counts and change lines to out and edition notes to err; a refusal becomes one
 * message on err and kExitFailure.
 */
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/messages.h"
#include "platform/console.h"
#include "platform/desktop_trash.h"
#include "platform/files.h"
#include "rebuild/rebuild.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace cli {

namespace {

// Filled by CLI11 while parsing; allowOlder stays false unless the flag is given.
struct RebuildOptions
{
    std::string folder;
    std::vector<std::string> sources;
    bool allowOlder = false;
};

std::string RebuildDetails()
{
    return "Turns the post office's postcode file into the four data files (fuken.dat,\n"
           "city.dat, ubinno.dat, ubinind.dat): KEN_ALL.CSV in the program folder, or where\n"
           "it is not, the post office's zip ken_all.zip there, read as it is; and its file\n"
           "of the large offices' own codes (JIGYOSYO.CSV, else jigyosyo.zip) into\n"
           "jigyosyo.dat and jigyoind.dat. --source names another file; give it twice for\n"
           "both, in either order (each is told by its content). The new files reach the\n"
           "disk before they take the old ones' place, all at once, and carry the date of\n"
           "the post office's file; the old files go to the trash. A file that is refused\n"
           "leaves the data as it was. Prints one line of counts, as the window's update\n"
           "information gives them, then the offices' count and, against the data it\n"
           "replaced, the codes added and retired and those whose towns (or office) changed,\n"
           "for the area codes and the office codes apart; `changes` lists them.\n"
           "\n"
           "A file that the post office made before the data in use (an older edition,\n"
           "told by its date) is refused with both dates named, and the data stays as it\n"
           "was; --allow-older reads it. Going back records nothing of that file: none of\n"
           "its codes becomes retired in the history or is listed by `changes`. Standard\n"
           "error says so, and when the area codes and the offices now in use are of\n"
           "different editions.";
}

// "住所の郵便番号: 追加 12、廃止 3、町域の変更 40"
std::string ChangeLine(std::string_view what, std::string_view changed, const store::ChangeCounts& counts)
{
    return std::string(what) + ": 追加 " + GroupThousands(counts.added) + "、廃止 " + GroupThousands(counts.retired) +
           "、" + std::string(changed) + " " + GroupThousands(counts.changed) + "\n";
}

} // namespace

void AddRebuildCommand(CommandLine& commandLine)
{
    commandLine.Add(
        "rebuild", "Turn the post office's file into the four data files", RebuildDetails,
        [&commandLine](CLI::App& command) {
            // Held by shared_ptr because the option bindings write into it and the callbacks
            // capture the pointer, so it outlives this setup lambda.
            auto options = std::make_shared<RebuildOptions>();
            AddFolderOption(command, options->folder);
            // expected(1) takes one path per --source and TakeAll keeps every occurrence in order,
            // so the limit of two is enforced in the callback, not here.
            command.add_option("--source", options->sources, "KEN_ALL.CSV, JIGYOSYO.CSV or their zips; at most twice")
                ->type_name("FILE")
                ->option_text("FILE")
                ->check(CLI::Validator(
                    [](std::string& path) -> std::string {
                        // An empty return accepts the path; a path that does not exist and one
                        // that is a folder are each refused with their own message.
                        platform::FileStatus status;
                        if (!platform::StatusOfPath(path, status))
                            return "ファイル「" + path + "」はありません";
                        if (status.Folder())
                            return "「" + path + "」はファイルではなくフォルダーです";
                        return {};
                    },
                    ""))
                ->expected(1)
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
            command.add_flag("--allow-older", options->allowOlder,
                             "Read a file of an older edition than the data in use (going back)");
            command.callback([&commandLine, options] {
                // Three or more paths are rejected as a validation error before anything is read.
                if (options->sources.size() > 2)
                    throw CLI::ValidationError("--source", "--source は2つまでです（KEN_ALL.CSV と JIGYOSYO.CSV）");
                commandLine.Choose([options] {
                    // With no folder the run returns kExitFailure without calling RunRebuild.
                    const std::optional<store::DataFolder> data = ChosenFolder(options->folder, stderr);
                    return data ? RunRebuild(*data, options->sources, options->allowOlder, stdout, stderr)
                                : kExitFailure;
                });
            });
        });
}

// The first path becomes sourcePath and the second secondSourcePath; with none given, neither is
// set. The exit is kExitOk only when the rebuild reports ok.
int RunRebuild(const store::DataFolder& folder, const std::vector<std::string>& sourcePaths, bool allowOlder,
               std::FILE* out, std::FILE* err)
{
    platform::DesktopTrash trash;
    rebuild::RebuildOptions options;
    options.allowOlder = allowOlder;
    if (!sourcePaths.empty())
        options.sourcePath = sourcePaths[0];
    if (sourcePaths.size() > 1)
        options.secondSourcePath = sourcePaths[1];
    const rebuild::RebuildResult result = rebuild::RebuildDataFiles(
        folder, trash, [] {}, options);
    // A failed rebuild prints only Describe's message on err and nothing on out.
    if (!result.ok) {
        std::string message = rebuild::Describe(result.error);
        // Only an OlderEdition refusal gets the hint to pass --allow-older appended to the
        // message.
        if (result.error.kind == rebuild::RebuildErrorKind::OlderEdition)
            message += "古い版に戻すときは --allow-older を付けて下さい。";
        Say(err, message);
        return kExitFailure;
    }
    // Worked case: a prefectureCount of 48 prints 47, and std::max keeps a count of 0 at 0 instead
    // of -1.
    const rebuild::RebuildCounts& c = result.counts;
    // The prefecture file's last record holds the settings, not a prefecture.
    const std::string counts = "都道府県データ数＝" + GroupThousands(std::max(c.prefectureCount - 1, 0)) +
                               "、市郡町村データ数＝" + GroupThousands(c.cityCount) + "、全郵便番号データ＝" +
                               GroupThousands(c.indexCount) + "\n";
    // The counts line is written on every successful rebuild; the lines after it depend on the
    // summary's flags.
    platform::WriteText(out, counts);
    const store::ChangeSummary& changes = result.changes;
    // The offices line appears only when the office files were rebuilt, giving their rows and
    // their distinct codes.
    if (changes.officesRebuilt)
        platform::WriteText(out, "事業所データ数＝" + GroupThousands(result.offices.rowCount) + "（郵便番号 " +
                                     GroupThousands(result.offices.codeCount) + " 件）\n");
    // The area and office change lines are independent: each prints only if its own comparison
    // ran.
    if (changes.compared)
        platform::WriteText(out, ChangeLine("住所の郵便番号", "町域の変更", changes.area));
    if (changes.officesCompared)
        platform::WriteText(out, ChangeLine("事業所の郵便番号", "事業所の変更", changes.offices));
    // Edition notes go to err after everything on out, and they do not change the exit code.
    for (const std::string& note : rebuild::EditionNotes(result))
        Say(err, note);
    return kExitOk;
}

} // namespace cli
