#include "cli/command_line.h"
#include "cli/commands.h"
#include "platform/freedesktop_trash.h"
#include "rebuild/rebuild.h"

#include <CLI/CLI.hpp>
#include <memory>

namespace cli {

void AddRebuildCommand(CommandLine& commandLine)
{
    auto folder = std::make_shared<std::string>();
    CLI::App& command =
        commandLine.Add("rebuild", "Turn KEN_ALL.CSV into the four data files",
                        "Turns KEN_ALL.CSV in the program folder into the four data files (fuken.dat,\n"
                        "city.dat, ubinno.dat, ubinind.dat); the old files go to the trash. Prints one line\n"
                        "of counts.");
    AddFolderOption(command, *folder);
    command.callback([&commandLine, folder] {
        commandLine.Choose([folder] { return RunRebuild(ChosenFolder(*folder), stdout, stderr); });
    });
}

int RunRebuild(const store::DataFolder& folder, std::FILE* out, std::FILE* err)
{
    platform::FreedesktopTrash trash;
    const rebuild::RebuildResult result = rebuild::RebuildDataFiles(folder, trash, [] {});
    if (!result.ok) {
        std::fprintf(err, "tovane-cli: %s\n", rebuild::Describe(result.error).c_str());
        return kExitFailure;
    }
    const rebuild::RebuildCounts& c = result.counts;
    std::fprintf(out, "prefectureCount %d, cityCount %d, postcodeCount %d, indexCount %d\n", c.prefectureCount,
                 c.cityCount, c.postcodeCount, c.indexCount);
    return kExitOk;
}

} // namespace cli
