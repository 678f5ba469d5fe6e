#pragma once

#include "lookup/browse.h"
#include "lookup/typed_text.h"
#include "store/data_files.h"
#include "window/command_scope.h"
#include "window/controls.h"
#include "window/launch_options.h"
#include "window/twips.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>
#include <string>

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
    // Stores the two list positions and lets go of the help file; runs once, whatever closes
    // the window, and never stops it closing.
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectHandlers();
    void SetTabOrder();
    void Place(QWidget* control, const TwipsRect& place);
    // Moves the window to the screen's top-left corner in this outer size.
    void PlaceWindow(int outerWidthTwips, int outerHeightTwips);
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
