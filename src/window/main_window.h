#pragma once

#include "ui/main_logic.h"
#include "window/controls.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace window {

class DialogCandidateChooser;
class ChangesWindow;
class ListBox;
class ListWindow;

// The one window, frmTovane, as Qt Widgets draw it: it maps the toolkit's events to the shared
// logic (ui::MainLogic) and draws what that asks for. Controls carry the names of the layout, as
// object names and as fields of controls and menus.
class MainWindow : public QMainWindow, private ui::MainFace
{
    Q_OBJECT

public:
    MainWindow(ui::LaunchOptions options, ui::Services services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Brings the window to its start state over the data files; runs before the first show
    // and again after a rebuild.
    void StartUp() { logic.StartUp(); }
    // Opens 一括変換 beside this window, or brings it to the front.
    void OpenListWindow();
    ListWindow* ListWindowShown() const { return listWindow.get(); }
    // The list of the last update's changes, once the user has asked for it.
    ChangesWindow* ChangesWindowShown() const { return changesWindow.get(); }
    // Stores the two list positions, keeps the settings in tovane.ini and lets go of the help
    // file; runs once, whatever closes the window, and never stops it closing.
    void ShutDown() { logic.ShutDown(); }
    // The session ends the program (logout, a signal): the close that follows asks nothing.
    void SessionEnding() { sessionEnding = true; }

    const lookup::BrowseState& Browse() const { return logic.Browse(); }
    const store::Counts& RecordCounts() const { return logic.RecordCounts(); }
    bool MaintenanceMode() const { return logic.MaintenanceMode(); }
    bool ListHoldsSearchRows() const { return logic.ListHoldsSearchRows(); }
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
    // ui::MainFace: what the logic draws.
    void ClearList(ui::List list) override;
    void AddRow(ui::List list, std::string_view cp932, std::string_view wholeText) override;
    int RowCount(ui::List list) const override;
    std::string RowBytes(ui::List list, int row) const override;
    int SelectedRow(ui::List list) const override;
    void SelectRow(ui::List list, int row) override;
    void SetScrollWidth(ui::List list, int pixels) override;
    void ShowLastRowAtTop(ui::List list) override;
    std::u16string InputText() const override;
    void SetInputText(const std::u16string& text) override;
    void FocusInput() override;
    lookup::CopyOptions CopyForm() const override;
    void ShowCopyForm(const lookup::CopyOptions& form) override;
    void EnableRebuildButton(bool enabled) override;
    void PlaceAtStart(const std::optional<ui::WindowPlace>& kept) override;
    std::optional<ui::WindowPlace> CurrentPlace() const override;
    int TwipsPerPixel() const override { return twipsPerPixel; }
    void CloseSoon() override;
    void ShowChanges(const ui::ChangeList& changes) override;

    ListBox* ListOf(ui::List list) const;
    void ConnectHandlers();
    void SetTabOrder();
    void Place(QWidget* control, const ui::TwipsRect& place);
    // Moves the window to the screen's top-left corner in this outer size.
    void PlaceWindow(int outerWidthTwips, int outerHeightTwips);
    // What the first frame does not show, done once it is up.
    void FinishFirstShow();
    void ShowUpdateInstructions();
    // The outer height alone; place and width stay as the user left them.
    void SetOuterHeight(int outerHeightTwips);
    void ShowLinkAddress();
    void ShowFormatFrame();
    // The option buttons set to a copy form.
    void SetCopyForm(const lookup::CopyOptions& form);
    void FocusChanged(QWidget* old, QWidget* now);
    void Timer1Tick();
    void Label3Press();
    void Label3Release();

    ui::Services services;
    int twipsPerPixel = 15;
    bool placePending = false;
    bool firstShown = false;
    QSize outerTwips{5880, 6100};

    // The controls, made from the layout table.
    WindowMenus menus;
    WindowControls controls;
    QTimer* Timer1 = nullptr;

    ui::MainLogic logic;

    // 一括変換 and the list of changes, made when first asked for.
    std::unique_ptr<DialogCandidateChooser> candidateChooser;
    bool sessionEnding = false;
    std::unique_ptr<ListWindow> listWindow;
    std::unique_ptr<ChangesWindow> changesWindow;
};

} // namespace window
