/*
 * Runs the start-up steps that come before the window; each returns an exit status when the
 * program must stop, and nothing when it can go on. AnswerEarlyRequest and RefuseCommandLine only
 * print. PrepareFolders fills the folders into options, makes the data folder, builds the data on
 * a first start and applies tovane.ini. ListFileAtStart and ListFilesNotOpened pick the one list
 * file to open and word the message about the others.
 */
#include "ui/start.h"

#include "platform/error_text.h"
#include "platform/feedback.h"
#include "rebuild/first_start.h"
#include "store/program_folders.h"
#include "ui/messages.h"
#include "ui/settings_file.h"

namespace ui {
namespace {

// A problem before the window exists: on standard error, and in a box unless nobody is there.
void ReportEarly(platform::Feedback& feedback, std::FILE* err, const std::string& message)
{
    // Written to standard error before the box is shown, so the text is there even where no box
    // can appear.
    std::fprintf(err, "tovane: %s\n", message.c_str());
    feedback.ShowMessage(message);
}

} // namespace

std::optional<int> AnswerEarlyRequest(const std::vector<std::string>& arguments, std::FILE* out)
{
    // Any request other than Help or Version falls out of the switch to nothing.
    switch (FindEarlyRequest(arguments)) {
    case EarlyRequest::Help:
        std::fputs(UsageText().c_str(), out);
        return 0;
    case EarlyRequest::Version:
        std::fputs(VersionText().c_str(), out);
        return 0;
    case EarlyRequest::None:
        break;
    }
    return std::nullopt;
}

std::optional<int> RefuseCommandLine(const LaunchOptions& options, std::FILE* err)
{
    if (options.error.empty())
        return std::nullopt;
    // The usage line follows the error, and status 2 marks a command-line mistake, as the empty
    // --folder case does.
    std::fprintf(err, "tovane: %s\n%s", options.error.c_str(), UsageLine().c_str());
    return 2;
}

std::optional<int> PrepareFolders(LaunchOptions& options, platform::Feedback& feedback, platform::Trash& trash,
                                  std::FILE* err)
{
    const store::ProgramFolders folders = store::ChooseProgramFolders(store::GatherFolderFacts(options.folderOption));
    // An empty --folder is a usage error (status 2, printed only); having no home folder is
    // reported in a box as well, with status 1.
    switch (folders.problem) {
    case store::FolderProblem::None:
        break;
    case store::FolderProblem::EmptyFolderOption:
        std::fputs("tovane: --folder needs a folder\n", err);
        return 2;
    case store::FolderProblem::NoHome:
        ReportEarly(feedback, err, std::string(kNoDataFolderMessage));
        return 1;
    }
    // The folders go into options before the data folder is made, so options hold them even when
    // making it fails.
    options.programFolder = folders.dataFolder;
    options.settingsFolder = folders.settingsFolder;
    options.sharedFolder = folders.sharedFolder;
    // A data folder that cannot be made is reported, but the start goes on.
    if (const int error = store::MakeDataFolder(folders))
        ReportEarly(feedback, err, DataFolderNotMadeMessage(folders.dataFolder, platform::ErrorText(error)));
    // A new user's first window already lists the whole country; without a message.
    if (const rebuild::FirstStartResult first = rebuild::BuildDataOnFirstStart(folders, trash);
        first.ran && !first.result.ok)
        ReportEarly(feedback, err, rebuild::Describe(first.result.error));
    // A read failure is silent here and leaves the options as they were.
    if (const SettingsFileResult settings = ReadSettingsFile(SettingsFilePath(options)); settings.ok)
        ApplySettingsFile(settings.text, options, options.maintenanceMode);
    return std::nullopt;
}

std::optional<std::string> ListFileAtStart(const LaunchOptions& options)
{
    if (options.listFiles.empty())
        return std::nullopt;
    return options.listFiles.front();
}

// For a.csv, b.csv and c.csv, the message says a.csv was opened and 「b.csv」「c.csv」 were not.
std::string ListFilesNotOpened(const LaunchOptions& options)
{
    if (options.listFiles.size() < 2)
        return {};
    std::string names;
    for (std::size_t i = 1; i < options.listFiles.size(); ++i)
        names += "「" + options.listFiles[i] + "」";
    return "一括変換で一度に開けるのは 1 つのファイルです。「" + options.listFiles.front() + "」を開きました。" +
           names + "は開いていません。";
}

} // namespace ui
