#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/messages.h"
#include "platform/freedesktop_trash.h"
#include "rebuild/rebuild.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace cli {

namespace {

struct RebuildOptions
{
    std::string folder;
    std::string source;
};

std::string RebuildDetails()
{
    return "Turns the post office's postcode file into the four data files (fuken.dat,\n"
           "city.dat, ubinno.dat, ubinind.dat): KEN_ALL.CSV in the program folder, or where\n"
           "it is not, the post office's zip ken_all.zip there, read as it is; --source\n"
           "names another file. The new files reach the disk before they take the old ones'\n"
           "place, all four at once, and carry the date of the post office's file; the old\n"
           "files go to the trash. A file that is refused leaves the data as it was. Prints\n"
           "one line of counts, as the window's update information gives them.";
}

} // namespace

void AddRebuildCommand(CommandLine& commandLine)
{
    commandLine.Add("rebuild", "Turn the post office's file into the four data files", RebuildDetails,
                    [&commandLine](CLI::App& command) {
                        auto options = std::make_shared<RebuildOptions>();
                        AddFolderOption(command, options->folder);
                        command
                            .add_option("--source", options->source,
                                        "KEN_ALL.CSV or the post office's zip (a name ending in .zip)")
                            ->type_name("FILE")
                            ->option_text("FILE")
                            ->check(CLI::Validator(
                                [](std::string& path) -> std::string {
                                    struct stat st
                                    {
                                    };
                                    if (::stat(path.c_str(), &st) != 0)
                                        return "ファイル「" + path + "」はありません";
                                    if (S_ISDIR(st.st_mode))
                                        return "「" + path + "」はファイルではなくフォルダーです";
                                    return {};
                                },
                                ""));
                        command.callback([&commandLine, options] {
                            commandLine.Choose([options] {
                                const std::optional<store::DataFolder> data = ChosenFolder(options->folder, stderr);
                                return data ? RunRebuild(*data, options->source, stdout, stderr) : kExitFailure;
                            });
                        });
                    });
}

int RunRebuild(const store::DataFolder& folder, const std::string& sourcePath, std::FILE* out, std::FILE* err)
{
    platform::FreedesktopTrash trash;
    rebuild::RebuildOptions options;
    options.sourcePath = sourcePath;
    const rebuild::RebuildResult result = rebuild::RebuildDataFiles(
        folder, trash, [] {}, options);
    if (!result.ok) {
        Say(err, rebuild::Describe(result.error));
        return kExitFailure;
    }
    const rebuild::RebuildCounts& c = result.counts;
    // The prefecture file's last record holds the settings, not a prefecture.
    const std::string counts = "都道府県データ数＝" + GroupThousands(std::max(c.prefectureCount - 1, 0)) +
                               "、市郡町村データ数＝" + GroupThousands(c.cityCount) + "、全郵便番号データ＝" +
                               GroupThousands(c.indexCount) + "\n";
    std::fputs(counts.c_str(), out);
    return kExitOk;
}

} // namespace cli
