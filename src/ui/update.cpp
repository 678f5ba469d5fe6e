/*
 * Drives a data update from the window, with sources from the file chooser, a drop or the data
 * folder itself. RebuildAsking runs the rebuild. When the files are an older edition, it asks and
 * then runs the rebuild again with allowOlder. Finish reports the outcome, shows the new data
 * through the face and can open the list of changes. The busy cursor is shown for the whole
 * rebuild.
 */
#include "ui/update.h"

#include "platform/event_pump.h"
#include "platform/feedback.h"
#include "platform/file_chooser.h"
#include "ui/changes_list.h"
#include "ui/messages.h"

#include <utility>

namespace ui {
namespace {

bool EndsWithNoCase(const std::string& path, std::string_view ending)
{
    if (path.size() < ending.size())
        return false;
    for (std::size_t i = 0; i < ending.size(); ++i) {
        // Only ASCII capitals are folded, so ending must be given in lowercase.
        char c = path[path.size() - ending.size() + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != ending[i])
            return false;
    }
    return true;
}

} // namespace

std::vector<std::string> DroppedSources(const std::vector<std::string>& localPaths)
{
    // An empty result means the drop is not taken as sources; a single path without .zip or .csv,
    // in any case, rejects the whole drop.
    if (localPaths.empty() || localPaths.size() > 2)
        return {};
    for (const std::string& path : localPaths)
        if (path.empty() || !(EndsWithNoCase(path, ".zip") || EndsWithNoCase(path, ".csv")))
            return {};
    return localPaths;
}

Update::Update(const store::DataFolder& dataFolder, std::string seed, UpdateServices desktop, UpdateFace& window)
    : folder(dataFolder), historySeed(std::move(seed)), services(desktop), face(window)
{}

void Update::FromChooser()
{
    const std::vector<std::string> sources = ChooseSources();
    // An empty list, from cancelling or choosing too many files, leaves the data as it is.
    if (!sources.empty())
        Finish(RebuildAsking(sources));
}

void Update::FromFiles(const std::vector<std::string>& sources)
{
    Finish(RebuildAsking(sources));
}

void Update::FromDataFolder()
{
    // With no sources the options name no source path; a SourceMissing error then falls back to
    // the chooser.
    std::optional<rebuild::RebuildResult> result = RebuildAsking({});
    if (result && !result->ok && result->error.kind == rebuild::RebuildErrorKind::SourceMissing) {
        // Nothing in the data folder: the user most likely has the zip in the download folder.
        const std::vector<std::string> sources = ChooseSources();
        if (sources.empty())
            return; // cancelled: the data stays as it was, as the user saw it
        result = RebuildAsking(sources);
    }
    Finish(result);
}

std::vector<std::string> Update::ChooseSources()
{
    std::vector<std::string> chosen =
        services.fileChooser.ChooseDownloadedFiles(std::string(kChooseSourceTitle), std::string(kChooseSourceFilter));
    // Too many files are refused with a message, and the caller then treats the empty result as
    // cancelled.
    if (chosen.size() > 2) {
        services.feedback.ShowMessage(std::string(kTooManySourcesMessage));
        return {};
    }
    return chosen;
}

rebuild::RebuildResult Update::Rebuild(const std::vector<std::string>& sources, bool allowOlder)
{
    rebuild::RebuildOptions options;
    // The first file chosen goes to sourcePath and the second to secondSourcePath, in the order
    // they were given.
    if (!sources.empty())
        options.sourcePath = sources[0];
    if (sources.size() > 1)
        options.secondSourcePath = sources[1];
    options.historySeedPath = historySeed;
    options.allowOlder = allowOlder;
    services.eventPump.ShowBusyCursor();
    // The callback captures this, which stays valid because the rebuild runs within this call.
    rebuild::RebuildResult result = rebuild::RebuildDataFiles(
        folder, services.trash, [this] { services.eventPump.LetEventsRun(); }, options);
    services.eventPump.RestoreCursor();
    return result;
}

std::optional<rebuild::RebuildResult> Update::RebuildAsking(const std::vector<std::string>& sources)
{
    rebuild::RebuildResult result = Rebuild(sources, false);
    // Only OlderEdition leads to the question; any other failure goes to Finish as it is.
    if (result.ok || result.error.kind != rebuild::RebuildErrorKind::OlderEdition)
        return result;
    if (!services.feedback.AskYesNo(OlderEditionQuestion(result.error), std::string(kOlderEditionCaption)))
        return std::nullopt;
    // The second run allows older data, so the question cannot come twice.
    return Rebuild(sources, true);
}

void Update::Finish(const std::optional<rebuild::RebuildResult>& result)
{
    if (!result)
        return; // the user kept the data in use; the question said so
    if (!result->ok) {
        services.feedback.ShowMessage(rebuild::Describe(result->error));
        return;
    }
    // The new data is shown before the message box, so the window behind it is already current.
    face.ShowNewData();
    const std::string message = UpdateDoneMessage(*result);
    if (!RecordedChanges(*result)) {
        services.feedback.ShowMessage(message);
        return;
    }
    // Used as true when the user picks the extra button, which opens the list of changes.
    if (services.feedback.ShowMessageOffering(message, std::string(kShowChangesButton), platform::kApplicationTitle,
                                              platform::MessageIcon::Information))
        ShowLastChanges(folder, services.feedback, face);
}

void ShowLastChanges(const store::DataFolder& folder, platform::Feedback& feedback, UpdateFace& face)
{
    const ChangeList changes = ListChanges(folder);
    // A fault reading the changes is shown instead of the list.
    if (changes.fault) {
        feedback.ShowMessage(store::Describe(changes.fault));
        return;
    }
    face.ShowChanges(changes);
}

} // namespace ui
