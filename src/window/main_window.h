#pragma once

#include "lookup/browse.h"
#include "lookup/typed_text.h"
#include "store/data_files.h"
#include "window/command_scope.h"
#include "window/controls.h"
#include "window/launch_options.h"
#include "window/settings_file.h"
#include "window/twips.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>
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
} // namespace lookup

namespace rebuild {
struct RebuildResult;
} // namespace rebuild

namespace window {

class CandidateChooser;
class ListWindow;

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

// The one window, frmTovane. Controls carry the names of the layout, as object names and as
// fields of ui and menus.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(LaunchOptions options, Services services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Brings the window to its start state over the data files; runs before the first show
    // and again after a rebuild.
    void StartUp();
    // Opens 一括変換 beside this window, or brings it to the front.
    void OpenListWindow();
    ListWindow* ListWindowShown() const { return listWindow.get(); }
    // Stores the two list positions, keeps the settings in tovane.ini and lets go of the help
    // file; runs once, whatever closes the window, and never stops it closing.
    void ShutDown();

    const lookup::BrowseState& Browse() const { return state; }
    const store::Counts& RecordCounts() const { return counts; }
    bool MaintenanceMode() const { return maintenanceMode; }
    bool ListHoldsSearchRows() const { return listHoldsSearchRows; }
    int TwipsPerPixelX() const { return twipsPerPixel; }
    // Outer size in twips as the window's code last set it.
    QSize OuterSizeTwips() const { return outerTwips; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectHandlers();
    void SetTabOrder();
    void Place(QWidget* control, const TwipsRect& place);
    // Puts the window where it stood when it last closed, where that is still on a screen;
    // otherwise at the start place of the layout.
    void PlaceAtStart();
    // Moves the window to the screen's top-left corner in this outer size.
    void PlaceWindow(int outerWidthTwips, int outerHeightTwips);
    // What the first frame does not show, done once it is up.
    void FinishFirstShow();
    void ShowUpdateInstructions();
    // The outer height alone; place and width stay as the user left them.
    void SetOuterHeight(int outerHeightTwips);
    void ShowLinkAddress();

    store::Fault BrowseStep(const store::DataFolder& data, int step);
    void List1Click();
    void List2Click();
    void List3Click();
    void Command1Click();
    void Command2Click();
    void Command3Click();
    void Command4Click();
    // データ更新: the user picks the downloaded files, and the data is built from them.
    void UpdateClick();
    // Files dropped on the window: the same with these files.
    void SourcesDropped(const std::vector<std::string>& sources);
    // The files for a rebuild from the file chooser; none when cancelled or refused.
    std::vector<std::string> ChooseSources();
    rebuild::RebuildResult Rebuild(const std::vector<std::string>& sources);
    // The new data in the window and what it is, or why there is none.
    void FinishRebuild(const rebuild::RebuildResult& result);
    void Text1Enter();
    // Reads the input box once and runs the search it asks for.
    void Search(lookup::SearchAsked asked);
    void Timer1Tick();
    void Label3Press();
    void Label3Release();
    void Label3Click();
    void HelpTopics();
    void UpdateInformation();
    void ShowFormatFrame();
    // The option buttons as a copy form, and back.
    lookup::CopyOptions CopyForm() const;
    void SetCopyForm(const lookup::CopyOptions& form);
    // Where the window stands as tovane.ini keeps it; nothing before it was first shown.
    std::optional<WindowPlace> CurrentPlace() const;
    // Writes what changed since the start into tovane.ini.
    void KeepSettings();
    void ShowDataMissing();
    void ClearLists();
    void FocusChanged(QWidget* old, QWidget* now);

    // Clears List3 and runs a search into it under the hourglass, then adds the summary row.
    template <typename Run> void RunSearch(const CommandScope& command, Run search);
    void FinishSearch(const lookup::SearchResult& result);

    LaunchOptions options;
    Services services;
    store::DataFolder folder;
    int twipsPerPixel = 15;

    // Window state
    bool maintenanceMode = false;
    bool restoringSelection = false;
    bool listHoldsSearchRows = false;
    bool dataPresent = false;
    bool shutDownDone = false;
    bool placePending = false;
    bool firstShown = false;
    bool startedUp = false;
    // The copy form and place the window started with; only what differs at the close is written.
    KeptSettings startSettings;
    store::SetIdentity startUpIdentity;
    std::string helpFilePath;
    std::u16string searchText;
    store::Counts counts;
    lookup::BrowseState state;
    // Reads a text that no row contains as a whole address; made at its first use.
    std::unique_ptr<locate::AddressResolver> resolver;
    QSize outerTwips{5880, 6100};
    CommandGate commands;

    // The controls, made from the layout table.
    WindowMenus menus;
    WindowControls ui;
    QTimer* Timer1 = nullptr;

    // 一括変換, made when first asked for.
    std::unique_ptr<CandidateChooser> candidateChooser;
    std::unique_ptr<ListWindow> listWindow;
};

} // namespace window
