/*
 * Builds the program's command line on CLI11 and runs the chosen command. Commands register
 * through Add, each stored as a name, a one-line description, a details function and a build
 * callback. Run reads argv[1] itself to refuse a missing or unknown command word, builds only the
 * command named there (or every command, for the program's own options), parses, and turns any
 * CLI11 error into one Japanese line with a pointer to the right --help. The chosen command's
 * parse callback sets its action through Choose; after parsing, Run calls the Prepare action and
 * then that action. The folder helpers choose and make the data folder and, for searches, build
 * missing data first.
 */
#include "cli/command_line.h"

#include "cli/commands.h"
#include "cli/messages.h"
#include "platform/console.h"
#include "platform/desktop_trash.h"
#include "platform/error_text.h"
#include "platform/files.h"
#include "rebuild/first_start.h"
#include "store/program_folders.h"

#include <CLI/CLI.hpp>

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
    // Follows the last chosen subcommand down each level, so after "tovane-cli changes --x" the
    // path is "tovane-cli changes" and the pointer names that command's help.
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

// The misuse in one line, and where the help is.
void Refuse(std::FILE* err, const std::string& message, const std::string& helpOf)
{
    Say(err, message);
    const std::string pointer = "使い方は「" + helpOf + " --help」で見られます。\n";
    platform::WriteText(err, pointer);
}

// The part of text before suffix, when text is that part and suffix, both not empty.
std::optional<std::string> Before(const std::string& text, std::string_view suffix)
{
    // text must be longer than suffix, so a text equal to the suffix gives nullopt rather than an
    // empty name. E.g. "--x is required" with " is required" gives "--x".
    if (text.size() <= suffix.size() || !text.ends_with(suffix))
        return std::nullopt;
    return text.substr(0, text.size() - suffix.size());
}

bool IsAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// CLI11's message in Japanese: the common ones translated from their parts, any other one
// kept whole in a Japanese sentence. Messages of this program's own checks are Japanese already.
std::string Translated(const CLI::App& app, const CLI::ParseError& e)
{
    const std::string what = e.what();
    // remaining(true) gives the arguments CLI11 did not take, in the chosen commands as well.
    const std::vector<std::string> extras = app.remaining(true);
    if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr ||
        (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr && !extras.empty())) {
        // An unknown option takes the place of a missing operand: it is what to name.
        std::string words;
        for (const std::string& extra : extras)
            words += (words.empty() ? "" : " ") + extra;
        return "「" + words + "」は受け付けられません（知らないオプションか、余分な引数です）";
    }
    if (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr) {
        if (const std::optional<std::string> name = Before(what, " is required"))
            return *name + " を指定して下さい";
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
        // "--folder: 1 required DIR missing"
        const std::size_t colon = what.find(": ");
        const std::size_t required = what.find(" required ");
        if (colon != std::string::npos && required != std::string::npos && required > colon) {
            // required + 10 skips " required " (ten characters): "--folder: 1 required DIR
            // missing" yields the type "DIR" and the option "--folder". A message of another shape
            // falls through to the general wording.
            if (const std::optional<std::string> type = Before(what.substr(required + 10), " missing"))
                return what.substr(0, colon) + " の後に " + *type + " を指定して下さい";
        }
    }
    const bool needs = dynamic_cast<const CLI::RequiresError*>(&e) != nullptr;
    if (needs || dynamic_cast<const CLI::ExcludesError*>(&e) != nullptr) {
        const std::string verb = needs ? " requires " : " excludes ";
        // The first place the verb appears splits the message into the two option names.
        const std::size_t at = what.find(verb);
        if (at != std::string::npos) {
            const std::string first = what.substr(0, at);
            const std::string second = what.substr(at + verb.size());
            return needs ? first + " は " + second + " と一緒に使って下さい"
                         : first + " と " + second + " は一緒に使えません";
        }
    }
    // A validation message with non-ASCII bytes comes from one of this program's own Japanese
    // checks and is shown whole; CLI11's English messages are wrapped below.
    if (dynamic_cast<const CLI::ValidationError*>(&e) != nullptr && !IsAscii(what))
        return what;
    return "コマンドラインを読めません（" + what + "）";
}

} // namespace

CommandLine::CommandLine() : app(std::make_unique<CLI::App>("Looks up Japanese postcodes without a window.", kProgram))
{
    app->set_version_flag("--version", std::string(kProgram) + " " + TOVANE_VERSION, "Show the version and exit");
    // The help flag is there from the start; only its line in the help is ours. Commands take it
    // over as it is.
    app->get_help_ptr()->description("Show this text and exit");
    // Exactly one command must be given, or parsing fails.
    app->require_subcommand(1);
    app->footer(std::string("Run 'tovane-cli COMMAND --help' for what a command does and its options.\n\n") +
                kExitStatus);
    app->get_formatter()->column_width(24);
}

CommandLine::~CommandLine() = default;

void CommandLine::Add(const std::string& name, const std::string& description, Details details, Build build)
{
    commands.push_back(Command{name, description, details, std::move(build)});
}

void CommandLine::BuildCommand(const Command& command)
{
    CLI::App* built = app->add_subcommand(command.name, command.description);
    // Written only when the help is asked for.
    built->footer(kExitStatus);
    built->footer([details = command.details] { return details() + "\n"; });
    command.build(*built);
}

int CommandLine::Run(int argc, const char* const* argv, std::FILE* out, std::FILE* err)
{
    // words collects every command name for the messages below, while the same loop looks for the
    // command that argv[1] names.
    std::string words;
    const Command* named = nullptr;
    for (const Command& command : commands) {
        words += (words.empty() ? "" : ", ") + command.name;
        if (argc >= 2 && command.name == argv[1])
            named = &command;
    }
    if (argc < 2) {
        Refuse(err, "コマンドを指定して下さい（" + words + "）", kProgram);
        return kExitRefused;
    }
    // A first word starting with '-' is left to CLI11, so --help, --version and an unknown option
    // are parsed there.
    if (argv[1][0] != '-' && named == nullptr) {
        Refuse(err, std::string("「") + argv[1] + "」というコマンドはありません。コマンドは " + words + " です",
               kProgram);
        return kExitRefused;
    }
    // The command named first is the one that runs; the others are built only for the
    // program's own options (its help lists them all).
    if (named != nullptr) {
        // Only the named command is built, so no other command's build callback runs.
        BuildCommand(*named);
    } else {
        for (const Command& command : commands)
            BuildCommand(command);
    }
    try {
        app->parse(argc, argv);
    } catch (const CLI::Success& e) { // --help, --version
        // CLI11 reports --help and --version as a Success exception; the version's text is its
        // message, and either text goes to out with exit status 0.
        std::string text = e.get_name() == "CallForVersion" ? std::string(e.what()) + "\n" : app->help();
        platform::WriteText(out, text);
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        // The pointer names the deepest command already chosen when the error came.
        Refuse(err, Translated(*app, e), CommandPath(*app));
        return kExitRefused;
    }
    // Without an action set through Choose there is nothing to run, and the refused status is
    // returned with no message of its own.
    if (!chosen)
        return kExitRefused;
    if (prepare) {
        if (const int status = prepare(); status != kExitOk)
            return status;
    }
    return chosen();
}

void AddFolderOption(CLI::App& command, std::string& folder)
{
    // The check runs while parsing, so a missing folder or a path that is not a folder is refused
    // as misuse, with exit status 2, rather than as a failed command.
    command.add_option("--folder", folder, "The data folder (default: this program's or the user's)")
        ->type_name("DIR")
        ->option_text("DIR")
        ->check(CLI::Validator(
            [](std::string& path) -> std::string {
                platform::FileStatus status;
                if (!platform::StatusOfPath(path, status))
                    return "フォルダー「" + path + "」はありません";
                if (!status.Folder())
                    return "「" + path + "」はフォルダーではありません";
                return {};
            },
            ""));
}

namespace {

std::optional<store::ProgramFolders> MadeFolders(const std::string& folder, std::FILE* err)
{
    // An empty folder means none was given, so an empty optional is passed and
    // ChooseProgramFolders picks the default.
    const store::ProgramFolders folders =
        store::ChooseProgramFolders(store::GatherFolderFacts(folder.empty() ? std::nullopt : std::optional(folder)));
    if (folders.problem != store::FolderProblem::None) {
        Say(err, "データを置くフォルダーが決まりません。環境変数 HOME か XDG_DATA_HOME を設定するか、--folder "
                 "でフォルダーを指定して下さい。");
        return std::nullopt;
    }
    // MakeDataFolder gives 0 on success and otherwise an error number, which ErrorText puts into
    // words.
    if (const int error = store::MakeDataFolder(folders)) {
        Say(err, "データフォルダー「" + folders.dataFolder + "」を作れません（" + platform::ErrorText(error) + "）。");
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
    // Unlike SearchedFolder, this neither builds missing data nor pins the files.
    return store::DataFolder(folders->dataFolder);
}

std::optional<store::DataFolder> SearchedFolder(const std::string& folder, std::FILE* err)
{
    const std::optional<store::ProgramFolders> folders = MadeFolders(folder, err);
    if (!folders)
        return std::nullopt;
    platform::DesktopTrash trash;
    const rebuild::FirstStartResult first = rebuild::BuildDataOnFirstStart(*folders, trash);
    // Only a first build that ran and failed stops the command; when none ran or it succeeded, the
    // folder is returned pinned.
    if (first.ran && !first.result.ok) {
        Say(err, rebuild::Describe(first.result.error));
        return std::nullopt;
    }
    return store::DataFolder(folders->dataFolder).Pin();
}

} // namespace cli
