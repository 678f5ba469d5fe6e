#pragma once

#include "lookup/browse.h"
#include "lookup/copy.h"
#include "lookup/typed_text.h"
#include "store/data_files.h"
#include "ui/command_scope.h"
#include "ui/launch_options.h"
#include "ui/settings_file.h"
#include "ui/update.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Clipboard;
class EventPump;
class Feedback;
class FileChooser;
class Help;
class Trash;
class WebPage;
} // namespace platform

namespace locate {
class AddressResolver;
}

namespace lookup {
struct SearchResult;
}

// The main window's decisions, for every face that draws it (Qt Widgets, Win32): what each
// event does, which rows and messages it shows, and what the window keeps.
namespace ui {

// What the window asks of the desktop; main() passes the real ones, tests pass fakes.
struct Services
{
    platform::Feedback& feedback;
    platform::Clipboard& clipboard;
    platform::Help& help;
    platform::Trash& trash;
    platform::WebPage& webPage;
    platform::EventPump& eventPump;
    platform::FileChooser& fileChooser;
};

// The window's three lists: List1, List2 and List3 of the layout.
enum class List
{
    Prefectures,
    Cities,
    Towns, // a city's towns, or a search's rows
};

// What the logic asks of the window that shows it. Rows are code page 932 text, as the data
// files hold them.
class MainFace
{
public:
    virtual ~MainFace() = default;
    // Empties a list without reporting a click.
    virtual void ClearList(List list) = 0;
    // Adds a row at the end. wholeText (code page 932), where not empty, is all the row stands
    // for, shown where the list cuts the row (a search row is fitted and ends in its number).
    virtual void AddRow(List list, std::string_view cp932, std::string_view wholeText = {}) = 0;
    virtual int RowCount(List list) const = 0;
    // A row as it was added; empty for a row that is not there.
    virtual std::string RowBytes(List list, int row) const = 0;
    // The selected row, -1 for none.
    virtual int SelectedRow(List list) const = 0;
    // Selects a row (-1: none) as the user's pick does: the window reports the click.
    virtual void SelectRow(List list, int row) = 0;
    // The width in pixels that can be scrolled through sideways; 0: none.
    virtual void SetScrollWidth(List list, int pixels) = 0;
    // Scrolls the list so that its last row stands at its top.
    virtual void ShowLastRowAtTop(List list) = 0;

    // The input box.
    virtual std::u16string InputText() const = 0;
    virtual void SetInputText(const std::u16string& text) = 0;
    virtual void FocusInput() = 0;

    // The copy form the option buttons show; showing one sets the buttons and shows the frame
    // of its kind (code or address).
    virtual lookup::CopyOptions CopyForm() const = 0;
    virtual void ShowCopyForm(const lookup::CopyOptions& form) = 0;
    // Whether 郵便番号ファイル更新 can be pressed.
    virtual void EnableRebuildButton(bool enabled) = 0;
    // Puts the window at the kept place where a screen still shows it, else at the layout's start
    // place and size.
    virtual void PlaceAtStart(const std::optional<WindowPlace>& kept) = 0;
    // Where the window stands, as tovane.ini keeps it; nothing before it was first shown.
    virtual std::optional<WindowPlace> CurrentPlace() const = 0;
    virtual int TwipsPerPixel() const = 0;
    // Closes the window once the command running now has returned to the window's events.
    virtual void CloseSoon() = 0;
    // Shows the codes the last update changed, in a window of their own beside this one.
    virtual void ShowChanges(const ChangeList& changes) = 0;
};

// The town list's context menu, as every face shows it: its items in order, with their captions
// (UTF-8). The menu acts on the chosen row.
enum class TownMenuItem
{
    Copy,         // コピー: as the button does
    CopyFurigana, // フリガナをコピー: the row's furigana
};
struct TownMenuEntry
{
    TownMenuItem item;
    std::string_view caption;
};
std::span<const TownMenuEntry> TownListMenu();

class MainLogic
{
public:
    MainLogic(LaunchOptions options, Services services, MainFace& face);
    ~MainLogic();
    MainLogic(const MainLogic&) = delete;
    MainLogic& operator=(const MainLogic&) = delete;

    // Brings the window to its start state over the data files; before the first show, and
    // again after an update or when another process has put a new set in place.
    void StartUp();
    // The window has been shown for the first time, where it starts: the place a close compares with.
    void FirstShown();
    // A prefecture or a city picked (by the user, or by StartUp's restore).
    void PrefecturePicked();
    void CityPicked();
    // A click on a row of the town list: copies it, except in maintenance mode.
    void TownClicked();
    // コピー, or Ctrl+C in the town list: the chosen row in the copy form, on the clipboard.
    void Copy();
    // An item of the town list's context menu, for the row the menu was opened on (-1: the chosen
    // row). フリガナをコピー puts the furigana of the row's place on the clipboard, in full-width
    // katakana, or says why the row has none.
    void TownMenuChosen(TownMenuItem item, int row);
    // The furigana of a row of the town list (UTF-8, full-width katakana), which a face shows with
    // the row (its tooltip); empty for a row without one, and while a command runs or once another
    // process has put a new set in place (the rows are of the old one).
    std::string TownRowFurigana(int row);
    // 番号検索, 住所検索 or Enter in the input box: reads the box once and runs the search it asks
    // for into the town list.
    void Search(lookup::SearchAsked asked);
    // データ更新; files dropped on the window (DroppedSources); 郵便番号ファイル更新.
    void UpdateFromChooser();
    void UpdateFromFiles(const std::vector<std::string>& sources);
    void UpdateFromDataFolder();
    // The link to the post office's download page.
    void OpenDownloadPage();
    // ヘルプ → ﾄﾋﾟｯｸの検索 and 更新情報 (which offers the last update's changes).
    void ShowHelpTopics();
    void ShowUpdateInformation();
    // The user asks to close: true when the window may close now; while a command runs, false,
    // and the window closes when the command has ended.
    bool CloseRequested();
    // Stores the two list positions, keeps the settings in tovane.ini and lets go of the help
    // file; runs once, whatever closes the window, and never stops it closing.
    void ShutDown();

    const LaunchOptions& Options() const { return options; }
    const lookup::BrowseState& Browse() const { return state; }
    const store::Counts& RecordCounts() const { return counts; }
    bool MaintenanceMode() const { return maintenanceMode; }
    bool ListHoldsSearchRows() const { return listHoldsSearchRows; }

private:
    // An update starts the window up over its new data, and shows its changes in the face.
    class UpdateSteps final : public UpdateFace
    {
    public:
        explicit UpdateSteps(MainLogic& owner) : logic(owner) {}
        void ShowNewData() override { logic.StartUp(); }
        void ShowChanges(const ChangeList& changes) override { logic.face.ShowChanges(changes); }

    private:
        MainLogic& logic;
    };

    store::Fault BrowseStep(const store::DataFolder& data, int step);
    template <typename Run> void RunSearch(const CommandScope& command, Run search);
    void FinishSearch(const lookup::SearchResult& result);
    // Copies the text copyOf gives for a row of the town list (as lookup::CopyChosenRow takes
    // its row), or shows its message.
    template <typename CopyOf> void CopyRow(int row, CopyOf copyOf);
    Update MakeUpdate();
    // Writes what changed since the start into tovane.ini.
    void KeepSettings();

    LaunchOptions options;
    Services services;
    MainFace& face;
    store::DataFolder folder;
    store::SetIdentity startUpIdentity;
    CommandGate commands;

    bool maintenanceMode = false;
    bool restoringSelection = false;
    bool listHoldsSearchRows = false;
    bool dataPresent = false;
    bool startedUp = false;
    bool shutDownDone = false;
    // The copy form and place the window started with; only what differs at the close is written.
    KeptSettings startSettings;
    std::string helpFilePath;
    std::u16string searchText;
    store::Counts counts;
    lookup::BrowseState state;
    // Reads a text that no row contains as a whole address; made at its first use.
    std::unique_ptr<locate::AddressResolver> resolver;
    UpdateSteps updateSteps{*this};
};

} // namespace ui
