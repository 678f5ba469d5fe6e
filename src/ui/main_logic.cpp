/*
 * Carries the main window's behaviour behind the MainFace interface. StartUp pins the data folder,
 * counts its files, fills the prefecture, city and town lists and restores the kept positions.
 * Picks, copies, searches and updates each run inside a CommandScope over the shared CommandGate,
 * which refuses while busy and hands out the pinned data. The browse state, the counts,
 * startUpIdentity and listHoldsSearchRows are shared by browsing, copying and searching. ShutDown
 * writes back positions and changed settings once, at the end.
 */
#include "ui/main_logic.h"

#include "locate/address_resolver.h"
#include "lookup/located_rows.h"
#include "lookup/positions.h"
#include "lookup/rows.h"
#include "lookup/search.h"
#include "platform/clipboard.h"
#include "platform/event_pump.h"
#include "platform/feedback.h"
#include "platform/help.h"
#include "platform/web_page.h"
#include "store/fault.h"
#include "store/history.h"
#include "store/program_folders.h"
#include "ui/input_rules.h"
#include "ui/messages.h"

#include <algorithm>
#include <utility>

namespace ui {
namespace {

// The core's rows at the end of one of the window's lists.
class FaceRows final : public lookup::RowSink
{
public:
    // Holds references only, so the face must outlive the sink; every use here is a local inside
    // one call.
    FaceRows(MainFace& window, List which) : face(window), list(which) {}
    void AddRow(std::string_view cp932) override { face.AddRow(list, cp932); }

private:
    MainFace& face;
    List list;
};

// A search's rows go to the town list one by one; the window repaints between them.
class FaceSearchRows final : public lookup::SearchSink
{
public:
    FaceSearchRows(MainFace& window, platform::EventPump& eventPump) : face(window), pump(eventPump) {}
    void AddSearchRow(std::string_view cp932Row, const store::FoundRow& row) override
    {
        // The row is fitted and numbered; its whole text shows where the list cuts it.
        face.AddRow(List::Towns, cp932Row, lookup::SearchRowText(row));
        // Letting events run after each row makes the list repaint while a long search is still
        // adding rows.
        pump.LetEventsRun();
    }
    void AddSummaryRow(std::string_view cp932Row) override { face.AddRow(List::Towns, cp932Row); }

private:
    MainFace& face;
    platform::EventPump& pump;
};

// The order here is the order in which every face shows the menu; each caption carries its
// mnemonic after the &.
constexpr TownMenuEntry kTownMenu[] = {
    {TownMenuItem::Copy, "コピー(&C)"},
    {TownMenuItem::CopyFurigana, "フリガナをコピー(&F)"},
};

} // namespace

std::span<const TownMenuEntry> TownListMenu()
{
    return kTownMenu;
}

// folder reads options.programFolder, not launchOptions, because the parameter has already been
// moved from. commands is built from folder and startUpIdentity, which are declared before it, so
// member order matters here. The gate is given StartUp and the face's CloseSoon as callbacks.
MainLogic::MainLogic(LaunchOptions launchOptions, Services desktop, MainFace& window)
    : options(std::move(launchOptions)), services(desktop), face(window), folder(options.programFolder),
      commands(
          folder, startUpIdentity, [this] { StartUp(); }, [this] { face.CloseSoon(); })
{}

MainLogic::~MainLogic() = default;

void MainLogic::StartUp()
{
    // StartUp runs again after an update or a new set, so all window state is reset here rather
    // than in the constructor.
    maintenanceMode = options.maintenanceMode;
    face.ClearList(List::Prefectures);
    face.EnableRebuildButton(false);
    face.PlaceAtStart(options.kept.place);
    lookup::CopyOptions form = face.CopyForm();
    // Maintenance mode starts with the address, which those who check the data copy.
    if (maintenanceMode)
        form.copyAddress = true;
    face.ShowCopyForm(form);
    face.EnableRebuildButton(maintenanceMode);
    // The start copy form is captured only on the first StartUp, and it includes the maintenance
    // default. A later restart therefore cannot make a changed form look unchanged when
    // KeepSettings compares at close.
    if (!startedUp) {
        startedUp = true;
        startSettings.copyForm = face.CopyForm();
    }
    helpFilePath = ui::HelpFilePath(options);
    services.help.Register(helpFilePath);

    // Pin fixes one set of data files for this start. Its identity is what TownRowFurigana and
    // ShutDown compare against to notice a set another process put in place.
    const store::DataFolder pinned = folder.Pin();
    startUpIdentity = pinned.Identity();
    resolver.reset(); // its tables are those of the set it pinned
    counts = store::CountDataFiles(pinned);
    state = lookup::BrowseState{};
    dataPresent = lookup::DataPresent(counts);
    // With no data, every list is emptied and has no sideways scroll. dataPresent stays false, so
    // TownRowFurigana and ShutDown leave the data alone.
    if (!dataPresent) {
        for (List list : {List::Prefectures, List::Cities, List::Towns})
            face.ClearList(list);
        face.SetScrollWidth(List::Cities, 0);
        face.SetScrollWidth(List::Towns, 0);
        listHoldsSearchRows = false;
        services.feedback.ShowMessage(DataMissingMessage(folder.Path()));
        return;
    }

    // Each step below runs only when Add reports no fault for the step before it.
    CommandFaults faults(services.feedback);
    // The flag makes PrefecturePicked and CityPicked ignore the clicks that SelectRow reports,
    // since BrowseStep fills the lists here directly.
    restoringSelection = true;
    FaceRows list1(face, List::Prefectures);
    if (!faults.Add(lookup::ListPrefectures(pinned, counts.prefectureCount, list1).fault)) {
        const lookup::StartPositions start =
            lookup::RestorePositions(pinned, counts, face.RowCount(List::Prefectures), state);
        if (!faults.Add(start.fault)) {
            state.prefectureIndex = start.prefectureRow;
            // cityRow may be -1, meaning no city is chosen. The index is clamped to 0, so step 3
            // fills the first city's towns, while SelectRow(-1) leaves the city list unselected.
            state.cityIndex = std::max(start.cityRow, 0);
            // Cities are filled before they are selected, because SelectRow needs the row to be in
            // the list. The towns follow once both picks are set.
            faults.Add(BrowseStep(pinned, 2));
            face.SelectRow(List::Prefectures, start.prefectureRow);
            face.SelectRow(List::Cities, start.cityRow);
            faults.Add(BrowseStep(pinned, 3));
        }
    }
    restoringSelection = false;
}

void MainLogic::FirstShown()
{
    // CurrentPlace is empty before the first show, so the start place is taken here and not in
    // StartUp.
    startSettings.place = face.CurrentPlace();
}

// Step 1 only updates the state. Steps 2 and 3 clear and refill the city or town list and size its
// sideways scroll from the longest row. Any other step does nothing and reports no fault.
store::Fault MainLogic::BrowseStep(const store::DataFolder& files, int step)
{
    switch (step) {
    case 1:
        return lookup::BrowseStep1(files, state);
    case 2: {
        face.ClearList(List::Cities);
        FaceRows sink(face, List::Cities);
        const lookup::FillResult result = lookup::BrowseStep2(files, state, sink);
        face.SetScrollWidth(List::Cities, lookup::CityListExtent(result.longestLength, face.TwipsPerPixel()));
        return result.fault;
    }
    case 3: {
        face.ClearList(List::Towns);
        FaceRows sink(face, List::Towns);
        const lookup::FillResult result = lookup::BrowseStep3(files, state, sink);
        // The town list now holds browse rows, so a copy must stop reading it as search rows.
        listHoldsSearchRows = false;
        face.SetScrollWidth(List::Towns, lookup::BrowseListExtent(result.longestLength, face.TwipsPerPixel()));
        return result.fault;
    }
    default:
        return {};
    }
}

void MainLogic::PrefecturePicked()
{
    if (restoringSelection || face.SelectedRow(List::Prefectures) < 0)
        return;
    const CommandScope command(commands);
    if (command.Start() != CommandStart::Runs)
        return; // busy, or the pick belongs to the set the window has just left
    CommandFaults faults(services.feedback);
    state.prefectureIndex = face.SelectedRow(List::Prefectures);
    faults.Add(BrowseStep(command.Data(), 2));
    // Refilling the cities can leave no selection (-1). Clamping it to 0 takes the first city, so
    // the towns still fill.
    state.cityIndex = std::max(face.SelectedRow(List::Cities), 0);
    faults.Add(BrowseStep(command.Data(), 3));
}

void MainLogic::CityPicked()
{
    if (restoringSelection || face.SelectedRow(List::Cities) < 0)
        return;
    const CommandScope command(commands);
    if (command.Start() != CommandStart::Runs)
        return; // busy, or the pick belongs to the set the window has just left
    CommandFaults faults(services.feedback);
    state.cityIndex = std::max(face.SelectedRow(List::Cities), 0);
    faults.Add(BrowseStep(command.Data(), 3));
}

void MainLogic::TownClicked()
{
    // In maintenance mode a click only chooses the row; Copy copies it.
    if (maintenanceMode)
        return;
    Copy();
}

// copyOf gets the pinned data, the search-rows flag, the row's stored bytes and index, the first
// postcode and the copy form. It returns either text for the clipboard or a message saying why
// there is none.
template <typename CopyOf> void MainLogic::CopyRow(int row, CopyOf copyOf)
{
    const CommandScope command(commands);
    if (command.Start() != CommandStart::Runs)
        return; // busy, or the pick belongs to the set the window has just left
    const lookup::CopyOutcome copied = copyOf(command.Data(), listHoldsSearchRows, face.RowBytes(List::Towns, row), row,
                                              state.firstPostcode, face.CopyForm());
    if (!copied.text) {
        services.feedback.ShowMessage(copied.message);
        return;
    }
    services.clipboard.Clear();
    services.clipboard.SetText(*copied.text);
}

void MainLogic::Copy()
{
    CopyRow(face.SelectedRow(List::Towns), &lookup::CopyChosenRow);
}

void MainLogic::TownMenuChosen(TownMenuItem item, int row)
{
    // A row of -1 means the menu came without a row, so the selected row is used. That may itself
    // be -1, and RowBytes then gives empty bytes to the copy function.
    if (row < 0)
        row = face.SelectedRow(List::Towns);
    switch (item) {
    case TownMenuItem::Copy:
        CopyRow(row, &lookup::CopyChosenRow);
        return;
    case TownMenuItem::CopyFurigana:
        // Adapts CopyChosenFurigana to the call CopyRow makes, dropping the copy form it does not
        // take.
        CopyRow(row, [](const store::DataFolder& data, bool searchRows, std::string_view bytes, int32_t index,
                        int32_t firstPostcode, const lookup::CopyOptions&) {
            return lookup::CopyChosenFurigana(data, searchRows, bytes, index, firstPostcode);
        });
        return;
    }
}

std::string MainLogic::TownRowFurigana(int row)
{
    // This reads without a CommandScope, so it guards itself: it gives no answer while a command
    // runs, without data, or for no row.
    if (commands.Busy() || !dataPresent || row < 0)
        return {};
    const store::DataFolder pinned = folder.Pin();
    // A set put in place by another process makes the listed rows stale, so no furigana is looked
    // up for them.
    if (pinned.Identity() != startUpIdentity)
        return {};
    // A row without furigana gives no text, which becomes the empty string the face takes as none.
    return lookup::CopyChosenFurigana(pinned, listHoldsSearchRows, face.RowBytes(List::Towns, row), row,
                                      state.firstPostcode)
        .text.value_or(std::string());
}

void MainLogic::Search(lookup::SearchAsked asked)
{
    const std::u16string typedText = face.InputText();
    // The text is routed before the gate is asked, so a request for nothing returns without
    // starting a command.
    const lookup::TypedSearch typed = lookup::RouteTypedText(typedText, asked);
    if (typed.action == lookup::TypedAction::Nothing)
        return;
    const CommandScope command(commands);
    switch (command.Start()) {
    case CommandStart::Busy:
        return;
    case CommandStart::StartedOver: // the typed text still stands: it searches the new set
    case CommandStart::Runs:
        break;
    }
    // searchText is kept in a member because the search lambdas read it through this.
    if (typed.shown != typedText)
        face.SetInputText(typed.shown);
    searchText = typed.searchText;
    switch (typed.action) {
    // Nothing was already handled above; the case stays so that the switch covers every action.
    case lookup::TypedAction::Nothing:
        return;
    case lookup::TypedAction::Beep:
        services.feedback.Beep();
        return;
    case lookup::TypedAction::NotANumber:
        face.FocusInput();
        services.feedback.Beep();
        return;
    case lookup::TypedAction::NumberSearch:
        RunSearch(command, [this](const store::DataFolder& files, lookup::SearchSink& sink) {
            // Only an empty search that did not fail beeps; a failed one shows its fault in
            // FinishSearch instead.
            const lookup::SearchResult result = lookup::NumberSearch(files, searchText, counts.indexCount, sink);
            if (!result.found && !result.fault)
                services.feedback.Beep();
            return result;
        });
        return;
    case lookup::TypedAction::AddressSearch:
        RunSearch(command, [this](const store::DataFolder& files, lookup::SearchSink& sink) {
            return lookup::AddressSearchOrLocate(files, searchText, counts.postcodeCount, sink, resolver);
        });
        return;
    }
}

template <typename Run> void MainLogic::RunSearch(const CommandScope& command, Run search)
{
    // Clearing the list and running events once shows the emptied list and the busy cursor before
    // the search starts. The flag is set first, so a copy reads the new rows as search rows.
    face.ClearList(List::Towns);
    services.eventPump.ShowBusyCursor();
    services.eventPump.LetEventsRun();
    listHoldsSearchRows = true;
    FaceSearchRows sink(face, services.eventPump);
    FinishSearch(search(command.Data(), sink));
}

void MainLogic::FinishSearch(const lookup::SearchResult& result)
{
    // A capped search keeps its rows; the cap message comes first. A fault replaces the summary
    // row with its description. The input box is emptied and the cursor restored in every case.
    if (result.capped)
        services.feedback.ShowMessage(std::string(lookup::kTooManyRowsMessage));
    if (result.fault)
        services.feedback.ShowMessage(store::Describe(result.fault));
    else
        face.AddRow(List::Towns, lookup::SummaryRowOf(result));
    face.SetInputText({});
    face.SetScrollWidth(List::Towns, lookup::SearchListExtent(result.longestLength, face.TwipsPerPixel()));
    services.eventPump.RestoreCursor();
    // Scrolling to the last row puts that row at the top of the list; an empty list is left as it
    // is.
    if (face.RowCount(List::Towns) > 0)
        face.ShowLastRowAtTop(List::Towns);
}

Update MainLogic::MakeUpdate()
{
    // A data folder without a history starts it from the one an installed program ships.
    std::string seed;
    if (!options.sharedFolder.empty())
        seed = options.sharedFolder + std::string(store::kShippedHistoryName);
    return Update(folder, std::move(seed),
                  UpdateServices{services.feedback, services.fileChooser, services.trash, services.eventPump},
                  updateSteps);
}

void MainLogic::UpdateFromChooser()
{
    // WritesData marks a command that changes the files. Unlike the picks, an update still runs
    // after StartedOver; only Busy stops it.
    const CommandScope command(commands, CommandUse::WritesData);
    if (command.Start() == CommandStart::Busy)
        return;
    MakeUpdate().FromChooser();
}

void MainLogic::UpdateFromFiles(const std::vector<std::string>& sources)
{
    const CommandScope command(commands, CommandUse::WritesData);
    if (command.Start() == CommandStart::Busy)
        return;
    MakeUpdate().FromFiles(sources);
}

void MainLogic::UpdateFromDataFolder()
{
    const CommandScope command(commands, CommandUse::WritesData);
    if (command.Start() == CommandStart::Busy)
        return;
    MakeUpdate().FromDataFolder();
}

void MainLogic::OpenDownloadPage()
{
    const std::string& address = options.downloadPageAddress;
    // Only an address that IsWebAddress accepts goes to the browser; any other address gets a
    // message naming it.
    if (!platform::IsWebAddress(address)) {
        services.feedback.ShowMessage(DownloadAddressRefusedMessage(address));
        return;
    }
    if (!services.webPage.Open(address))
        services.feedback.ShowMessage(BrowserFailedMessage(address));
}

void MainLogic::ShowHelpTopics()
{
    switch (services.help.ShowTopics(helpFilePath)) {
    case platform::HelpResult::Shown:
        break;
    case platform::HelpResult::Missing:
        services.feedback.ShowMessage(HelpFileMissingMessage(helpFilePath));
        break;
    case platform::HelpResult::Unreadable:
        services.feedback.ShowMessage(std::string(kHelpFileUnreadableMessage));
        break;
    }
}

void MainLogic::ShowUpdateInformation()
{
    // A henko.dat that cannot be read shows no changes; the counts above it still stand.
    store::StoredChanges changes;
    if (store::ReadChangeSummary(folder, changes))
        changes = {};
    const std::string officeLines =
        OfficeInformationLines(store::ModifiedDate(folder, store::DataFile::Office),
                               store::CountExtraDataFiles(folder).officeIndexCount, changes);
    const std::string text =
        UpdateInformationText(store::ModifiedDate(folder, store::DataFile::Index), counts.prefectureCount,
                              counts.cityCount, counts.indexCount, officeLines);
    const std::string caption = UpdateInformationCaption(folder.Path());
    // With no recorded changes there is nothing to offer, so a plain message is shown. Otherwise
    // the message offers a button, and pressing it opens the last changes.
    if (changes.records == 0) {
        services.feedback.ShowPlainMessage(text, caption);
        return;
    }
    if (services.feedback.ShowMessageOffering(text, std::string(kShowChangesButton), caption,
                                              platform::MessageIcon::None))
        ShowLastChanges(folder, services.feedback, updateSteps);
}

bool MainLogic::CloseRequested()
{
    if (!commands.Busy())
        return true;
    // A command is still running with its files open: close as soon as it ends.
    commands.CloseWhenDone();
    return false;
}

void MainLogic::ShutDown()
{
    // Several close paths may reach this method; the flag makes every call after the first do
    // nothing.
    if (shutDownDone)
        return;
    shutDownDone = true;
    // A set that another process put in place meanwhile keeps its own positions.
    if (dataPresent && !store::IsNewSet(startUpIdentity, folder.Identity())) {
        const lookup::StoreResult stored = lookup::StorePositions(
            folder, counts, startUpIdentity[0], face.SelectedRow(List::Prefectures), face.SelectedRow(List::Cities));
        // Failed and NotStored each get their own message; any other outcome is silent.
        if (stored.outcome == lookup::StoreOutcome::Failed)
            services.feedback.ShowMessage(PositionsNotStoredMessage(stored.fault));
        else if (stored.outcome == lookup::StoreOutcome::NotStored)
            services.feedback.ShowMessage(std::string(kPositionsFileChangedMessage));
    }
    // Settings and the help file are handled even when the positions were not stored.
    KeepSettings();
    services.help.Quit(helpFilePath);
}

void MainLogic::KeepSettings()
{
    // Only what the user changed is written, so that a file nobody changed is not touched (nor
    // refused, in a folder that cannot be written) and two windows keep each other's changes.
    const auto before = KeptSettingsValues(startSettings);
    // A pair counts as changed only when no start pair matches both its key and its value. If only
    // the window moved, only the place's pairs are written.
    std::vector<std::pair<std::string, std::string>> changed;
    for (const auto& value : KeptSettingsValues(KeptSettings{face.CopyForm(), face.CurrentPlace()}))
        if (std::find(before.begin(), before.end(), value) == before.end())
            changed.push_back(value);
    if (changed.empty())
        return;
    const std::string path = SettingsFilePath(options);
    const SettingsFileResult read = ReadSettingsFile(path);
    // A failed read writes nothing, so a file that could not be read is never replaced. The
    // changed values are merged into the text that was read.
    if (!read.ok) {
        services.feedback.ShowMessage(SettingsNotKeptMessage(path, read.osError, true));
        return;
    }
    const SettingsFileResult written = WriteSettingsFile(path, WithValues(read.text, changed));
    if (!written.ok)
        services.feedback.ShowMessage(SettingsNotKeptMessage(path, written.osError, false));
}

} // namespace ui
