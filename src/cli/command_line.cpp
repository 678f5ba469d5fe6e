#include "cli/command_line.h"

#include "cli/commands.h"
#include "platform/freedesktop_trash.h"
#include "rebuild/first_start.h"
#include "store/program_folders.h"

#include <CLI/CLI.hpp>
#include <cstring>
#include <sys/stat.h>

namespace cli {
namespace {

constexpr const char* kProgram = "tovane-cli";

constexpr const char* kExitStatus =
    R"(Exit status: 0 the command ran (a search may have found nothing); 1 a file or the data
failed it; 2 the command line or the search text was refused.
)";

// The command whose options were being read when the error came, for the pointer to its help.
std::string CommandPath(const CLI::App& app)
{
    std::string path = kProgram;
    const CLI::App* at = &app;
    while (true) {
        const std::vector<CLI::App*> chosen = at->get_subcommands();
        if (chosen.empty())
            return path;
        at = chosen.back();
        path += ' ' + at->get_name();
    }
}

std::string FailureMessage(const CLI::App* top, const CLI::Error& e)
{
    return std::string(kProgram) + ": " + e.what() + "\nRun '" + CommandPath(*top) + " --help' for more information.\n";
}

} // namespace

CommandLine::CommandLine() : app(std::make_unique<CLI::App>("Looks up Japanese postcodes without a window.", kProgram))
{
    app->set_version_flag("--version", std::string(kProgram) + " " + TOVANE_VERSION, "Show the version and exit");
    app->set_help_flag("-h,--help", "Show this text and exit");
    app->require_subcommand(1);
    app->footer(std::string("Run 'tovane-cli COMMAND --help' for what a command does and its options.\n\n") +
                kExitStatus);
    app->get_formatter()->column_width(24);
    app->failure_message(FailureMessage);
}

CommandLine::~CommandLine() = default;

CLI::App& CommandLine::Add(const std::string& name, const std::string& description, const std::string& details)
{
    CLI::App* command = app->add_subcommand(name, description);
    command->set_help_flag("-h,--help", "Show this text and exit");
    command->footer(details + "\n\n" + kExitStatus);
    return *command;
}

int CommandLine::Run(int argc, const char* const* argv, std::FILE* out, std::FILE* err)
{
    std::string words;
    bool known = false;
    for (const CLI::App* command : app->get_subcommands({})) {
        words += (words.empty() ? "" : ", ") + command->get_name();
        known = known || (argc >= 2 && command->get_name() == argv[1]);
    }
    if (argc < 2) {
        std::fprintf(err, "%s: name a command: %s\nRun '%s --help' for more information.\n", kProgram, words.c_str(),
                     kProgram);
        return kExitRefused;
    }
    if (argv[1][0] != '-' && !known) {
        std::fprintf(err, "%s: unknown command '%s'; the commands are %s\nRun '%s --help' for more information.\n",
                     kProgram, argv[1], words.c_str(), kProgram);
        return kExitRefused;
    }
    try {
        app->parse(argc, argv);
    } catch (const CLI::Success& e) { // --help, --version
        std::string text = e.get_name() == "CallForVersion" ? std::string(e.what()) + "\n" : app->help();
        std::fwrite(text.data(), 1, text.size(), out);
        return kExitOk;
    } catch (const CLI::RequiredError& e) {
        // An unknown option takes the place of the missing operand: name the option.
        const std::vector<std::string> extras = app->remaining(true);
        const std::string message =
            extras.empty() ? FailureMessage(app.get(), e) : FailureMessage(app.get(), CLI::ExtrasError(extras));
        std::fputs(message.c_str(), err);
        return kExitRefused;
    } catch (const CLI::ParseError& e) {
        std::fputs(FailureMessage(app.get(), e).c_str(), err);
        return kExitRefused;
    }
    return chosen ? chosen() : kExitRefused;
}

void AddFolderOption(CLI::App& command, std::string& folder)
{
    command.add_option("--folder", folder, "The data folder (default: this program's or the user's)")
        ->type_name("DIR")
        ->option_text("DIR")
        ->check(CLI::Validator(
            [](std::string& path) -> std::string {
                struct stat st
                {
                };
                if (::stat(path.c_str(), &st) != 0)
                    return "there is no folder '" + path + "'";
                if (!S_ISDIR(st.st_mode))
                    return "'" + path + "' is not a folder";
                return {};
            },
            ""));
}

namespace {

std::optional<store::ProgramFolders> MadeFolders(const std::string& folder, std::FILE* err)
{
    const store::ProgramFolders folders =
        store::ChooseProgramFolders(store::GatherFolderFacts(folder.empty() ? std::nullopt : std::optional(folder)));
    if (folders.problem != store::FolderProblem::None) {
        std::fprintf(err, "%s: no folder for the data: set HOME or XDG_DATA_HOME, or give --folder DIR\n", kProgram);
        return std::nullopt;
    }
    if (const int error = store::MakeDataFolder(folders)) {
        std::fprintf(err, "%s: cannot make the data folder %s: %s\n", kProgram, folders.dataFolder.c_str(),
                     std::strerror(error));
        return std::nullopt;
    }
    return folders;
}

} // namespace

std::optional<store::DataFolder> ChosenFolder(const std::string& folder, std::FILE* err)
{
    const std::optional<store::ProgramFolders> folders = MadeFolders(folder, err);
    if (!folders)
        return std::nullopt;
    return store::DataFolder(folders->dataFolder);
}

std::optional<store::DataFolder> SearchedFolder(const std::string& folder, std::FILE* err)
{
    const std::optional<store::ProgramFolders> folders = MadeFolders(folder, err);
    if (!folders)
        return std::nullopt;
    platform::FreedesktopTrash trash;
    const rebuild::FirstStartResult first = rebuild::BuildDataOnFirstStart(*folders, trash);
    if (first.ran && !first.result.ok) {
        std::fprintf(err, "%s: %s\n", kProgram, rebuild::Describe(first.result.error).c_str());
        return std::nullopt;
    }
    return store::DataFolder(folders->dataFolder).Pin();
}

} // namespace cli
